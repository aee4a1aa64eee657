#include "panel/re3_splashscreen.h"

#include "core/picturecatalogue.h"
#include "core/startup.h"
#include "panel/re3_ui.h"
#include "platform/timer.h"
#include "platform/windowaccessor.h"

using namespace Qt::StringLiterals;

namespace {

void showControlPanel()
{
    RE3_UI &ui = RE3_UI::instance();
    showInFront(ui);
    Startup::note(u"control panel shown"_s);
}

} // namespace

RE3_SplashScreen::RE3_SplashScreen()
{
    Layout();
    CreateControls();
    // Visible by design: shown as soon as it is built.
    show();
}

RE3_SplashScreen &RE3_SplashScreen::instance()
{
    return WindowAccessor<RE3_SplashScreen>::instance();
}

RE3_SplashScreen *RE3_SplashScreen::existing()
{
    return WindowAccessor<RE3_SplashScreen>::existing();
}

void RE3_SplashScreen::Layout()
{
    setObjectName(u"RE3_SplashScreen"_s);
    setWindowTitle(QString());
    setFrameKind(PlainBox);
    setCloseBox(false);
    setMinimizeBox(false);
    setResizable(false);
    setFixedSize(371, 199);
}

void RE3_SplashScreen::CreateControls()
{
    m_timer = new Timer(this);
    m_timer->setObjectName(u"Splash_Timer"_s);
    m_timer->setPeriod(2500);
    m_timer->onAction = [this] {
        Splash_Timer_Action();
    };
    m_timer->setMode(Timer::Single);
}

void RE3_SplashScreen::Event_Open()
{
    setBackdrop(Splash_CV());
    // Over the control panel, which is hidden now; its bounds serve all the same.
    RE3_UI::instance().centreOver(*this);
}

void RE3_SplashScreen::Splash_Timer_Action()
{
    // Closing destroys the window and its timer; the control panel comes next.
    close();
    showControlPanel();
}

void RE3_SplashScreen::Event_Close()
{
    // Closed by the window system before its time (the timer dies with it):
    // the control panel still appears, or the program would run unseen.
    if (m_timer->mode() != Timer::Off)
        showControlPanel();
}
