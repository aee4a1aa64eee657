#pragma once
// A private X server for programs that run the whole application on a real
// X display and drive it with xdotool.

#include "core/startup.h"
#include "programrun.h"
#include "skips.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace XvfbSupport {

using namespace Qt::StringLiterals;

// An Xvfb of our own, on the first free display it picks itself. It lives until
// the process ends: the display kit keeps an X connection that it closes only
// at exit, and that must not find the server gone.
class XServer
{
public:
    // The process's server, started on first use; nil when Xvfb is not
    // installed or did not come up.
    static XServer *instance()
    {
        static XServer *server = [] {
            auto *started = new XServer;
            if (!started->start()) {
                delete started;
                return static_cast<XServer *>(nullptr);
            }
            // Registered before any X connection exists, so it runs after their closing.
            std::atexit([] { instance()->stop(); });
            return started;
        }();
        return server;
    }

    QByteArray display() const { return m_display; }

private:
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (program.isEmpty())
            return false;
        const QByteArray path = QFile::encodeName(program);
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const QByteArray fd = QByteArray::number(fds[1]);
        m_pid = fork();
        if (m_pid == 0) {
            // Should this process die without its exit handlers, the server goes too.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            execl(path.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24",
                "-nolisten", "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        if (m_pid < 0) {
            ::close(fds[0]);
            return false;
        }
        // Xvfb writes its display number once it accepts clients.
        QByteArray number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.isEmpty()) {
            stop();
            return false;
        }
        m_display = ":" + number;
        return true;
    }

    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    QByteArray m_display;
};

// Runs xdotool with these arguments on our display; false when it failed.
inline bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

// Waits up to `ms` for the condition while the program runs.
// Generous bounds: the sanitizer build on a loaded machine draws frames slowly;
// a passing wait returns as soon as its condition holds.
inline bool waitFor(const std::function<bool()> &condition, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Counts the events of the given types that reach the application, whichever
// object they are for.
class ReceivedEvents : public QObject
{
public:
    explicit ReceivedEvents(std::initializer_list<QEvent::Type> types)
        : m_types(types)
    {
        qApp->installEventFilter(this);
    }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_types.contains(event->type()))
            ++m_count;
        return false;
    }

private:
    QList<QEvent::Type> m_types;
    int m_count = 0;
};

