// One display: no second display to prompt on, so dual-screen mode goes off
// for the run and the stand-by window never shows.

#include "../support/fakedisplaykit.h"
#include "platform/screens.h"
#include "windowstate.h"

using namespace VARS;

namespace {

[[maybe_unused]] ::testing::Environment *const g_layout
    = ::testing::AddGlobalTestEnvironment(new TestWindows::ScreenLayout(R"({"screens":[
    {"name":"A","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})"));

TEST(OneScreenTest, DualScreenModeGoesOffAndTheStandByWindowStaysHidden)
{
    TestWindows::reset();
    ASSERT_EQ(Screens::count(), 1);
    for (const QRect panel : {QRect(100, 100, 640, 480), QRect(3000, 100, 640, 480)}) {
        CV_DualScreen = true;
        CV_Screen1 = 5;
        CV_Screen2 = 5;
        RE3_UI::instance().setBounds(panel);
        FUNCTIONS::DetermineScreenPriority();
        EXPECT_EQ(CV_Screen1, 0);
        EXPECT_EQ(CV_Screen2, 0);
        EXPECT_FALSE(CV_DualScreen);
    }
    FUNCTIONS::ShowWaitingScreen(true);
    EXPECT_FALSE(RE3_Wait_Screen::instance().isVisible());
    TestWindows::reset();
}

} // namespace
