#include "prompt/re3_wait_screen.h"

#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "platform/screens.h"
#include "platform/windowaccessor.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"
#include "prompt/talentfollow.h"

#include <QPainter>

using namespace Qt::StringLiterals;

RE3_Wait_Screen::RE3_Wait_Screen()
{
    setObjectName(u"RE3_Wait_Screen"_s);
    setWindowTitle(u"Untitled"_s);
    setFrameKind(Window::PlainBox);
    setCloseBox(false);
    setMinimizeBox(false);
    setBounds(0, 0, 600, 400);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setMenuBarVisible(false);
    setResizable(false);
    setFullScreen(true);
    // The talent's display: the operator types into the editor.
    setTakesKeys(false);
    // Up while the operator edits, from the editor's entry to the prompt's,
    // and wherever the program shows it.
    followTalentDisplay(
        *this, [] { return Screens::bounds(VARS::CV_Screen2); }, [] { FUNCTIONS::ShowWaitingScreen(true); },
        [this] {
            const RE3_Edit *edit = RE3_Edit::existing();
            const RE3_Prompt *prompt = RE3_Prompt::existing();
            return (isVisible() || (edit && edit->isVisible())) && !(prompt && prompt->isVisible());
        });
    // Built hidden, although the design shows it: a window shown and hidden
    // at once is still mapped by a window manager that answers the map
    // request after the hide, and covers the desktop for the rest of the run.
    // Only the stand-by on a second display shows it.
}

RE3_Wait_Screen &RE3_Wait_Screen::instance()
{
    return WindowAccessor<RE3_Wait_Screen>::instance();
}

RE3_Wait_Screen *RE3_Wait_Screen::existing()
{
    return WindowAccessor<RE3_Wait_Screen>::existing();
}

void RE3_Wait_Screen::Event_Paint(QPainter &g)
{
    g.fillRect(0, 0, width(), height(), Qt::black);
    if (const PicturePtr pic = mirroredStandBy())
        g.drawImage(width() / 2 - pic->width() / 2, height() / 2 - pic->height() / 2,
            pic->drawable(devicePixelRatioF()));
    // The editor keeps the keyboard while the stand-by window is up. Only an
    // editor that is on screen: a paint must not build one.
    if (RE3_Edit *edit = RE3_Edit::existing(); edit && edit->isVisible())
        edit->activateWindow();
}

PicturePtr RE3_Wait_Screen::mirroredStandBy()
{
    const PicturePtr standBy = StandBy_Pic();
    if (!standBy)
        return nullptr;
    // Mirrored once for each picture and setting, not at every paint: the
    // mirror is a long loop, and a paint is no place for one.
    if (!m_mirrored || m_mirroredFrom != standBy || m_mirroredH != VARS::CV_MirrorH
        || m_mirroredV != VARS::CV_MirrorV) {
        // A copy: the catalogue's picture is shared by the whole run.
        m_mirrored = standBy->clone();
        FUNCTIONS::MirrorPic(m_mirrored, VARS::CV_MirrorH, VARS::CV_MirrorV);
        m_mirroredFrom = standBy;
        m_mirroredH = VARS::CV_MirrorH;
        m_mirroredV = VARS::CV_MirrorV;
    }
    return m_mirrored;
}
