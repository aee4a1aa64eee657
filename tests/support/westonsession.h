#pragma once
// A Wayland session for tests: weston with its X server (XWayland), its
// outputs drawn as windows into an Xvfb of our own, where they can be
// photographed.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <sys/prctl.h>

namespace WestonSupport {

using namespace Qt::StringLiterals;

// Waits up to `ms` for the condition, checking every few milliseconds.
template<class Condition> bool waitFor(Condition condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

inline QString findProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

class WestonSession
{
public:
    ~WestonSession() { stop(); }

    // Starts Xvfb of the given size and weston in it with `outputs` outputs of
    // the given size each; empty when both are up, else what is missing.
    QString start(QSize xvfbSize, int outputs, QSize outputSize)
    {
        for (const QString &program : {u"Xvfb"_s, u"weston"_s, u"Xwayland"_s}) {
            if (findProgram(program).isEmpty())
                return program + u" is not installed"_s;
        }
        m_dir = std::make_unique<QTemporaryDir>();
        QFile::setPermissions(
            m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Xvfb names its display on the descriptor given, here its standard output.
        m_xvfb = std::make_unique<QProcess>();
        // Should the test process die without its exit handlers (a sanitizer's
        // abort), the servers go too, and load no later test.
        m_xvfb->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_xvfb->start(findProgram(u"Xvfb"_s),
            {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                u"%1x%2x24"_s.arg(xvfbSize.width()).arg(xvfbSize.height()), u"-nolisten"_s, u"tcp"_s});
        if (!m_xvfb->waitForReadyRead(20000))
            return u"Xvfb did not start"_s;
        m_xvfbDisplay = u":"_s + QString::fromLatin1(m_xvfb->readLine().trimmed());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_xvfbDisplay);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_dir->path());
        environment.remove(u"WAYLAND_DISPLAY"_s);
        m_weston = std::make_unique<QProcess>();
        m_weston->setProcessEnvironment(environment);
        m_weston->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_weston->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        const QString log = m_dir->filePath(u"weston.log"_s);
        m_weston->start(findProgram(u"weston"_s),
            {u"--backend=x11-backend.so"_s, u"--use-pixman"_s, u"--no-config"_s,
                u"--output-count=%1"_s.arg(outputs), u"--width=%1"_s.arg(outputSize.width()),
                u"--height=%1"_s.arg(outputSize.height()), u"--socket="_s + socket(), u"--xwayland"_s,
                u"--idle-time=0"_s, u"--log="_s + log});
        // Weston names the display of its X server in its log once it listens.
        static const QRegularExpression listening(u"xserver listening on display (:\\d+)"_s);
        const bool up = waitFor(
            [&] {
                QFile file(log);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                const auto match = listening.match(QString::fromUtf8(file.readAll()));
                if (match.hasMatch())
                    m_xwaylandDisplay = match.captured(1);
                return match.hasMatch() && QFile::exists(m_dir->filePath(socket()));
            },
            20000);
        return up ? QString() : u"weston did not start"_s;
    }

    void stop()
    {
        for (auto *process : {m_weston.get(), m_xvfb.get()}) {
            if (process) {
                process->terminate();
                process->waitForFinished(10000);
            }
        }
        m_weston.reset();
        m_xvfb.reset();
        m_dir.reset();
    }

    static QString socket() { return u"corvel-test"_s; }
    QString runtimeDir() const { return m_dir ? m_dir->path() : QString(); }
    QString xvfbDisplay() const { return m_xvfbDisplay; }
    QString xwaylandDisplay() const { return m_xwaylandDisplay; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_weston;
    QString m_xvfbDisplay;
    QString m_xwaylandDisplay;
};

// The session of the test process, started by the first test that asks. It
// lives until the process ends: the display kit keeps an X connection that it
// closes only at exit, and that must not find the server gone.
inline WestonSession &processSession()
{
    static auto *started = [] {
        auto *session = new WestonSession;
        // Registered before any X connection exists, so it runs after their closing.
        std::atexit([] { processSession().stop(); });
        return session;
    }();
    return *started;
}

// Starts the process's session, once, with `outputs` outputs of 1024 x 768
// side by side and points the program this process runs at it (at its X server,
// XWayland, as in a Wayland desktop), with its settings in `config`; empty
// when the session runs, else what is missing.
inline QString enterProcessSession(int outputs, const QTemporaryDir &config)
{
    WestonSession &session = processSession();
    // Started once for every test of the process: started again, it would
    // take the X server from under the connections that live until the end.
    static int started = 0;
    static QString missing;
    if (started == 0) {
        started = outputs;
        missing = session.start({1100, 800}, outputs, {1024, 768});
    }
    if (!missing.isEmpty())
        return missing;
    if (started != outputs)
        return u"the process's weston session has %1 outputs, not %2"_s.arg(started).arg(outputs);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session.runtimeDir()));
    qputenv("WAYLAND_DISPLAY", WestonSession::socket().toLatin1());
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("DISPLAY", session.xwaylandDisplay().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return {};
}

} // namespace WestonSupport
