#pragma once

#include <QApplication>
#include <QEvent>
#include <QString>

// The application object. The program's own application class derives from it
// and overrides Event_Open, which runs as the first event of the event loop.
// It also installs the application-wide key-state filter (KeyState).
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    // Ends the event loop (and any modal loop inside it) with this exit code.
    static void Quit(int code);

    // The program's version, from the build's project version.
    static int majorVersion() { return CORVEL_VERSION_MAJOR; }
    static int minorVersion() { return CORVEL_VERSION_MINOR; }
    static int bugVersion() { return CORVEL_VERSION_PATCH; }

    // The folder of the program's executable, as an absolute POSIX path.
    static QString applicationFolder();

protected:
    // The application's Open event: the first event the event loop delivers.
    virtual void Event_Open() { }

    bool event(QEvent *event) override;

private:
    static QEvent::Type openEventType();
};
