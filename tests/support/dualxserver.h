#pragma once
// A real X server with two monitors side by side (Xorg with the dummy video
// driver, started by dual-x-server.sh beside this file), for tests that run
// the whole program on two displays, with or without a window manager.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/prctl.h>

namespace DualXSupport {

using namespace Qt::StringLiterals;

// True when the X server on `display` has a window manager that says so on
// its root window (_NET_SUPPORTING_WM_CHECK).
bool windowManagerRunning(const QByteArray &display);

// Removes what an ended window manager may leave on the root window of the
// X server on `display` to say that it runs and what it supports (xfwm4
// does): Qt would still ask it for the keys, and no one would answer.
void forgetWindowManager(const QByteArray &display);

class DualXServer
{
public:
    // The process's server, started on first use; it lives until the process
    // ends (the display kit keeps an X connection that it closes only at exit).
    // Nil when it could not start: why() says what was missing.
    static DualXServer *instance()
    {
        static DualXServer *server = [] {
            auto *started = new DualXServer;
            if (!started->start())
                return started;
            // Registered before any X connection exists, so it runs after their closing.
            std::atexit([] { instance()->stop(); });
            return started;
        }();
        return server->m_script ? server : nullptr;
    }

    // Why the server of this process did not start; empty when it did.
    static QString why()
    {
        instance();
        return failure();
    }

    QByteArray display() const { return m_display; }

    // Starts a window manager (openbox, xfwm4) on the server and waits until it
    // manages the screen; empty when it does, else what went wrong. It runs
    // until stopWindowManager or the end of the process.
    QString startWindowManager(const QString &program, const QStringList &arguments = {})
    {
        stopWindowManager();
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return program + u" is not installed"_s;
        m_windowManager = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, QString::fromLatin1(m_display));
        m_windowManager->setProcessEnvironment(environment);
        m_windowManager->setStandardOutputFile(QProcess::nullDevice());
        m_windowManager->setStandardErrorFile(QProcess::nullDevice());
        m_windowManager->start(path, arguments);
        if (!m_windowManager->waitForStarted(10000))
            return program + u" did not start"_s;
        for (int i = 0; i < 200 && m_windowManager->state() == QProcess::Running; ++i) {
            if (windowManagerRunning(m_display))
                return {};
            m_windowManager->waitForFinished(100);
        }
        return program + u" did not take the screen"_s;
    }

    void stopWindowManager()
    {
        if (!m_windowManager)
            return;
        m_windowManager->terminate();
        if (!m_windowManager->waitForFinished(10000))
            m_windowManager->kill();
        m_windowManager->waitForFinished(10000);
        m_windowManager.reset();
        forgetWindowManager(m_display);
    }

private:
    static QString &failure()
    {
        static QString text;
        return text;
    }

    bool start()
    {
        m_script = std::make_unique<QProcess>();
        // Should this process die without its exit handlers, the script ends
        // and takes the server with it.
        m_script->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_script->start(u"bash"_s, {QStringLiteral(CORVEL_TEST_SUPPORT_DIR "/dual-x-server.sh")});
        QByteArray out;
        while (!out.contains("DUAL_DIR=") && m_script->waitForReadyRead(60000))
            out += m_script->readAllStandardOutput();
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith("DUAL_DISPLAY="))
                m_display = line.mid(13);
        }
        if (m_display.isEmpty()) {
            m_script->waitForFinished(10000);
            failure() = QString::fromLocal8Bit(m_script->readAllStandardError()).trimmed();
            if (failure().isEmpty())
                failure() = u"the two-monitor X server did not start"_s;
            m_script.reset();
            return false;
        }
        return true;
    }

    void stop()
    {
        stopWindowManager();
        if (m_script) {
            m_script->terminate();
            m_script->waitForFinished(20000);
            m_script.reset();
        }
    }

    std::unique_ptr<QProcess> m_script;
    QByteArray m_display;
    std::unique_ptr<QProcess> m_windowManager;
};

} // namespace DualXSupport
