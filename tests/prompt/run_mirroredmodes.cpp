// Two outputs mirroring each other at different modes, as `xrandr --output B
// --same-as A` leaves a 1280 x 1024 output beside a 1920 x 1080 one: Qt lists
// the smaller screen inside the larger one's bounds. They are one
// display, the larger screen's: dual-screen mode is off for the run, the
// editor and prompt stand on the whole display, the mode switch is the
// larger output's (the kit switches its mirror with it), and no window of
// the talent's covers the operator's.

#include "platform/screens.h"
#include "windowstate.h"

namespace {

[[maybe_unused]] ::testing::Environment *const g_layout
    = ::testing::AddGlobalTestEnvironment(new TestWindows::ScreenLayout(R"({"screens":[
    {"name":"L","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
    {"name":"S","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})"));

using MirroredModesTest = TestWindows::Fixture;

// The offscreen platform lists the larger screen first, as the main one.
constexpr int Large = 0;
constexpr int Small = 1;

TEST_F(MirroredModesTest, TheLargerScreenStandsForTheDisplay)
{
    ASSERT_EQ(Screens::count(), 2);
    ASSERT_EQ(Screens::bounds(Large), QRect(0, 0, 1920, 1080));
    ASSERT_EQ(Screens::bounds(Small), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(Screens::displayOf(Small), Large);
    EXPECT_EQ(Screens::displayOf(Large), Large);
}

TEST_F(MirroredModesTest, DualScreenModeIsOffForTheRun)
{
    TestWindows::expectAssignments(
        {
            {{100, 100, 640, 480}, Large, Large}, // on both outputs
            {{1400, 500, 400, 300}, Large, Large}, // on the larger output alone
            {{5000, 5000, 640, 480}, Large, Large}, // on no display
        },
        false);
}

TEST_F(MirroredModesTest, EditorAndPromptCoverTheDisplayInItsMode)
{
    FakeDisplayKit kit;
    std::vector<DisplayMode> modes = FakeDisplayKit::usualModes();
    modes.push_back({1920, 1080, 32, 60, 8});
    kit.displays.push_back(std::make_shared<FakeDisplay>(modes, int(modes.size()) - 1));
    kit.addDisplay(1280, 1024);
    TestWindows::expectAloneOnTheMirroredDisplay(kit, Large, Small);
}

} // namespace
