// Dual-screen mode on a real X server with two monitors side by side, under
// openbox, under xfwm4 and with no window manager at all: the editor and the
// main prompt have the keys on the control panel's display, the stand-by
// window and the second prompt window stand full screen on the other one.
#include "../support/dualxserver.h"
#include "../support/skips.h"
#include "dualscreenroad.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using DualXSupport::DualXServer;

struct Desktop
{
    const char *name;
    // The window manager's program; empty for none.
    QString windowManager;
    // The display the control panel stands on at Start.
    int panelDisplay;
    // Whether the operator's display switches to the prompt mode while editing.
    bool autoResolution = false;
};

void PrintTo(const Desktop &desktop, std::ostream *out)
{
    *out << desktop.name;
}

class DualScreenOnTwoMonitors : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            SKIP_UNLESS_CI("xdotool is not installed");
        DualXServer *server = DualXServer::instance();
        if (!server)
            SKIP_UNLESS_CI(DualXServer::why().toStdString());
        const QString windowManager = GetParam().windowManager;
        if (windowManager.isEmpty())
            server->stopWindowManager();
        else if (const QString failed = server->startWindowManager(windowManager); !failed.isEmpty())
            SKIP_UNLESS_CI(failed.toStdString());
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("DISPLAY", server->display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    QTemporaryDir m_config;
};

TEST_P(DualScreenOnTwoMonitors, OperatorHasTheKeysAndEachWindowItsDisplay)
{
    DualScreenRoad::runProgram(
        GetParam().panelDisplay, !GetParam().windowManager.isEmpty(), GetParam().autoResolution);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DualScreenOnTwoMonitors,
    ::testing::Values(Desktop {"openbox", u"openbox"_s, 0},
        Desktop {"openboxPanelOnTheRight", u"openbox"_s, 1}, Desktop {"xfwm4", u"xfwm4"_s, 0},
        Desktop {"xfwm4PanelOnTheRight", u"xfwm4"_s, 1}, Desktop {"noWindowManager", QString(), 0},
        Desktop {"openboxAutoResolution", u"openbox"_s, 0, true},
        Desktop {"xfwm4AutoResolutionPanelOnTheRight", u"xfwm4"_s, 1, true},
        Desktop {"noWindowManagerAutoResolution", QString(), 0, true}),
    [](const ::testing::TestParamInfo<Desktop> &info) { return std::string(info.param.name); });

} // namespace
