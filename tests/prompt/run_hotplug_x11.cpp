// The talent's display unplugged and plugged back while the operator prompts
// and edits, on a real X server with two monitors (an output switched off
// and on with xrandr), the mirror settings on: while it is gone the second
// prompt window and the stand-by are not shown anywhere; plugged back beside
// the operator's display they come back full screen on it, the frame fitted
// anew; plugged back as a mirror of the operator's (xrandr --auto alone) it
// is part of that display until it moves beside. The operator's window keeps
// the keys and its display its mode throughout, and leaving the editor gives
// every display its mode back.
#include "core/vars.h"
#include "dualscreenroad.h"
#include "platform/screens.h"
#include "twomonitorcase.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using DualScreenRoad::describe;
using DualScreenRoad::waitFor;

struct Desktop
{
    const char *name;
    // The window manager's program; empty for none.
    QString windowManager;
    bool autoResolution = false;
    // i3, a tiling window manager with a workspace on each monitor, in
    // place of `windowManager`.
    bool i3 = false;
};

void PrintTo(const Desktop &desktop, std::ostream *out)
{
    *out << desktop.name;
}

// The talent's window is nowhere on screen, and the operator's stands full
// screen on its display with the keys.
void expectOnlyTheOperators(
    QWidget &operatorWindow, const QWidget &talentWindow, bool managed, const char *when)
{
    // Hidden by the program: a tiling window manager unmaps it itself with
    // the workspace it moved off the display.
    ASSERT_TRUE(waitFor([&] {
        return !XvfbSupport::viewable(talentWindow.winId()) && !talentWindow.isVisible();
    })) << when
        << ": " << describe(&talentWindow) << " is still shown";
    ASSERT_TRUE(waitFor([&] {
        return DualScreenRoad::fullScreenOn(operatorWindow, VARS::CV_Screen1, managed)
            && DualScreenRoad::hasTheKeys(operatorWindow);
    })) << when
        << ": " << describe(&operatorWindow) << "; the keys are with " << DualScreenRoad::focusHolder();
}

class TalentDisplayUnplugged : public TwoMonitors::Case<::testing::TestWithParam<Desktop>>
{
protected:
    void SetUp() override
    {
        Case::SetUp();
        if (ready() && GetParam().i3)
            useI3();
        else if (ready())
            useWindowManager(GetParam().windowManager);
    }

    // The second output switched off: the talent's display is gone.
    bool unplug() const { return m_server->xrandr({u"--output"_s, u"DUMMY1"_s, u"--off"_s}); }
    // Switched on again beside the first, or (`beside` false) where xrandr
    // puts it by itself: at the desktop's corner, mirroring the first.
    bool plug(bool beside) const
    {
        QStringList arguments {u"--output"_s, u"DUMMY1"_s, u"--auto"_s};
        if (beside)
            arguments << u"--right-of"_s << u"DUMMY0"_s;
        return m_server->xrandr(arguments);
    }

    void road(bool managed, bool autoResolution);
};