// Sends input through the X server with xdotool and waits until the program
// has taken it: an event of one of `types` has reached it and been handled in
// full (the wait looks between dispatches), then what that posted is handled
// too. False when xdotool failed or the event did not come in time.
inline bool sendInput(const QStringList &arguments, std::initializer_list<QEvent::Type> types)
{
    const ReceivedEvents received(types);
    if (!xdotool(arguments))
        return false;
    if (!waitFor([&] { return received.count() > 0; }))
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

// Types one key through the X server and lets the program handle it. A key
// taken as a shortcut reaches the program as its override request only.
inline void typeKey(const QString &keysym)
{
    ASSERT_TRUE(sendInput({u"key"_s, keysym}, {QEvent::KeyPress, QEvent::ShortcutOverride}))
        << "the key never reached the program: " << keysym.toStdString();
}

// Turns the wheel one notch over the prompt window: button 5 is down (toward the user), 4 up.
inline void turnWheel(int button)
{
    ASSERT_TRUE(
        sendInput({u"mousemove"_s, u"600"_s, u"500"_s, u"click"_s, QString::number(button)}, {QEvent::Wheel}))
        << "the wheel never reached the program";
}

// Clicks through the X server at a point of a widget (button 1 left, 3 right);
// returns once the program has handled the button's release.
inline void clickAt(QWidget *widget, QPoint local, int button = 1)
{
    const QPoint at = widget->mapToGlobal(local);
    ASSERT_TRUE(sendInput({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s,
                              QString::number(button)},
        {QEvent::MouseButtonRelease}))
        << "the click never reached the program";
}

inline void click(QWidget *widget, int button = 1)
{
    clickAt(widget, widget->rect().center(), button);
}

// Sends the window the request a window manager sends for its close box
// (WM_DELETE_WINDOW); Xvfb has no window manager to do it.
bool sendCloseRequest(WId window);

// Asks the window to close as its close box does, and waits until the program
// has taken the request.
inline bool requestClose(WId window)
{
    const ReceivedEvents received({QEvent::Close});
    return sendCloseRequest(window) && waitFor([&] { return received.count() > 0; });
}

// A window of another X client, as a native dialog or another program has,
// shown and mapped; its id, 0 when the server could not be reached.
WId showForeignWindow();
void closeForeignWindow(WId window);

class ForeignWindow
{
public:
    ForeignWindow() = default;
    ~ForeignWindow() { closeForeignWindow(m_window); }
    ForeignWindow(const ForeignWindow &) = delete;
    ForeignWindow &operator=(const ForeignWindow &) = delete;

    WId id() const { return m_window; }

private:
    WId m_window = showForeignWindow();
};

// The window's Motif hints (flags, functions, decorations, input mode,
// status), as a window manager reads them; empty when it has none.
QList<unsigned long> motifHints(WId window);

// True when the X server stacks top-level window `upper` above `lower`.
bool stacksAbove(WId upper, WId lower);
// The window that has the X server's keyboard focus.
WId inputFocus();
// The key code by which the X server's keyboard gives this keysym (named as
// xdotool names it), 0 for none.
int keycodeOf(const char *keysym);
// The X server's XKB name of the key with this key code ("DOWN", "I0D"), empty for none.
QByteArray keyNameOf(int keycode);
// The symbol the key with this key code gives with no modifier held, 0 for none.
quint32 keysymOf(int keycode);
// True while a window manager runs on the display (it names its check window
// on the root, and that window names itself).
bool windowManagerRunning();
// Where the X server shows `window`: its rectangle in root coordinates,
// whatever frame a window manager put round it; empty when it is unknown.
QRect rootGeometry(WId window);
// Moves `window` to `at` of the screen as another client may where no window
// manager redirects it: the X server moves it, and tells its owner.
bool moveWindow(WId window, QPoint at);
// Whether the X server shows `window` (mapped, with every ancestor mapped).
bool viewable(WId window);
// The window that `window` is the transient of (WM_TRANSIENT_FOR); 0 for none.
WId transientFor(WId window);
// What the X server shows in `area` of the root window, as a display shows
// it (Format_RGB32); null when it cannot be read.
QImage rootImage(const QRect &area);
// Whether a window manager may hand `window` the keys: its WM_HINTS leave
// input on, or its WM_PROTOCOLS offer WM_TAKE_FOCUS.
bool mayBeGivenTheKeys(WId window);
// Whether `window`'s _NET_WM_STATE, as the window manager keeps it, says full screen.
bool heldFullScreen(WId window);
// The area the window manager leaves to ordinary windows, as it says on the
// root window (_NET_WORKAREA); empty when it says nothing.
QRect workArea();
// Asks the window manager to take `window` out of full screen (a
// _NET_WM_STATE remove, as a pager sends it) and waits up to `ms` until it has
// written the window's new state; false when it wrote none in that time.
bool takeOutOfFullScreen(WId window, int ms = 30000);
// A text property of `window` as the server holds it (_NET_WM_NAME in UTF-8,
// WM_NAME in Latin-1); empty when it has none.
std::string textProperty(WId window, const char *name);

// The whole program on the private X server, with a fresh settings folder.
class ProgramUnderXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            SKIP_UNLESS_CI("xdotool is not installed");
        const XServer *server = XServer::instance();
        if (!server)
            SKIP_UNLESS_CI("Xvfb is not installed or did not start");
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("DISPLAY", server->display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    // Runs the program; `scenario` runs once its control panel is shown, and must end it.
    int runProgram(std::function<void()> scenario) { return ProgramRun::run(scenario); }

    QTemporaryDir m_config;
};

} // namespace XvfbSupport
