#pragma once

#include <QApplication>
#include <QEvent>
#include <QString>

#include <chrono>
#include <functional>
#include <thread>

class QSocketNotifier;

// The application object. The program's own application class derives from it
// and overrides Event_Open, which runs as the first event of the event loop.
// It also installs the application-wide key-state filter (KeyState).
//
// The program ends only through Quit: closing the last visible window (a
// message box at start-up, a dialog) does not end it. A termination request
// from outside (SIGINT, SIGTERM, SIGHUP) reaches Event_Terminate on the event
// loop, whose default quits with 0. A loop that is stuck cannot take it up: a
// second request, or one the loop has not taken up within the grace time, ends
// the process from a watchdog thread, after the forced-end action. A write
// beyond the file-size limit the program was started with (ulimit -f) fails
// with an error, which its save reports, and does not end the process.
//
// In a Wayland session it runs through XWayland unless QT_QPA_PLATFORM says
// otherwise (see application.cpp).
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    // Ends the event loop (and any modal loop inside it) with this exit code.
    static void Quit(int code);

    // The program's version, from the build's project version.
    static int majorVersion() { return CORVEL_VERSION_MAJOR; }
    static int minorVersion() { return CORVEL_VERSION_MINOR; }
    static int bugVersion() { return CORVEL_VERSION_PATCH; }

    // The program's name, as window titles show it.
    static QString productName() { return QStringLiteral("Corvel"); }

    // The folder of the program's executable, as an absolute POSIX path.
    static QString applicationFolder();

    // How long a termination request may wait for the event loop (3 s unless set).
    static void setTerminationGrace(std::chrono::milliseconds grace);
    // What a forced end does before the process goes, on the watchdog thread
    // while the user-interface thread may be stuck anywhere: it must touch
    // nothing that thread owns. It gets a short time; empty for nothing.
    static void setForcedEndAction(std::function<void()> action);

protected:
    // The application's Open event: the first event the event loop delivers.
    virtual void Event_Open() { }
    // A termination signal arrived; runs on the event loop, never inside the handler.
    virtual void Event_Terminate() { Quit(0); }

    bool event(QEvent *event) override;

private:
    static QEvent::Type openEventType();
    void watchTerminationSignals();

    QSocketNotifier *m_signalNotifier = nullptr;
    std::thread m_watchdog;
};
