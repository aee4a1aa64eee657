#include "platform/application.h"

#include "platform/keystate.h"

#include <QDir>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// The signal handler only writes a byte here; the event loop reads it.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

constexpr int TerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The handlers that were in place before ours, given back at the end.
struct sigaction previousHandlers[std::size(TerminationSignals)];

const char PlatformVariable[] = "QT_QPA_PLATFORM";

// In a Wayland session the program runs through the session's X server
// (XWayland) unless the user names a platform: Wayland lets no program place
// its windows, and the screen assignment, the windowed editor's place, the
// second prompt window's place and display modes all rest on that. Wayland
// itself stays the fallback where no X server runs. True when it chose.
bool preferX11InWaylandSession()
{
    if (!qEnvironmentVariableIsEmpty(PlatformVariable))
        return false;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland")
        return false;
    qputenv(PlatformVariable, "xcb;wayland");
    return true;
}

// Set while the application object is made, so the choice is in place before Qt reads it.
bool choseX11 = false;

int &choosingPlatform(int &argc)
{
    choseX11 = preferX11InWaylandSession();
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(choosingPlatform(argc), argv)
{
    // Programs started from here (the browser that Help opens) choose for themselves.
    if (choseX11)
        qunsetenv(PlatformVariable);
    setQuitOnLastWindowClosed(false);
    KeyState::instance();
    watchTerminationSignals();
    // Posted before anything else exists and ahead of ordinary events, so that
    // Open is the first event the loop delivers once it starts.
    postEvent(this, new QEvent(openEventType()), Qt::HighEventPriority);
}

Application::~Application()
{
    if (!m_signalNotifier)
        return;
    for (std::size_t i = 0; i < std::size(TerminationSignals); ++i)
        sigaction(TerminationSignals[i], &previousHandlers[i], nullptr);
    delete m_signalNotifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void Application::watchTerminationSignals()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) { }
        Event_Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(TerminationSignals); ++i)
        sigaction(TerminationSignals[i], &action, &previousHandlers[i]);
}

void Application::Quit(int code)
{
    exit(code);
}

QString Application::applicationFolder()
{
    return QDir(applicationDirPath()).absolutePath();
}

bool Application::event(QEvent *event)
{
    if (event->type() == openEventType()) {
        Event_Open();
        return true;
    }
    return QApplication::event(event);
}

QEvent::Type Application::openEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}
