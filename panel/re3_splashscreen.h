#pragma once

#include "platform/window.h"

class Timer;

// The splash picture, without a title bar, centred over the hidden control
// panel at the end of start-up; its one-shot timer closes it after 2.5 s and
// hands over to the control panel.
class RE3_SplashScreen : public Window
{
    Q_OBJECT

public:
    RE3_SplashScreen();

    static RE3_SplashScreen &instance();
    static RE3_SplashScreen *existing();

    Timer *Splash_Timer() const { return m_timer; }

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void Layout();
    void CreateControls();
    void Splash_Timer_Action();

    Timer *m_timer = nullptr;
};
