#pragma once
// The operator's road through the whole program in dual-screen mode, on a
// desktop with two displays: Start, Control+P, Space, Escape back to the
// editor. After each hand-over the operator's window (the editor, then the
// main prompt) has the keys and stands full screen on the control panel's
// display; the stand-by window and the second prompt window stand full
// screen on the other one and never take the keys.
#include "../support/programrun.h"
#include "../support/xserver.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/re3_ui.h"
#include "platform/canvas.h"
#include "platform/displaykit.h"
#include "platform/screens.h"
#include "platform/styledtextfield.h"
#include "prompt/re3_prompt.h"
#include "prompt/re3_prompt2.h"
#include "prompt/re3_wait_screen.h"
#include "talentdisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace DualScreenRoad {

using namespace Qt::StringLiterals;
using XvfbSupport::inputFocus;

// How long one step of the road may take. The first step that fails ends
// the case by name: the steps after it would only wait out their own
// deadlines, and the later cases of the program would meet CTest's timeout.
constexpr int StepDeadline = 20000;

inline bool waitFor(const std::function<bool()> &condition, int ms = StepDeadline)
{
    return XvfbSupport::waitFor(condition, ms);
}

inline std::string describe(const QWidget *window)
{
    if (!window)
        return "none";
    const QRect r = window->isVisible() ? XvfbSupport::rootGeometry(window->winId()) : window->geometry();
    return window->objectName().toStdString() + (window->isVisible() ? " shown" : " hidden") + " at "
        + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height())
        + (window->windowState().testFlag(Qt::WindowFullScreen) ? " full screen for Qt" : "")
        + (window->isVisible() && XvfbSupport::heldFullScreen(window->winId()) ? ", for the window manager"
                                                                               : "");
}

// The program's window that has the X server's keyboard focus.
inline std::string focusHolder()
{
    const WId focus = inputFocus();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->testAttribute(Qt::WA_WState_Created) && window->internalWinId() == focus)
            return describe(window);
    }
    return "a window not of the program's (" + std::to_string(focus) + ")";
}

// Shown on display `index`, covering it; with a window manager, held full
// screen by it (as its state on the X server says: Qt may take a state it
// asked for as granted).
inline bool fullScreenOn(const QWidget &window, int index, bool managed)
{
    return window.isVisible() && XvfbSupport::rootGeometry(window.winId()) == Screens::bounds(index)
        && (!managed
            || (window.windowState().testFlag(Qt::WindowFullScreen)
                && XvfbSupport::heldFullScreen(window.winId())));
}

// As the X server says, and as Qt says too where it can: under weston, Qt
// through XWayland reports no active window while the keys do arrive.
inline bool hasTheKeys(const QWidget &window)
{
    const bool qtAgrees = window.isActiveWindow() || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return window.isVisible() && qtAgrees && inputFocus() == window.winId();
}

// The operator's window stands on `operatorDisplay` with the keys, the
// talent's window full screen on `talentDisplay`.
inline void expectDisplays(const QWidget &operatorWindow, const QWidget &talentWindow, int operatorDisplay,
    int talentDisplay, bool managed, const char *when)
{
    ASSERT_TRUE(waitFor([&] {
        return fullScreenOn(operatorWindow, operatorDisplay, managed)
            && fullScreenOn(talentWindow, talentDisplay, managed);
    })) << when
        << ": " << describe(&operatorWindow) << " (display " << operatorDisplay << "), "
        << describe(&talentWindow) << " (display " << talentDisplay << ")";
    ASSERT_TRUE(waitFor([&] { return hasTheKeys(operatorWindow); }))
        << when << ": the keys are with " << focusHolder() << " (for Qt with "
        << describe(QApplication::activeWindow()) << "), not " << describe(&operatorWindow);
}

// A letter typed reaches the editor's text.
inline void expectTypingReachesTheEditor(const char *when)
{
    StyledTextField *field = RE3_Edit::instance().Prompt_Edit();
    const QString before = field->text();
    XvfbSupport::typeKey(u"x"_s);
    ASSERT_TRUE(waitFor([&] { return field->text() != before; }))
        << when << ": a typed letter did not reach the editor; the keys are with " << focusHolder();
}

