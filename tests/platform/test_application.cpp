// The application object. The test programs' main has made its own
// QApplication already, and there can be only one; so this program runs itself
// again as a child, which builds an Application before main and reports what
// it saw.
#include "platform/application.h"
#include "platform/keystate.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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

int runChild()
{
    static int argc = 1;
    static char name[] = "test_application";
    static char *argv[] = {name, nullptr};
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

// Runs before main in the child only.
const int childCode = qEnvironmentVariableIsSet(childVariable) ? runChild() : 0;

} // namespace

TEST(Application, OpenComesFirstAndQuitEndsTheLoopWithItsCode)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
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