void TalentDisplayUnplugged::road(bool managed, bool autoResolution)
{
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::waitForThePanel());
    const QList<DualXSupport::Output> before = m_server->outputs();
    const QRect panelStood = XvfbSupport::rootGeometry(RE3_UI::instance().winId());
    VARS::CV_MirrorH = true;
    VARS::CV_Pointer = 0;
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::start(autoResolution));
    ASSERT_TRUE(VARS::CV_DualScreen);
    ASSERT_EQ(VARS::CV_Screen1, 0);
    const QRect operatorDisplay = Screens::bounds(0);
    RE3_Edit &editor = RE3_Edit::instance();
    RE3_Wait_Screen &standBy = RE3_Wait_Screen::instance();
    RE3_Prompt &prompt = RE3_Prompt::instance();
    RE3_Prompt2 &prompt2 = RE3_Prompt2::instance();
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::expectDisplays(editor, standBy, 0, 1, managed, "after Start"));
    // The operator's display keeps its mode (the prompt mode, when it has one) throughout.
    const auto operatorAsItWas = [&] {
        return Screens::bounds(VARS::CV_Screen1) == operatorDisplay;
    };

    XvfbSupport::typeKey(u"ctrl+p"_s);
    ASSERT_NO_FATAL_FAILURE(
        DualScreenRoad::expectDisplays(prompt, prompt2, 0, 1, managed, "after Control+P"));
    XvfbSupport::typeKey(u"space"_s);
    ASSERT_TRUE(VARS::CV_Scrolling);

    // Unplugged and plugged back beside while prompting, then its mode changes.
    ASSERT_TRUE(unplug());
    ASSERT_NO_FATAL_FAILURE(
        expectOnlyTheOperators(prompt, prompt2, managed, "the talent's display unplugged"));
    EXPECT_TRUE(operatorAsItWas());
    ASSERT_TRUE(plug(true));
    ASSERT_NO_FATAL_FAILURE(
        DualScreenRoad::expectDisplays(prompt, prompt2, 0, 1, managed, "the talent's display plugged back"));
    ASSERT_TRUE(m_server->xrandr({u"--output"_s, u"DUMMY1"_s, u"--mode"_s, u"1280x1024"_s}));
    ASSERT_TRUE(waitFor([&] { return Screens::bounds(1).size() == QSize(1280, 1024); }))
        << "the talent's display is " << Screens::bounds(1).width() << "x" << Screens::bounds(1).height();
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::expectDisplays(
        prompt, prompt2, 0, 1, managed, "the talent's display in another mode"));
    std::string fault;
    EXPECT_TRUE(waitFor([&] { return (fault = TalentDisplay::frameFault()).empty(); }))
        << "the talent's display in another mode: " << fault;
    EXPECT_TRUE(operatorAsItWas());

    // Stopped, and back to the editor: the stand-by on the talent's display.
    XvfbSupport::typeKey(u"space"_s);
    ASSERT_FALSE(VARS::CV_Scrolling);
    XvfbSupport::typeKey(u"Escape"_s);
    ASSERT_TRUE(waitFor([&] { return editor.isVisible() && !prompt.isVisible(); })) << describe(&editor);
    ASSERT_NO_FATAL_FAILURE(
        DualScreenRoad::expectDisplays(editor, standBy, 0, 1, managed, "back from the prompt"));

    // Unplugged while editing; plugged back as a mirror of the operator's
    // display: one display, no stand-by on it, and none of the second
    // prompt window either.
    ASSERT_TRUE(unplug());
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheOperators(editor, standBy, managed, "unplugged while editing"));
    ASSERT_TRUE(plug(false));
    ASSERT_TRUE(waitFor([&] { return Screens::count() == 2; })) << "the mirror is not there";
    XvfbSupport::typeKey(u"ctrl+p"_s);
    ASSERT_TRUE(waitFor([&] { return prompt.isVisible() && !editor.isVisible(); })) << describe(&prompt);
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheOperators(prompt, prompt2, managed, "plugged back as a mirror"));
    EXPECT_FALSE(standBy.isVisible());
    EXPECT_TRUE(operatorAsItWas());
    // Moved beside: the talent's display again.
    ASSERT_TRUE(plug(true));
    ASSERT_NO_FATAL_FAILURE(
        DualScreenRoad::expectDisplays(prompt, prompt2, 0, 1, managed, "the mirror moved beside"));

    XvfbSupport::typeKey(u"Escape"_s);
    ASSERT_TRUE(waitFor([&] { return editor.isVisible() && !prompt.isVisible(); })) << describe(&editor);
    ASSERT_NO_FATAL_FAILURE(DualScreenRoad::quitTheEditor());
    ASSERT_TRUE(waitFor([&] { return !standBy.isVisible() && !prompt2.isVisible(); }));
    if (autoResolution) {
        ASSERT_NO_FATAL_FAILURE(DualScreenRoad::expectThePanelBack(0, before.at(0).area, panelStood));
        EXPECT_EQ(m_server->outputs().at(0).mode, before.at(0).mode);
    }
}

TEST_P(TalentDisplayUnplugged, ItsWindowsGoAndComeBackWithIt)
{
    const Desktop &desktop = GetParam();
    DualScreenRoad::runProgram(
        [&] { road(desktop.i3 || !desktop.windowManager.isEmpty(), desktop.autoResolution); });
}

INSTANTIATE_TEST_SUITE_P(Desktops, TalentDisplayUnplugged,
    ::testing::Values(Desktop {.name = "openbox", .windowManager = u"openbox"_s},
        Desktop {.name = "noWindowManagerAutoResolution", .windowManager = QString(), .autoResolution = true},
        Desktop {.name = "i3", .i3 = true}),
    [](const ::testing::TestParamInfo<Desktop> &info) { return std::string(info.param.name); });

} // namespace
