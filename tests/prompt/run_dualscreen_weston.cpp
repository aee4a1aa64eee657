// Dual-screen mode in a Wayland session with two outputs (weston), the program
// running through XWayland: the editor and the main prompt have the keys on
// the control panel's output, the stand-by window and the second prompt
// window stand full screen on the other one.
#include "../support/skips.h"
#include "../support/westonsession.h"
#include "dualscreenroad.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class DualScreenUnderWeston : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            SKIP_UNLESS_CI("xdotool is not installed");
        ASSERT_TRUE(m_config.isValid());
        if (const QString missing = WestonSupport::enterProcessSession(2, m_config); !missing.isEmpty())
            SKIP_UNLESS_CI(missing.toStdString());
    }

    QTemporaryDir m_config;
};

TEST_F(DualScreenUnderWeston, OperatorHasTheKeysAndEachWindowItsOutput)
{
    DualScreenRoad::runProgram(0, true);
}

// The window manager drops the talent's window from full screen, as a
// desktop's own switch or a pager may, and puts it across both outputs: it is
// held full screen on its output again, and the operator keeps the keys.
// (Weston 10 now and then fails when a window at an output's corner that it
// took out of full screen is mapped anew and asks again, as the operator's
// would be: that case is left to the road's own checks.)
TEST_F(DualScreenUnderWeston, TalentsWindowDroppedFromFullScreenComesBackOnItsOutput)
{
    DualScreenRoad::runProgram(
        0, true, false, [](QWidget &operatorWindow, QWidget &talentWindow, const char *when) {
            ASSERT_TRUE(XvfbSupport::takeOutOfFullScreen(talentWindow.winId()))
                << when << ": weston did not take " << DualScreenRoad::describe(&talentWindow)
                << " out of full screen";
            DualScreenRoad::expectDisplays(operatorWindow, talentWindow, 0, 1, true, when);
        });
}

// With automatic resolution on, the operator's output is switched through
// XWayland, where only the program sees the new mode: every window keeps the
// output's size and stands on its own output.
TEST_F(DualScreenUnderWeston, AutomaticResolutionKeepsEachOutputsSize)
{
    DualScreenRoad::runProgram(0, true, true);
}

} // namespace
