#pragma once

// Start-up asks for the screen defaults until they are confirmed, and shows
// the splash for 2.5 s before the control panel. A test that runs the whole
// program answers as an operator would: it presses the dialog's OK (a real
// click inside the dialog's modal loop) and lets the splash timer run out at
// once, then runs its scenario when the control panel is shown.
#include "modalguard.h"

#include "core/startup.h"
#include "panel/re3_screen_settings.h"
#include "panel/re3_splashscreen.h"
#include "platform/bevelbutton.h"
#include "platform/timer.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace ProgramRun {

// Presses the screen-settings dialog's OK once the dialog is on screen, as an
// operator does: a window manager that maps it only after it has gone (xfwm4
// under load) would leave it standing over the control panel.
inline void confirm(RE3_Screen_Settings &dialog)
{
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }, 30000))
        << "the screen-settings dialog never came on screen";
    if (auto *ok = dialog.control<BevelButton>(QStringLiteral("SS_OK_Btn")))
        QTest::mouseClick(ok, Qt::LeftButton);
}

// While the returned expectation lives, the screen-settings dialog of a first
// start is answered with OK.
inline ModalGuard::Expected<RE3_Screen_Settings> confirmScreenSettings()
{
    return ModalGuard::Expected<RE3_Screen_Settings>(confirm);
}

// The part of a trace that answers start-up after the screen-settings dialog
// (confirmScreenSettings answers that); `scenario` runs once the control panel
// has been shown.
inline void answerStartup(const QString &step, const std::function<void()> &scenario)
{
    if (step == QLatin1String("opened")) {
        if (RE3_SplashScreen *splash = RE3_SplashScreen::existing())
            splash->Splash_Timer()->setPeriod(0);
    } else if (step == QLatin1String("control panel shown")) {
        QTimer::singleShot(0, qApp, scenario);
    }
}

// Runs the program with its name alone; `scenario` must end it. `atStep`,
// when given, sees every step of the run first.
inline int run(const std::function<void()> &scenario, const std::function<void(const QString &)> &atStep = {})
{
    Startup::trace = [scenario, atStep](const QString &step) {
        if (atStep)
            atStep(step);
        answerStartup(step, scenario);
    };
    const auto confirmed = confirmScreenSettings();
    static char name[] = "corvel";
    char *argv[] = {name, nullptr};
    const int code = Startup::run(1, argv);
    Startup::trace = nullptr;
    return code;
}

} // namespace ProgramRun
