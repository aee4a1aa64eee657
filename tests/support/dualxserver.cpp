// Apart from the program's headers: Xlib's names (Window, None, Bool) clash
// with them.
#include "dualxserver.h"

#include <chrono>
#include <memory>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace DualXSupport {

bool windowManagerRunning(const QByteArray &display)
{
    Display *x = XOpenDisplay(display.constData());
    if (!x)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    bool running = false;
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
            False, XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data) {
        running = count == 1;
        XFree(data);
    }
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

bool standsAbove(const QByteArray &display, unsigned long window, unsigned long other)
{
    Display *x = XOpenDisplay(display.constData());
    if (!x)
        return false;
    const ::Window root = DefaultRootWindow(x);
    // The child of the root that holds `id`: its frame, when it has one.
    const auto topLevel = [&](::Window id) {
        for (;;) {
            ::Window rootOf = 0;
            ::Window parent = 0;
            ::Window *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(x, id, &rootOf, &parent, &children, &count))
                return ::Window(0);
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                return parent == root ? id : ::Window(0);
            id = parent;
        }
    };
    const ::Window upper = topLevel(window);
    const ::Window lower = topLevel(other);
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