// The talent's window offers the window manager nothing to hand it the keys,
// and a click on it while editing leaves them with the editor. Clicked
// through the X server where the test can (not under weston, which moves no
// pointer for a client of its X server).
inline void expectTalentWindowLeavesTheKeys(
    const QWidget &operatorWindow, const QWidget &talentWindow, bool click, const char *when)
{
    EXPECT_FALSE(XvfbSupport::mayBeGivenTheKeys(talentWindow.winId()))
        << when << ": the window manager may hand " << describe(&talentWindow) << " the keys";
    if (!click || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    const QPoint at = XvfbSupport::rootGeometry(talentWindow.winId()).center();
    ASSERT_TRUE(XvfbSupport::sendInput(
        {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s},
        {QEvent::MouseButtonRelease}))
        << when << ": the click on the talent's display never reached the program";
    EXPECT_TRUE(waitFor([&] { return hasTheKeys(operatorWindow); }))
        << when << ", a click on the talent's display: the keys are with " << focusHolder() << ", not "
        << describe(&operatorWindow);
    expectTypingReachesTheEditor("after a click on the talent's display");
}

// What a test does besides at each stop of the road, once both windows stand
// where they should: the operator's window, the talent's and the stop's name.
using AtEachStop = std::function<void(QWidget &, QWidget &, const char *)>;

// Full screen on, dual-screen mode and automatic resolution as asked: Start,
// clicked as the operator does, opens the editor.
inline void start(bool autoResolution, bool dualScreen = true)
{
    RE3_UI &ui = RE3_UI::instance();
    VARS::CV_DualScreen = dualScreen;
    VARS::CV_FullScreen = true;
    VARS::CV_AutoResolution = autoResolution;
    // Clicked through the X server, so that the window manager sees the
    // operator's click; in Qt under weston, which moves no pointer for a
    // client of its X server.
    Canvas *startButton = ui.control<Canvas>(u"UI_Start_Btn"_s);
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        const QPoint at = XvfbSupport::rootGeometry(ui.winId()).topLeft() + startButton->geometry().center();
        ASSERT_TRUE(XvfbSupport::sendInput(
            {u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s},
            {QEvent::MouseButtonRelease}))
            << "the click on Start at " << at.x() << "," << at.y()
            << " never reached the program: " << describe(&ui);
    } else {
        QTest::mouseClick(startButton, Qt::LeftButton);
    }
    ASSERT_TRUE(waitFor([&] { return RE3_Edit::existing() && RE3_Edit::existing()->isVisible(); }))
        << "the click on Start did not open the editor: " << describe(&ui);
}

// The control panel shown where the window manager put it.
inline void waitForThePanel()
{
    RE3_UI &ui = RE3_UI::instance();
    // Clicked where it is seen: a window manager places it before it maps it,
    // and it is exposed only once mapped (xfwm4 moves it by its frame's size).
    // KWin may expose it while its frame still stands at the screen's origin:
    // the X server's place for it is then not yet Qt's.
    const bool clickedThroughTheServer = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    ASSERT_TRUE(waitFor([&] {
        return ui.isVisible() && ui.windowHandle() && ui.windowHandle()->isExposed()
            && (!clickedThroughTheServer || XvfbSupport::rootGeometry(ui.winId()) == ui.geometry());
    })) << describe(&ui);
}

// Control+Q leaves the editor for the control panel. The typing is not to be saved.
inline void quitTheEditor()
{
    VARS::CV_EditFieldDirty = false;
    // Held until it is taken: the editor reads the keys held when it handles the press.
    ASSERT_TRUE(XvfbSupport::xdotool({u"keydown"_s, u"ctrl+q"_s}));
    const bool left = waitFor([] { return RE3_Edit::existing() == nullptr; });
    ASSERT_TRUE(XvfbSupport::xdotool({u"keyup"_s, u"ctrl+q"_s}));
    ASSERT_TRUE(left) << "Control+Q did not leave the editor";
}

