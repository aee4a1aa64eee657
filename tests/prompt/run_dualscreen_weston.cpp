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

} // namespace
