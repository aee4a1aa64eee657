// Three displays: the main one, one to its left and one to its right. Screen
// assignment with more than two displays, the second prompt window on a
// display left of the operator's, and the editor fitted into a display at
// negative coordinates.

#include "../support/fakedisplaykit.h"
#include "editor/editorfunctions.h"
#include "platform/screens.h"
#include "windowstate.h"

using namespace VARS;

namespace {

[[maybe_unused]] ::testing::Environment *const g_layout
    = ::testing::AddGlobalTestEnvironment(new TestWindows::ScreenLayout(R"({"screens":[
    {"name":"A","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
    {"name":"L","x":-800,"y":0,"width":800,"height":600,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
    {"name":"R","x":1024,"y":0,"width":1280,"height":1024,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})"));

using ThreeScreensTest = TestWindows::Fixture;

TEST_F(ThreeScreensTest, TheLayoutIsInPlace)
{
    ASSERT_EQ(Screens::count(), 3);
    EXPECT_EQ(Screens::bounds(0), QRect(0, 0, 1024, 768));
    EXPECT_EQ(Screens::bounds(1), QRect(-800, 0, 800, 600));
    EXPECT_EQ(Screens::bounds(2), QRect(1024, 0, 1280, 1024));
}

TEST_F(ThreeScreensTest, LastDisplaysWinTheAssignment)
{
    TestWindows::expectAssignments({
        {{100, 100, 640, 480}, 0, 2},
        {{-700, 50, 640, 480}, 1, 2},
        {{1200, 100, 640, 480}, 2, 1},
    });
}

TEST_F(ThreeScreensTest, OperatorDisplayTheKitDoesNotKnowTakesTheKitsFirst)
{
    FakeDisplayKit kit;
    kit.addDisplay(1024, 768);
    kit.addDisplay(800, 600);
    RE3_UI::instance().setBounds(1200, 100, 640, 480);
    FUNCTIONS::DetermineScreenPriority();
    EXPECT_EQ(CV_Screen1, 2);
    EXPECT_EQ(CV_Display, kit.displays[0]);
    ASSERT_NE(CV_OriginalResolution, nullptr);
    EXPECT_EQ(CV_OriginalResolution->width, 1024);
}

TEST_F(ThreeScreensTest, SecondWindowGoesToTheDisplayOnTheLeft)
{
    CV_Screen1 = 0;
    CV_Screen2 = 1;
    FUNCTIONS::ShowEdit();
    // The operator drags the editor into the corner; the prompt window follows.
    RE3_Edit::instance().setBounds(0, 0, 750, 400);
    ASSERT_EQ(RE3_Prompt::instance().geometry(), QRect(0, 0, 750, 400));
    FUNCTIONS::ShowPrompt();
    EXPECT_EQ(RE3_Prompt2::instance().geometry(), QRect(-800, 0, 750, 400));
    EXPECT_FALSE(RE3_Prompt2::instance().isFullScreen());

    // Full screen: screen 1's size at screen 2's corner, then full screen there.
    CV_FullScreen = true;
    FUNCTIONS::ShowEdit();
    FUNCTIONS::ShowPrompt();
    EXPECT_TRUE(RE3_Prompt2::instance().isFullScreen());
    EXPECT_EQ(RE3_Prompt2::instance().geometry(), QRect(-800, 0, 800, 600));
}

TEST_F(ThreeScreensTest, EditorIsFittedIntoADisplayLeftOfTheMainOne)
{
    CV_Screen1 = 1;
    CV_EditWinX = -700;
    CV_EditWinY = 50;
    CV_EditWinW = 900;
    CV_EditWinH = 500;
    FUNCTIONS::ShowEdit();
    EXPECT_EQ(RE3_Edit::instance().geometry(), QRect(-700, 50, 700, 500));
}

} // namespace