// After Control+Q with automatic resolution: the operator's display is back
// in its mode, and the control panel has the keys where it stood before
// Start. A window manager that had not yet taken the mode when the panel
// came back (KWin, now and then) fitted the panel into the smaller display.
inline void expectThePanelBack(int panelDisplay, const QRect &operatorBounds, const QRect &panelStood)
{
    const RE3_UI &ui = RE3_UI::instance();
    // Back and staying there a while: the window manager moves it as it
    // takes the mode, which may be after it showed it.
    // Weston places a window shown again as it places any new one, on the
    // output it chooses: there only the display counts.
    const bool placedByTheCompositor = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    QElapsedTimer backFor;
    ASSERT_TRUE(waitFor([&] {
        const QRect at = XvfbSupport::rootGeometry(ui.winId());
        const bool placed = placedByTheCompositor ? Screens::indexFor(at) == panelDisplay : at == panelStood;
        const bool back = Screens::bounds(panelDisplay) == operatorBounds && ui.isVisible()
            && inputFocus() == ui.winId() && placed;
        if (!back)
            backFor.invalidate();
        else if (!backFor.isValid())
            backFor.start();
        return back && backFor.elapsed() >= 1000;
    })) << "after Control+Q the display is at "
        << Screens::bounds(panelDisplay).width() << "x" << Screens::bounds(panelDisplay).height()
        << " and the keys are with " << focusHolder() << ", not " << describe(&ui) << " where it stood at "
        << panelStood.x() << "," << panelStood.y();
}

// The road with dual-screen mode off on the operator's display `display` of
// two, where the program has it (the control panel's display at start-up, or
// at the last Start in dual-screen mode): Start, Control+P, Escape back to
// the editor. The editor and the main prompt stand full screen on that
// display with the keys, alone: no window of the program shows on the other
// display. `atEachStop` hears of the operator's window as both of its windows.
inline void runOnOneDisplay(int display, bool managed, const AtEachStop &atEachStop = {})
{
    ASSERT_EQ(Screens::count(), 2) << "the desktop does not show two displays";
    ASSERT_NO_FATAL_FAILURE(waitForThePanel());
    ASSERT_NO_FATAL_FAILURE(start(false, false));
    ASSERT_FALSE(VARS::CV_DualScreen);
    ASSERT_EQ(VARS::CV_Screen1, display) << "the operator's display is not the one the case is for";
    const auto standsAlone = [&](QWidget &window, const char *when) {
        ASSERT_TRUE(waitFor([&] {
            const RE3_Wait_Screen *standBy = RE3_Wait_Screen::existing();
            const RE3_Prompt2 *prompt2 = RE3_Prompt2::existing();
            return fullScreenOn(window, display, managed) && !(standBy && standBy->isVisible())
                && !(prompt2 && prompt2->isVisible());
        })) << when
            << ": " << describe(&window) << " (display " << display << "), "
            << describe(RE3_Wait_Screen::existing()) << ", " << describe(RE3_Prompt2::existing());
        ASSERT_TRUE(waitFor([&] { return hasTheKeys(window); }))
            << when << ": the keys are with " << focusHolder() << ", not " << describe(&window);
        if (atEachStop)
            atEachStop(window, window, when);
    };
    RE3_Edit &editor = RE3_Edit::instance();
    ASSERT_NO_FATAL_FAILURE(standsAlone(editor, "after Start"));
    ASSERT_NO_FATAL_FAILURE(expectTypingReachesTheEditor("after Start"));

    XvfbSupport::typeKey(u"ctrl+p"_s);
    RE3_Prompt &prompt = RE3_Prompt::instance();
    ASSERT_TRUE(waitFor([&] { return prompt.isVisible() && !editor.isVisible(); })) << describe(&prompt);
    ASSERT_NO_FATAL_FAILURE(standsAlone(prompt, "after Control+P"));

    XvfbSupport::typeKey(u"Escape"_s);
    ASSERT_TRUE(waitFor([&] { return editor.isVisible() && !prompt.isVisible(); })) << describe(&editor);
    ASSERT_NO_FATAL_FAILURE(standsAlone(editor, "back from the prompt"));
    ASSERT_NO_FATAL_FAILURE(expectTypingReachesTheEditor("back from the prompt"));
}

