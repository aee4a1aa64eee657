#pragma once
// A real X server with two monitors side by side (Xorg with the dummy video
// driver, started by dual-x-server.sh beside this file), for tests that run
// the whole program on two displays, with or without a window manager.

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/prctl.h>

namespace DualXSupport {

using namespace Qt::StringLiterals;

// An output of the server as xrandr reports it.
struct Output
{
    QString name;
    // Where it shows the screen; empty when it shows nothing.
    QRect area;
    // The name of the mode in force; empty when none.
    QString mode;
};

// True when the X server on `display` has a window manager that says so on
// its root window (_NET_SUPPORTING_WM_CHECK).
bool windowManagerRunning(const QByteArray &display);

// True once the window manager on `display` maps a window of its own client
// that asks to be mapped, within `deadline`. openbox says it runs before it
// takes map requests, and drops those that come in between: a window mapped
// then never shows. Asked again while no answer comes.
bool windowManagerMapsWindows(const QByteArray &display, std::chrono::milliseconds deadline);

// Removes what an ended window manager may leave on the root window of the
// X server on `display` to say that it runs and what it supports (xfwm4
// does): Qt would still ask it for the keys, and no one would answer.
void forgetWindowManager(const QByteArray &display);

// Puts `window` into a frame where it stands and moves the frame to (x, y) of
// the screen, as a window manager does that tells the window nothing of it
// (weston's, for a window dragged onto another output): the X server then has
// the window where Qt does not. Only with no window manager running. The
// frame lasts as long as the result; null when the window is not there.
std::shared_ptr<void> moveInFrame(const QByteArray &display, unsigned long window, int x, int y);

// Asks the window manager to move `window` to `to` of the screen, as a
// client does (a full-screen window onto the monitor holding `to`), and
// returns whether the X server reports the window, or the frame that holds
// it, standing outside `from` (its centre off it) within `deadline`. The
// reports wait for this connection to read them, so a window put back at
// once is still seen moved.
bool movedByWindowManager(const QByteArray &display, unsigned long window, QPoint to, const QRect &from,
    std::chrono::milliseconds deadline);

// A panel along the top of the screen, as GNOME's top bar stands on the
// primary display: a dock window at the screen's top-left corner, `width` by
// `height` pixels, which reserves that strip from the window manager
// (_NET_WM_STRUT_PARTIAL). The panel lasts as long as `connection`; `window`
// is its window, 0 when it could not be made.
struct TopPanel
{
    std::shared_ptr<void> connection;
    unsigned long window = 0;
};
TopPanel openTopPanel(const QByteArray &display, int width, int height);

// Whether `window`, or the frame that holds it, stands above `other`'s among
// the windows of the screen.
bool standsAbove(const QByteArray &display, unsigned long window, unsigned long other);

// Ends the programs that the session bus at `address` started for its
// clients (D-Bus activation names the bus to each in DBUS_STARTER_ADDRESS).
void endServicesStartedBy(const QString &address);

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
        // xfwm4 and KWin keep their settings through a session bus, and
        // without one xfwm4 never takes the screen.
        if (const QString bus = sessionBus(); !bus.isEmpty())
            environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus);
        m_windowManager->setProcessEnvironment(environment);
        m_windowManager->setStandardOutputFile(QProcess::nullDevice());
        m_windowManager->setStandardErrorFile(QProcess::nullDevice());
        m_windowManager->start(path, arguments);
        if (!m_windowManager->waitForStarted(10000))
            return program + u" did not start"_s;
        for (int i = 0; i < 200 && m_windowManager->state() == QProcess::Running; ++i) {
            if (windowManagerRunning(m_display))
                return windowManagerMapsWindows(m_display, std::chrono::seconds(20))
                    ? QString()
                    : program + u" maps no window"_s;
            m_windowManager->waitForFinished(100);
        }
        return program + u" did not take the screen"_s;
    }

    // The connected outputs, in xrandr's order; empty when xrandr failed.
    QList<Output> outputs() const
    {
        QList<Output> result;
        QString out;
        if (!xrandr({}, &out))
            return result;
        static const QRegularExpression head(
            u"^(\\S+) connected (?:primary )?(?:(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+))?"_s);
        static const QRegularExpression current(u"^\\s+(\\S+)\\s.*\\*"_s);
        for (const QString &line : out.split(u'\n')) {
            if (const auto match = head.match(line); match.hasMatch()) {
                Output output {match.captured(1), {}, {}};
                if (match.hasCaptured(2))
                    output.area = QRect(match.captured(4).toInt(), match.captured(5).toInt(),
                        match.captured(2).toInt(), match.captured(3).toInt());
                result.append(output);
            } else if (!line.startsWith(u' ')) {
                // The screen, or an output that is not connected: the modes
                // that follow are none of a connected output's.
                result.append(Output {});
            } else if (const auto mode = current.match(line); mode.hasMatch() && !result.isEmpty()) {
                result.last().mode = mode.captured(1);
            }
        }
        result.removeIf([](const Output &output) { return output.name.isEmpty(); });
        return result;
    }

    // Runs xrandr on the server; false when it failed. Its output into `out`.
    bool xrandr(const QStringList &arguments, QString *out = nullptr) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, QString::fromLatin1(m_display));
        process.setProcessEnvironment(environment);
        process.start(u"xrandr"_s, arguments);
        if (!process.waitForFinished(30000))
            return false;
        if (out)
            *out = QString::fromLocal8Bit(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Makes the second output show what the first shows (xrandr --same-as),
    // in the mode of that name when one is given (the top-left part of it
    // when the mode is smaller).
    bool mirror(const QString &mode = {}) const
    {
        QStringList arguments {u"--output"_s, u"DUMMY1"_s, u"--same-as"_s, u"DUMMY0"_s};
        if (!mode.isEmpty())
            arguments << u"--mode"_s << mode;
        return xrandr(arguments);
    }

    // Puts both monitors back as they started, whatever a test left (a mode
    // switch it never gave back, a mirror); empty when they are, else what
    // is wrong.
    QString restoreLayout() const
    {
        if (!xrandr(m_layout.split(u' ', Qt::SkipEmptyParts)))
            return u"xrandr could not put the monitors back"_s;
        const QList<Output> now = outputs();
        if (now.size() < 2 || now.at(0).area.topLeft() != QPoint(0, 0)
            || now.at(1).area.topLeft() != QPoint(now.at(0).area.width(), 0)
            || !m_layout.contains(u"--mode "_s + now.at(0).mode + u' ')
            || !m_layout.contains(u"--mode "_s + now.at(1).mode + u' '))
            return u"the monitors are not back as they started"_s;
        return {};
    }

    // A picture of the whole screen, as both monitors show it; null when it
    // could not be taken.
    QImage rootPicture() const
    {
        QProcess import;
        import.start(u"import"_s,
            {u"-display"_s, QString::fromLatin1(m_display), u"-window"_s, u"root"_s, u"png:-"_s});
        if (!import.waitForFinished(30000))
            return {};
        return QImage::fromData(import.readAllStandardOutput(), "PNG");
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
            else if (line.startsWith("DUAL_LAYOUT="))
                m_layout = QString::fromLatin1(line.mid(12));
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

    // The address of a session bus of the server's own, started on first use;
    // empty when none could be started.
    QString sessionBus()
    {
        if (m_bus)
            return m_busAddress;
        m_bus = std::make_unique<QProcess>();
        m_bus->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // The services it starts for the window manager (KWin's kglobalaccel)
        // are programs of this server: without it they abort, and KWin waits
        // for them before it takes the screen.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, QString::fromLatin1(m_display));
        m_bus->setProcessEnvironment(environment);
        m_bus->start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (m_bus->waitForStarted(10000)) {
            QByteArray line;
            while (!line.contains('\n') && m_bus->waitForReadyRead(10000))
                line += m_bus->readAllStandardOutput();
            m_busAddress = QString::fromUtf8(line).trimmed();
        }
        return m_busAddress;
    }

    void stop()
    {
        stopWindowManager();
        if (m_bus) {
            // The services it started outlive it: kglobalaccel stays, idle,
            // with its bus and its X server gone.
            endServicesStartedBy(m_busAddress);
            m_bus->terminate();
            m_bus->waitForFinished(10000);
            m_bus.reset();
        }
        if (m_script) {
            m_script->terminate();
            m_script->waitForFinished(20000);
            m_script.reset();
        }
    }

    std::unique_ptr<QProcess> m_script;
    QByteArray m_display;
    // The xrandr arguments of the layout the server started with.
    QString m_layout;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_bus;
    QString m_busAddress;
};

} // namespace DualXSupport
