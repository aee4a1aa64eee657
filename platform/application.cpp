#include "platform/application.h"

#include "platform/keystate.h"

#include <QDir>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The signal handler only writes a byte to each pipe: the watchdog's first,
// then the event loop's, so the watchdog always hears of a signal before the
// loop can report it taken up.
int signalPipe[2] = {-1, -1};
int watchdogPipe[2] = {-1, -1};

// What else the watchdog reads besides signal numbers.
constexpr char TakenUp = 0;
constexpr char StopWatching = char(0x7f);

void onTerminationSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] ssize_t written = ::write(watchdogPipe[1], &byte, 1);
    written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

// A write beyond the file-size limit the program was started with (ulimit -f) raises SIGXFSZ, whose
// default ends the process. Caught by a handler that does nothing, the write fails with EFBIG instead,
// which the save reports; caught rather than ignored, so that programs started from here get the
// default back.
void onFileSizeLimit(int) { }
struct sigaction previousFileSizeHandler;
bool fileSizeLimitCaught = false;

void catchFileSizeLimit()
{
    struct sigaction current = {};
    // A signal ignored already fails the write as well; a handler of someone else's stays.
    if (fileSizeLimitCaught || sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action = {};
    action.sa_handler = onFileSizeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    fileSizeLimitCaught = sigaction(SIGXFSZ, &action, &previousFileSizeHandler) == 0;
}

void releaseFileSizeLimit()
{
    if (fileSizeLimitCaught)
        sigaction(SIGXFSZ, &previousFileSizeHandler, nullptr);
    fileSizeLimitCaught = false;
}

constexpr int TerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The handlers that were in place before ours, given back at the end.
struct sigaction previousHandlers[std::size(TerminationSignals)];

std::atomic<long long> graceMilliseconds {3000};
// The forced-end action as the watchdog finds it.
std::mutex forcedEndMutex;
std::function<void()> forcedEndAction;
// How long the forced-end action may take before the process goes without it.
constexpr auto ForcedEndActionTime = std::chrono::seconds(2);

// Ends the process as the signal's own default would, after the forced-end
// action. The action runs on a thread of its own, so that an action that
// hangs (a display server that does not answer) cannot keep the process alive.
[[noreturn]] void forceEnd(int signal)
{
    std::function<void()> action;
    {
        const std::lock_guard lock(forcedEndMutex);
        action = forcedEndAction;
    }
    if (action) {
        std::packaged_task<void()> task([action] {
            try {
                action();
            } catch (...) { }
        });
        std::future<void> done = task.get_future();
        std::thread(std::move(task)).detach();
        done.wait_for(ForcedEndActionTime);
    }
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// The watchdog thread: waits for signals, for the loop taking one up, or for
// the end of the run.
void watch(int fd)
{
    using Clock = std::chrono::steady_clock;
    int received = 0;
    bool takenUp = false;
    Clock::time_point deadline;
    int last = SIGTERM;
    for (;;) {
        int timeout = -1;
        if (received == 1 && !takenUp) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                forceEnd(last);
            timeout = int(std::min<long long>(left.count(), 60'000));
        }
        pollfd request {fd, POLLIN, 0};
        const int ready = ::poll(&request, 1, timeout);
        if (ready <= 0)
            continue; // a timeout or an interruption: the deadline is checked above
        char bytes[16];
        const ssize_t count = ::read(fd, bytes, sizeof bytes);
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] == StopWatching)
                return;
            if (bytes[i] == TakenUp) {
                takenUp = true;
                continue;
            }
            last = bytes[i];
            if (++received >= 2)
                forceEnd(last);
            deadline = Clock::now() + std::chrono::milliseconds(graceMilliseconds.load());
        }
    }
}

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

// What is settled before Qt starts: the platform, and the file-size limit's signal, as Qt's own
// start may already write files (font caches).
int &beforeQt(int &argc)
{
    choseX11 = preferX11InWaylandSession();
    catchFileSizeLimit();
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(beforeQt(argc), argv)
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
    releaseFileSizeLimit();
    if (!m_signalNotifier)
        return;
    for (std::size_t i = 0; i < std::size(TerminationSignals); ++i)
        sigaction(TerminationSignals[i], &previousHandlers[i], nullptr);
    delete m_signalNotifier;
    [[maybe_unused]] const ssize_t written = ::write(watchdogPipe[1], &StopWatching, 1);
    m_watchdog.join();
    for (int *pipe : {signalPipe, watchdogPipe}) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        pipe[0] = pipe[1] = -1;
    }
}

void Application::watchTerminationSignals()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    if (::pipe2(watchdogPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    m_watchdog = std::thread(watch, watchdogPipe[0]);
    m_signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) { }
        [[maybe_unused]] const ssize_t written = ::write(watchdogPipe[1], &TakenUp, 1);
        Event_Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(TerminationSignals); ++i)
        sigaction(TerminationSignals[i], &action, &previousHandlers[i]);
}

void Application::setTerminationGrace(std::chrono::milliseconds grace)
{
    graceMilliseconds = grace.count();
}

void Application::setForcedEndAction(std::function<void()> action)
{
    const std::lock_guard lock(forcedEndMutex);
    forcedEndAction = std::move(action);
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