// The road, with the control panel on display `panelDisplay` of two;
// `managed` when a window manager runs; `autoResolution` to switch the
// operator's display to the prompt mode while editing and prompting, and back
// when the operator leaves the editor with Control+Q.
inline void run(int panelDisplay, bool managed, bool autoResolution, const AtEachStop &atEachStop = {})
{
    ASSERT_EQ(Screens::count(), 2) << "the desktop does not show two displays";
    RE3_UI &ui = RE3_UI::instance();
    ASSERT_NO_FATAL_FAILURE(waitForThePanel());
    if (Screens::indexFor(ui.geometry()) != panelDisplay) {
        const QRect display = Screens::bounds(panelDisplay);
        ui.setBounds(QRect(display.center() - QPoint(ui.width() / 2, ui.height() / 2), ui.size()));
        // Where the X server has it: a window manager moves it in its own time.
        ASSERT_TRUE(waitFor([&] {
            const QRect at = XvfbSupport::rootGeometry(ui.winId());
            return Screens::indexFor(ui.geometry()) == panelDisplay && Screens::indexFor(at) == panelDisplay
                && at.size() == ui.size();
        })) << "the control panel did not move to display "
            << panelDisplay << ": " << describe(&ui);
    }
    const int talentDisplay = 1 - panelDisplay;
    // No pointer over the reading line: its text alone is compared across the displays.
    VARS::CV_Pointer = 0;
    const QRect operatorBounds = Screens::bounds(panelDisplay);
    const QRect panelStood = XvfbSupport::rootGeometry(ui.winId());
    ASSERT_NO_FATAL_FAILURE(start(autoResolution));
    ASSERT_TRUE(VARS::CV_DualScreen);
    ASSERT_EQ(VARS::CV_Screen1, panelDisplay);
    ASSERT_EQ(VARS::CV_Screen2, talentDisplay);
    RE3_Edit &editor = RE3_Edit::instance();
    RE3_Wait_Screen &standBy = RE3_Wait_Screen::instance();
    if (autoResolution) {
        // The editor is laid out in the new mode, not in the one Qt knew a
        // moment before.
        ASSERT_NE(VARS::CV_PromptResolution, nullptr);
        const QSize promptSize(VARS::CV_PromptResolution->width, VARS::CV_PromptResolution->height);
        ASSERT_NE(promptSize, operatorBounds.size()) << "the display offers no other mode to switch to";
        // Under XWayland the mode is shown to the program alone: the
        // compositor keeps the output's size, and so do the windows, from
        // the start.
        const QRect laidOut = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            ? QRect(operatorBounds.topLeft(), promptSize)
            : operatorBounds;
        // A tiling window manager may first fit it into its tiles: smaller
        // still, but never the size of the mode Qt knew before.
        EXPECT_TRUE(editor.width() <= laidOut.width() && editor.height() <= laidOut.height())
            << "the editor was laid out in another size: " << describe(&editor);
        EXPECT_TRUE(waitFor([&] { return XvfbSupport::rootGeometry(editor.winId()) == laidOut; }))
            << "after Start in the prompt mode: " << describe(&editor);
    }
    ASSERT_NO_FATAL_FAILURE(
        expectDisplays(editor, standBy, panelDisplay, talentDisplay, managed, "after Start"));
    ASSERT_NO_FATAL_FAILURE(expectTypingReachesTheEditor("after Start"));
    expectTalentWindowLeavesTheKeys(editor, standBy, true, "after Start");
    if (atEachStop)
        atEachStop(editor, standBy, "after Start");

    XvfbSupport::typeKey(u"ctrl+p"_s);
    RE3_Prompt &prompt = RE3_Prompt::instance();
    RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
    ASSERT_TRUE(waitFor([&] { return prompt.isVisible() && prompt2.isVisible() && !standBy.isVisible(); }))
        << describe(&prompt) << ", " << describe(&prompt2) << ", " << describe(&standBy);
    ASSERT_NO_FATAL_FAILURE(
        expectDisplays(prompt, prompt2, panelDisplay, talentDisplay, managed, "after Control+P"));
    TalentDisplay::expectTalentReadsTheFrame("after Control+P");
    expectTalentWindowLeavesTheKeys(prompt, prompt2, false, "after Control+P");
    if (atEachStop)
        atEachStop(prompt, prompt2, "after Control+P");
    // Space starts the scroll at once, without a click on the prompt.
    const double startY = VARS::CV_CurrY;
    XvfbSupport::typeKey(u"space"_s);
    ASSERT_TRUE(VARS::CV_Scrolling) << "Space did not start the scroll; the keys are with " << focusHolder();
    ASSERT_TRUE(waitFor([&] { return VARS::CV_CurrY != startY; })) << "the prompt did not scroll";
    XvfbSupport::typeKey(u"space"_s);
    ASSERT_FALSE(VARS::CV_Scrolling);

    XvfbSupport::typeKey(u"Escape"_s);
    ASSERT_TRUE(waitFor([&] { return editor.isVisible() && !prompt.isVisible() && !prompt2.isVisible(); }))
        << describe(&editor) << ", " << describe(&prompt) << ", " << describe(&prompt2);
    ASSERT_NO_FATAL_FAILURE(
        expectDisplays(editor, standBy, panelDisplay, talentDisplay, managed, "back from the prompt"));
    ASSERT_NO_FATAL_FAILURE(expectTypingReachesTheEditor("back from the prompt"));
    if (atEachStop)
        atEachStop(editor, standBy, "back from the prompt");
    if (!autoResolution)
        return;

    // Leaving the editor gives the display its mode back, and the control
    // panel the keys.
    ASSERT_NO_FATAL_FAILURE(quitTheEditor());
    ASSERT_NO_FATAL_FAILURE(expectThePanelBack(panelDisplay, operatorBounds, panelStood));
}

