// Apart from the program's headers: Xlib's names (Window, None, Bool) clash
// with them.
#include "dualxserver.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

#include <chrono>
#include <memory>

#include <poll.h>
#include <signal.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// After Qt's headers, as it brings in Xlib's.
#include "xlibsupport.h"

namespace DualXSupport {

namespace {

// The child of the root that holds `id`: its frame, when it has one; 0 when
// the window is gone.
::Window topLevel(Display *x, ::Window id)
{
    const ::Window root = DefaultRootWindow(x);
    for (;;) {
        ::Window rootOf = 0;
        ::Window parent = 0;
        ::Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, id, &rootOf, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return parent == root ? id : 0;
        id = parent;
    }
}

// Whether the window manager says it supports `feature` (_NET_SUPPORTED).
bool supports(Display *x, Atom feature)
{
    const Atom supported = XInternAtom(x, "_NET_SUPPORTED", False);
    return XlibSupport::itemsOf(x, DefaultRootWindow(x), supported, XA_ATOM).contains(feature);
}

// The number of the monitor holding `point` in the X server's list of them;
// -1 for none.
int monitorAt(Display *x, QPoint point)
{
    int number = 0;
    XRRMonitorInfo *list = XRRGetMonitors(x, DefaultRootWindow(x), True, &number);
    int index = -1;
    for (int i = 0; list && i < number && index < 0; ++i) {
        if (QRect(list[i].x, list[i].y, list[i].width, list[i].height).contains(point))
            index = i;
    }
    if (list)
        XRRFreeMonitors(list);
    return index;
}

} // namespace

bool windowManagerRunning(const QByteArray &display)
{
    Display *x = XOpenDisplay(display.constData());
    if (!x)
        return false;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    const bool running = XlibSupport::itemsOf(x, DefaultRootWindow(x), check, XA_WINDOW).size() == 1;
    XCloseDisplay(x);
    return running;
}

bool windowManagerMapsWindows(const QByteArray &display, std::chrono::milliseconds deadline)
{
    using Clock = std::chrono::steady_clock;
    Display *x = XOpenDisplay(display.constData());
    if (!x)
        return false;
    const ::Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(x, probe, StructureNotifyMask);
    const Clock::time_point end = Clock::now() + deadline;
    Clock::time_point asked;
    bool mapped = false;
    while (!mapped && Clock::now() < end) {
        // A request dropped leaves the window unmapped without a word: asked
        // again a while later (a request seen twice maps it once).
        if (Clock::now() - asked >= std::chrono::milliseconds(250)) {
            XMapWindow(x, probe);
            XFlush(x);
            asked = Clock::now();
        }
        XEvent event;
        if (XCheckTypedWindowEvent(x, probe, MapNotify, &event)) {
            mapped = true;
        } else {
            pollfd request {ConnectionNumber(x), POLLIN, 0};
            ::poll(&request, 1, 100);
        }
    }
    XDestroyWindow(x, probe);
    XCloseDisplay(x);
    return mapped;
}

void forgetWindowManager(const QByteArray &display)
{
    Display *x = XOpenDisplay(display.constData());
    if (!x)
        return;
    const ::Window root = DefaultRootWindow(x);
    XDeleteProperty(x, root, XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(x, root, XInternAtom(x, "_NET_SUPPORTED", False));
    XCloseDisplay(x);
}

std::shared_ptr<void> moveInFrame(const QByteArray &display, unsigned long window, int x, int y)
{
    Display *x11 = XOpenDisplay(display.constData());
    if (!x11)
        return nullptr;
    // Closing the connection destroys the frame; the save set hands the
    // window back to the root rather than destroying it with its frame.
    std::shared_ptr<void> connection(
        x11, [](void *opened) { XCloseDisplay(static_cast<Display *>(opened)); });
    const ::Window root = DefaultRootWindow(x11);
    XWindowAttributes attributes;
    int left = 0;
    int top = 0;
    ::Window child = 0;
    if (!XGetWindowAttributes(x11, window, &attributes)
        || !XTranslateCoordinates(x11, window, root, 0, 0, &left, &top, &child))
        return nullptr;
    const ::Window frame = XCreateSimpleWindow(
        x11, root, left, top, unsigned(attributes.width), unsigned(attributes.height), 0, 0, 0);
    XReparentWindow(x11, window, frame, 0, 0);
    XAddToSaveSet(x11, window);
    XMapWindow(x11, frame);
    XSync(x11, False);
    XMoveWindow(x11, frame, x, y);
    XSync(x11, False);
    return connection;
}

TopPanel openTopPanel(const QByteArray &display, int width, int height)
{
    Display *x11 = XOpenDisplay(display.constData());
    if (!x11)
        return {};
    // Closing the connection takes the panel away.
    TopPanel panel {
        std::shared_ptr<void>(x11, [](void *opened) { XCloseDisplay(static_cast<Display *>(opened)); })};
    const ::Window root = DefaultRootWindow(x11);
    const ::Window window
        = XCreateSimpleWindow(x11, root, 0, 0, unsigned(width), unsigned(height), 0, 0, 0xff00ff);
    const Atom type = XInternAtom(x11, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(x11, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(
        x11, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&dock), 1);
    // Left, right, top, bottom; then the start and end of each edge's strip.
    const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
    XChangeProperty(x11, window, XInternAtom(x11, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
        PropModeReplace, reinterpret_cast<const unsigned char *>(strut), 12);
    XChangeProperty(x11, window, XInternAtom(x11, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char *>(strut), 4);
    XStoreName(x11, window, "panel");
    XMapWindow(x11, window);
    XSync(x11, False);
    panel.window = window;
    return panel;
}

bool movedByWindowManager(const QByteArray &display, unsigned long window, QPoint to, const QRect &from,
    std::chrono::milliseconds deadline)
{
    using Clock = std::chrono::steady_clock;
    Display *x = XOpenDisplay(display.constData());
    if (!x)
        return false;
    const ::Window root = DefaultRootWindow(x);
    // The frame's reports come to the root's watchers, with the root's
    // coordinates; a window manager that tells the window where it stands
    // sends it a report of its own, also with the root's.
    XSelectInput(x, root, SubstructureNotifyMask);
    XSelectInput(x, window, StructureNotifyMask);
    XSync(x, False);
    const ::Window frame = topLevel(x, window);
    // A full-screen window is held on its monitor against a client's move
    // (mutter holds it on the monitors it names; xfwm4 and KWin move none):
    // where the window manager takes the monitors' names, a pager names
    // another, the one holding `to` in the server's order.
    const Atom monitors = XInternAtom(x, "_NET_WM_FULLSCREEN_MONITORS", False);
    const int monitor = supports(x, monitors) ? monitorAt(x, to) : -1;
    if (monitor >= 0) {
        const long pager = 2;
        XlibSupport::askWindowManager(x, window, monitors, {monitor, monitor, monitor, monitor, pager});
    } else {
        XMoveWindow(x, window, to.x(), to.y());
        XFlush(x);
    }
    const Clock::time_point end = Clock::now() + deadline;
    bool moved = false;
    XEvent event;
    while (!moved && XlibSupport::nextEvent(x, event, end)) {
        const XConfigureEvent &configured = event.xconfigure;
        const bool reported = event.type == ConfigureNotify
            && ((configured.event == root && configured.window == frame)
                || (configured.window == window && configured.send_event));
        moved = reported
            && !from.contains(
                QRect(configured.x, configured.y, configured.width, configured.height).center());
    }
    XCloseDisplay(x);
    return moved;
}

void endServicesStartedBy(const QString &address)
{
    if (address.isEmpty())
        return;
    const QByteArray starter = "DBUS_STARTER_ADDRESS=" + address.toUtf8();
    const QStringList processes = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        bool number = false;
        const pid_t pid = process.toInt(&number);
        QFile environment(u"/proc/"_s + process + u"/environ"_s);
        if (!number || !environment.open(QIODevice::ReadOnly))
            continue;
        if (environment.readAll().split('\0').contains(starter))
            ::kill(pid, SIGTERM);
    }
}

bool standsAbove(const QByteArray &display, unsigned long window, unsigned long other)
{
    Display *x = XOpenDisplay(display.constData());
    if (!x)
        return false;
    const ::Window root = DefaultRootWindow(x);
    const ::Window upper = topLevel(x, window);
    const ::Window lower = topLevel(x, other);
    ::Window rootOf = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned int count = 0;
    // Bottom first.
    int upperAt = -1;
    int lowerAt = -1;
    if (upper && lower && XQueryTree(x, root, &rootOf, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == upper)
                upperAt = int(i);
            if (children[i] == lower)
                lowerAt = int(i);
        }
    }
    if (children)
        XFree(children);
    XCloseDisplay(x);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

} // namespace DualXSupport
