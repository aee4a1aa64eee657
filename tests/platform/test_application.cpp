// The application object. The test programs' main has made its own
// QApplication already, and there can be only one; so this program runs itself
// again as a child, which builds an Application before main and reports what
// it saw.
#include "platform/application.h"
#include "platform/keystate.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr char childVariable[] = "CORVEL_APPLICATION_CHILD";

class ChildApp : public Application
{
public:
    using Application::Application;

    QWidget *window = nullptr;
    int eventsBeforeOpen = 0;
    bool opened = false;

protected:
    void Event_Open() override
    {
        opened = true;
        std::printf("open after %d events\n", eventsBeforeOpen);
        std::printf("version %d.%d.%d\n", majorVersion(), minorVersion(), bugVersion());
        std::printf("folder %s\n", qPrintable(applicationFolder()));
        // The key-state filter is the application's own.
        QTest::keyPress(window, Qt::Key_Space);
        std::printf("space down %d\n", int(Keyboard::isKeyDown(49)));
        QTest::keyRelease(window, Qt::Key_Space);
        std::printf("space down %d\n", int(Keyboard::isKeyDown(49)));
        // Quit from inside a modal loop ends it and the main loop.
        QTimer::singleShot(0, this, [this] { Quit(3); });
        QEventLoop modal;
        modal.exec();
        std::printf("modal loop ended\n");
    }
};

int argc = 1;
char name[] = "test_application";
char *argv[] = {name, nullptr};

int runChild()
{
    int code = 0;
    {
        ChildApp app(argc, argv);
        // Made before the loop starts, as the default window is, and an event
        // posted before it: Open still comes first.
        QWidget window;
        app.window = &window;
        QTimer::singleShot(0, &app, [&app] {
            if (!app.opened)
                ++app.eventsBeforeOpen;
        });
        QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
        code = app.exec();
        std::printf("exit %d\n", code);
    }
    std::fflush(stdout);
    std::exit(code);
}

// A loop that never takes up its termination signal, with the grace nobody
// set: the watchdog ends the process, and its forced-end action tells how long
// after the signal it ran.
int runStuckChild()
{
    using Clock = std::chrono::steady_clock;
    static std::atomic<Clock::rep> signalledAt {0};
    Application app(argc, argv);
    Application::setForcedEndAction([] {
        const Clock::time_point signalled {Clock::duration(signalledAt.load())};
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
        std::printf("forced end %lld ms after the signal\n", static_cast<long long>(after.count()));
        std::fflush(stdout);
    });
    QTimer::singleShot(0, &app, [] {
        signalledAt = Clock::now().time_since_epoch().count();
        ::kill(::getpid(), SIGTERM);
        // Stuck from here on, far beyond any grace the test tells apart.
        const QDeadlineTimer stuck(std::chrono::minutes(2));
        while (!stuck.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::printf("still running\n");
        std::fflush(stdout);
        std::_Exit(3);
    });
    app.exec();
    std::_Exit(4);
}

// Started under a file-size limit of 1 kB, with the limit's signal at its default (as a shell's
// ulimit -f leaves it): a write past the limit fails while the application lives, the program it
// starts gets the default, and the default is back once it has gone.
int runLimitedChild()
{
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    {
        Application app(argc, argv);
        char path[] = "/tmp/corvel-limit-XXXXXX";
        const int fd = ::mkstemp(path);
        ::unlink(path);
        const QByteArray bytes(4096, 'x');
        const ssize_t first = ::write(fd, bytes.constData(), size_t(bytes.size()));
        const ssize_t second = ::write(fd, bytes.constData(), size_t(bytes.size()));
        const int error = errno;
        ::close(fd);
        std::printf(
            "wrote %zd, then %zd (%s)\n", first, second, error == EFBIG ? "EFBIG" : std::strerror(error));
        QProcess started;
        started.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("grep SigIgn /proc/self/status")});
        started.waitForFinished(30000);
        const QByteArray ignored = started.readAllStandardOutput().mid(7).trimmed();
        std::printf("a program started ignores it: %d\n",
            int((ignored.toULongLong(nullptr, 16) >> (SIGXFSZ - 1)) & 1));
    }
    struct sigaction after = {};
    sigaction(SIGXFSZ, nullptr, &after);
    std::printf("afterwards by default: %d\n", int(after.sa_handler == SIG_DFL));
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs before main in the child only.
const int childCode = qEnvironmentVariableIsSet(childVariable)
    ? (qgetenv(childVariable) == "stuck"          ? runStuckChild()
            : qgetenv(childVariable) == "limited" ? runLimitedChild()
                                                  : runChild())
    : 0;

// Runs this program again as a child of the given kind and waits for its end.
QString runChildProcess(QProcess &child, const QString &kind)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), kind);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    EXPECT_TRUE(child.waitForFinished(90000));
    return QString::fromLocal8Bit(child.readAllStandardOutput());
}

} // namespace

TEST(Application, OpenComesFirstAndQuitEndsTheLoopWithItsCode)
{
    QProcess child;
    const QString output = runChildProcess(child, QStringLiteral("open"));
    SCOPED_TRACE(output.toStdString());

    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 3);
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    const QString expected = QStringLiteral("open after 0 events\n")
        % QStringLiteral("version %1.%2.%3\n")
              .arg(CORVEL_VERSION_MAJOR)
              .arg(CORVEL_VERSION_MINOR)
              .arg(CORVEL_VERSION_PATCH)
        % QStringLiteral("folder ") % folder % u'\n' % QStringLiteral("space down 1\nspace down 0\n")
        % QStringLiteral("modal loop ended\nexit 3\n");
    EXPECT_EQ(output, expected);
}

TEST(Application, FolderIsTheExecutablesAbsoluteFolder)
{
    const QString folder = Application::applicationFolder();
    EXPECT_TRUE(QDir::isAbsolutePath(folder));
    EXPECT_TRUE(
        QFileInfo::exists(folder + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    EXPECT_FALSE(folder.endsWith(u'/'));
}

// A termination request that the event loop never takes up ends the process
// after 3 s when nothing set another grace: not sooner, and not at a grace
// many times as long. The bounds leave a loaded machine seconds to wake the
// watchdog, yet tell 3 s from 30.
TEST(Application, UntakenTerminationSignalEndsTheProcessAfterTheDefaultGrace)
{
    QProcess child;
    const QString output = runChildProcess(child, QStringLiteral("stuck"));
    SCOPED_TRACE(output.toStdString());

    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(child.exitCode(), SIGTERM);
    const QRegularExpressionMatch ended
        = QRegularExpression(QStringLiteral("forced end (\\d+) ms after the signal")).match(output);
    ASSERT_TRUE(ended.hasMatch());
    const int afterMs = ended.captured(1).toInt();
    EXPECT_GE(afterMs, 3000);
    EXPECT_LT(afterMs, 10000);
}

// Started with a file-size limit, the program lives through a write that meets it: the write fails
// with EFBIG, which a save reports, instead of the limit's signal ending the process.
TEST(Application, AWritePastTheFileSizeLimitFailsAndTheProcessLivesOn)
{
    QProcess child;
    const QString output = runChildProcess(child, QStringLiteral("limited"));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(output,
        QStringLiteral(
            "wrote 1024, then -1 (EFBIG)\na program started ignores it: 0\nafterwards by default: 1\n"));
}
