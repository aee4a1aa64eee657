// A display mirrored on two outputs beside a third output: the mirror is one
// display, so the second display is the one beside it, whichever side the
// control panel stands on.

#include "editor/editorfunctions.h"
#include "platform/screens.h"
#include "windowstate.h"

using namespace VARS;

namespace {

[[maybe_unused]] ::testing::Environment *const g_layout
    = ::testing::AddGlobalTestEnvironment(new TestWindows::ScreenLayout(R"({"screens":[
    {"name":"A","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
    {"name":"A2","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
    {"name":"B","x":1024,"y":0,"width":1280,"height":1024,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})"));

using MirrorBesideTest = TestWindows::Fixture;

TEST_F(MirrorBesideTest, TheMirrorIsOneDisplayOfTwo)
{
    ASSERT_EQ(Screens::count(), 3);
    TestWindows::expectAssignments({
        {{100, 100, 640, 480}, 0, 2}, // on the mirror: its first screen, the second display beside it
        {{1200, 100, 640, 480}, 2, 0}, // beside it: the mirror is the second display
        {{5000, 5000, 640, 480}, 0, 2}, // on no display
    });
}

TEST_F(MirrorBesideTest, StandByWindowStandsBesideTheMirror)
{
    RE3_UI::instance().setBounds(100, 100, 640, 480);
    FUNCTIONS::DetermineScreenPriority();
    ASSERT_TRUE(CV_DualScreen);
    FUNCTIONS::ShowEdit();
    EXPECT_EQ(RE3_Wait_Screen::instance().geometry(), Screens::bounds(2));
    FUNCTIONS::ShowPrompt();
    // At the prompt window's offset within its display.
    EXPECT_EQ(RE3_Prompt2::instance().geometry().topLeft() - Screens::bounds(2).topLeft(),
        RE3_Prompt::instance().geometry().topLeft() - Screens::bounds(0).topLeft());
    EXPECT_TRUE(RE3_Prompt2::instance().isVisible());
}

} // namespace
