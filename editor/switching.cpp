#include "editor/editorfunctions.h"

#include "core/vars.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "panel/re3_ui.h"
#include "platform/application.h"
#include "platform/displaykit.h"
#include "platform/screens.h"
#include "platform/styledtextfield.h"
#include "prompt/promptfunctions.h"
#include "prompt/re3_prompt.h"
#include "prompt/re3_prompt2.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace VARS;

namespace {

// The windowed editor keeps this band free at the top of the operator's display.
constexpr int TopBand = 32;

// A recorded mode of the operator's display; an absent one switches nothing,
// and a failed switch leaves the display as it was.
void switchDisplayTo(const std::shared_ptr<DisplayMode> &mode)
{
    if (mode && CV_Display)
        CV_Display->switchTo(*mode);
}

// True while the editor holds the display in the prompt mode.
bool inPromptMode = false;

// True from the display's mode given back on leaving the editor until the
// control panel is shown.
bool modeGivenBack = false;

// Where the control panel stood when the editor hid it, as Qt had it while it
// was shown. Not where Qt has it once hidden: mutter gives a window it no
// longer manages back to the root at its frame's corner, above the panel's
// own by its title bar, and places it again as it shows it.
std::optional<QPoint> panelStood;

// Keeps the control panel where it stood while the window manager settles
// after the display's mode was given back. One that had not yet taken the
// mode when the panel showed fits the panel into the prompt mode's smaller
// display, and KWin then keeps it at the bottom-right edges as the display
// grows back. Each move of the window manager's puts the panel back, a few
// times at most (not to fight an operator who drags it at once); the keeper
// ends after a quiet while, or with the panel hidden.
class PanelKeeper : public QObject
{
public:
    static void keep(RE3_UI &ui, QPoint stood)
    {
        delete s_keeper.data();
        s_keeper = new PanelKeeper(ui, stood);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            deleteLater();
        } else if (event->type() == QEvent::Move && m_ui.geometry().topLeft() != m_stood
            && m_placements > 0) {
            --m_placements;
            m_quiet.start();
            // Not inside the move's own handling.
            QTimer::singleShot(0, this, [this] {
                if (m_ui.isVisible() && m_ui.geometry().topLeft() != m_stood)
                    m_ui.setBounds(QRect(m_stood, m_ui.size()));
            });
        }
        return false;
    }

private:
    PanelKeeper(RE3_UI &ui, QPoint stood)
        : QObject(&ui)
        , m_ui(ui)
        , m_stood(stood)
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(QuietTime);
        connect(&m_quiet, &QTimer::timeout, this, &QObject::deleteLater);
        m_quiet.start();
        ui.installEventFilter(this);
    }

    // How long the window manager is given to move the panel again.
    static constexpr int QuietTime = 2000;
    static inline QPointer<PanelKeeper> s_keeper;

    RE3_UI &m_ui;
    const QPoint m_stood;
    int m_placements = 3;
    QTimer m_quiet;
};

// Notes whether the editor holds the display in the prompt mode. While it
// does, a forced end (the event loop stuck) gives the display its mode back.
void holdPromptMode(bool held)
{
    inPromptMode = held;
    std::function<bool()> restore;
    if (held && CV_Display && CV_OriginalResolution)
        restore = CV_Display->switchFromAnyThread(*CV_OriginalResolution);
    Application::setForcedEndAction(restore ? std::function<void()>([restore] { restore(); }) : nullptr);
}

// The windowed editor's rectangle kept inside the operator's display: moved
// right and down onto it, then shrunk (never moved back) to end inside it.
// Each test sees what the tests before it left.
QRect fittedToScreen(QRect r)
{
    const QRect s = Screens::bounds(CV_Screen1);
    if (r.left() < s.left())
        r.moveLeft(s.left());
    if (r.top() < s.top() + TopBand)
        r.moveTop(s.top() + TopBand);
    if (s.left() + s.width() < r.left() + r.width())
        r.setWidth(s.left() + s.width() - r.left());
    if (s.top() + s.height() < r.top() + r.height())
        r.setHeight(s.top() + s.height() - r.top());
    return r;
}

} // namespace

