#pragma once
// A case that runs the whole program on the two-monitor X server: the
// monitors as the server started them, the window manager the case asks
// for, a fresh settings folder, and the monitors put back at its end
// whatever its outcome.
#include "../support/dualxserver.h"
#include "../support/skips.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace TwoMonitors {

template<class Base = ::testing::Test> class Case : public Base
{
protected:
    // Skipped (failed in CI) where the server or the tools cannot be had.
    // A derived SetUp goes on only when this one neither skipped nor failed.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            SKIP_UNLESS_CI("xdotool is not installed");
        DualXSupport::DualXServer *server = DualXSupport::DualXServer::instance();
        if (!server)
            SKIP_UNLESS_CI(DualXSupport::DualXServer::why().toStdString());
        m_server = server;
        // Whatever an earlier case left: each case starts from the server's own layout.
        ASSERT_EQ(server->restoreLayout(), QString());
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("DISPLAY", server->display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    bool ready() const { return !this->IsSkipped() && !this->HasFatalFailure(); }

    // Runs `program` as the window manager, none for an empty name; skipped
    // (failed in CI) where it cannot run.
    void useWindowManager(const QString &program, const QStringList &arguments = {})
    {
        if (program.isEmpty()) {
            m_server->stopWindowManager();
        } else if (const QString failed = m_server->startWindowManager(program, arguments);
                   !failed.isEmpty()) {
            SKIP_UNLESS_CI(failed.toStdString());
        }
    }

    // Runs i3, a tiling window manager, with a workspace on each monitor;
    // skipped (failed in CI) where it cannot run.
    void useI3()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("i3")).isEmpty())
            SKIP_UNLESS_CI("i3 is not installed");
        QFile config(m_config.filePath(QStringLiteral("i3.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("workspace 1 output DUMMY0\nworkspace 2 output DUMMY1\nfocus_follows_mouse no\n");
        config.close();
        useWindowManager(QStringLiteral("i3"), {QStringLiteral("-c"), config.fileName()});
    }

    // A case that failed in the prompt mode, or mirrored, leaves the next
    // one the monitors as they started.
    void TearDown() override
    {
        if (m_server) {
            EXPECT_EQ(m_server->restoreLayout(), QString());
        }
    }

    DualXSupport::DualXServer *m_server = nullptr;
    QTemporaryDir m_config;
};

} // namespace TwoMonitors
