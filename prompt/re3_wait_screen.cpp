#include "prompt/re3_wait_screen.h"

#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "platform/screens.h"
#include "platform/windowaccessor.h"
#include "prompt/promptfunctions.h"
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
    followTalentDisplay(
        *this, [] { return Screens::bounds(VARS::CV_Screen2); }, [] { FUNCTIONS::ShowWaitingScreen(true); });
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
    // Mirror a copy: the catalogue's picture is shared by the whole run.
    if (const PicturePtr standBy = StandBy_Pic()) {
        const PicturePtr pic = standBy->clone();
        FUNCTIONS::MirrorPic(pic, VARS::CV_MirrorH, VARS::CV_MirrorV);
        g.drawImage(width() / 2 - pic->width() / 2, height() / 2 - pic->height() / 2,
            pic->drawable(devicePixelRatioF()));
    }
    // The editor keeps the keyboard while the stand-by window is up. Only an
    // editor that is on screen: a paint must not build one.
    if (RE3_Edit *edit = RE3_Edit::existing(); edit && edit->isVisible())
        edit->activateWindow();
}
