// Two outputs mirroring each other, as `xrandr --output B --same-as A` leaves
// them: Qt lists two screens with the same bounds, but they are one display.
// Dual-screen mode is off for the run, as with no second display, and the
// stand-by window never covers the operator's windows.

#include "../support/fakedisplaykit.h"
#include "editor/editorfunctions.h"
#include "platform/screens.h"
#include "windowstate.h"

using namespace VARS;

namespace {

[[maybe_unused]] ::testing::Environment *const g_layout
    = ::testing::AddGlobalTestEnvironment(new TestWindows::ScreenLayout(R"({"screens":[
    {"name":"A","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
    {"name":"A2","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})"));

using MirroredScreensTest = TestWindows::Fixture;

TEST_F(MirroredScreensTest, TheLayoutIsInPlace)
{
    ASSERT_EQ(Screens::count(), 2);
    EXPECT_EQ(Screens::bounds(0), Screens::bounds(1));
    EXPECT_EQ(Screens::displayOf(1), 0);
}

TEST_F(MirroredScreensTest, DualScreenModeIsOffForTheRun)
{
    struct Case
    {
        const char *where;
        QRect panel;
    };
    const Case cases[] = {
        {"on the display", {100, 100, 640, 480}},
        {"on no display", {5000, 5000, 640, 480}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        CV_DualScreen = true;
        CV_Screen1 = 7;
        CV_Screen2 = 7;
        RE3_UI::instance().setBounds(c.panel);
        FUNCTIONS::DetermineScreenPriority();
        EXPECT_EQ(CV_Screen1, 0);
        EXPECT_EQ(CV_Screen2, 0);
        EXPECT_FALSE(CV_DualScreen);
    }
}

TEST_F(MirroredScreensTest, EditorAndPromptStandAloneInTheModeOfTheDisplay)
{
    FakeDisplayKit kit;
    kit.addDisplay(1024, 768);
    kit.addDisplay(1024, 768);
    CV_FullScreen = true;
    CV_AutoResolution = true;
    RE3_UI::instance().setBounds(100, 100, 640, 480);
    FUNCTIONS::DetermineScreenPriority();
    ASSERT_FALSE(CV_DualScreen);
    ASSERT_EQ(CV_Display, kit.displays[0]);

    FUNCTIONS::ShowEdit();
    ASSERT_EQ(kit.displays[0]->switches.size(), 1u);
    EXPECT_EQ(kit.displays[0]->switches.back().width, 800);
    EXPECT_TRUE(kit.displays[1]->switches.empty()) << "the mirror is switched by the display's own switch";
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());
    FUNCTIONS::ShowPrompt();
    EXPECT_TRUE(RE3_Prompt::instance().isVisible());
    EXPECT_FALSE(RE3_Prompt2::instance().isVisible());
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());
    FUNCTIONS::ShowEdit();
    FUNCTIONS::RestoreDisplayMode();
    EXPECT_EQ(kit.displays[0]->currentMode(), *CV_OriginalResolution);
}

} // namespace