// Start and Control+Q, `times` times, with automatic resolution: the control
// panel comes back where it stood each time.
inline void startAndLeave(int times)
{
    RE3_UI &ui = RE3_UI::instance();
    ASSERT_NO_FATAL_FAILURE(waitForThePanel());
    const int display = Screens::indexFor(ui.geometry());
    const QRect operatorBounds = Screens::bounds(display);
    const QRect panelStood = XvfbSupport::rootGeometry(ui.winId());
    for (int i = 0; i < times; ++i) {
        SCOPED_TRACE(::testing::Message() << "Start and Control+Q, time " << i + 1);
        ASSERT_NO_FATAL_FAILURE(start(true));
        ASSERT_TRUE(waitFor([&] {
            const RE3_Edit *editor = RE3_Edit::existing();
            return editor && Screens::bounds(display) != operatorBounds
                && XvfbSupport::rootGeometry(editor->winId()) == Screens::bounds(display);
        })) << "the editor is not in the prompt mode of display "
            << display << " (" << Screens::bounds(display).width() << "x" << Screens::bounds(display).height()
            << "; the operator's display is " << VARS::CV_Screen1 << "): " << describe(RE3_Edit::existing());
        ASSERT_NO_FATAL_FAILURE(quitTheEditor());
        ASSERT_NO_FATAL_FAILURE(expectThePanelBack(display, operatorBounds, panelStood));
    }
}

// The program with a road, ended whatever the road's outcome.
inline void runProgram(const std::function<void()> &road)
{
    bool ran = false;
    EXPECT_EQ(ProgramRun::run([&] {
        road();
        ran = true;
        QApplication::quit();
    }),
        0);
    EXPECT_TRUE(ran);
}

inline void runProgram(
    int panelDisplay, bool managed, bool autoResolution = false, const AtEachStop &atEachStop = {})
{
    runProgram([&] { run(panelDisplay, managed, autoResolution, atEachStop); });
}

} // namespace DualScreenRoad