namespace FUNCTIONS {

void ShowEdit()
{
    RE3_Edit &edit = RE3_Edit::instance();
    // The editor is laid out hidden and shown once, at the end, with its final
    // frame and state: a window manager hands the keys to a window as it maps
    // it, and a window changing its frame while shown is mapped again (mutter
    // then keeps the keys on its own window).
    edit.setVisible(false);
    // A selection change: the toggles follow the text.
    edit.Prompt_Edit()->setSelectionStart(edit.Prompt_Edit()->selectionStart());

    RE3_UI &ui = RE3_UI::instance();
    if (ui.isVisible())
        panelStood = ui.geometry().topLeft();
    ui.setVisible(false);
    RE3_Prompt::instance().setVisible(false);
    RE3_Prompt2::instance().setVisible(false);
    edit.setBackColor(CV_BGColor);
    ClearSlides();
    if (CV_AutoResolution) {
        switchDisplayTo(CV_PromptResolution);
        holdPromptMode(true);
    }

    // Setting the rectangle runs the editor's resize and move handlers, which
    // put the prompt window where the prompt will stand.
    if (CV_FullScreen) {
        edit.setFullScreen(false);
        edit.setMenuBarVisible(false);
        edit.setFrameKind(Window::PlainBox);
        edit.setBounds(Screens::bounds(CV_Screen1));
        edit.setFullScreen(true);
        edit.setResizable(false);
    } else {
        edit.setFullScreen(false);
        edit.setResizable(true);
        edit.setMenuBarVisible(true);
        edit.setFrameKind(Window::DocumentWindow);
        // Placed already fitted: the editor's move handler clamps every
        // position it is given, and would otherwise push an oversized editor
        // off the display before the fit shrinks it.
        edit.setBounds(fittedToScreen(QRect(CV_EditWinX, CV_EditWinY, CV_EditWinW, CV_EditWinH)));
        CheckEditorDimensions();
    }

    UpdatePrevNextBtns();
    ShowWaitingScreen(true);
    // Shown in front, with the keys.
    showInFront(edit);
    edit.Prompt_Edit()->setFocus();
}

void EditFunctionQuit()
{
    if (!CheckForSave())
        return;
    if (CV_AutoResolution) {
        switchDisplayTo(CV_OriginalResolution);
        holdPromptMode(false);
        modeGivenBack = CV_Display && CV_OriginalResolution;
    }
    RE3_Edit &edit = RE3_Edit::instance();
    CV_EditWinX = edit.left();
    CV_EditWinY = edit.top();
    CV_EditWinW = edit.width();
    CV_EditWinH = edit.height();
    edit.close();
}

void CheckEditorDimensions()
{
    if (CV_FullScreen)
        return;
    RE3_Edit &edit = RE3_Edit::instance();
    const QRect bounds(edit.left(), edit.top(), edit.width(), edit.height());
    // One change of the rectangle, so the move handler's clamp sees the fitted editor.
    if (const QRect fitted = fittedToScreen(bounds); fitted != bounds)
        edit.setBounds(fitted);
}

void ShowControlPanel()
{
    // With the keys: no window manager may be there to hand them over.
    RE3_UI &ui = RE3_UI::instance();
    // Only where a window manager can move it (not on the offscreen platform).
    if (std::exchange(modeGivenBack, false) && QGuiApplication::platformName() == QLatin1String("xcb"))
        PanelKeeper::keep(ui, panelStood.value_or(ui.geometry().topLeft()));
    showInFront(ui);
}

void RestoreDisplayMode()
{
    if (!inPromptMode)
        return;
    switchDisplayTo(CV_OriginalResolution);
    holdPromptMode(false);
}

} // namespace FUNCTIONS
