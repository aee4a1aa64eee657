// Two outputs mirroring each other, as `xrandr --output B --same-as A` leaves
// them: Qt lists two screens with the same bounds, but they are one display.
// Dual-screen mode is off for the run, as with no second display, and the
// stand-by window never covers the operator's windows.

#include "platform/screens.h"
#include "windowstate.h"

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
    TestWindows::expectAssignments(
        {
            {{100, 100, 640, 480}, 0, 0}, // on the display
            {{5000, 5000, 640, 480}, 0, 0}, // on no display
        },
        false);
}

TEST_F(MirroredScreensTest, EditorAndPromptStandAloneInTheModeOfTheDisplay)
{
    FakeDisplayKit kit;
    kit.addDisplay(1024, 768);
    kit.addDisplay(1024, 768);
    TestWindows::expectAloneOnTheMirroredDisplay(kit, 0, 1);
}

} // namespace
