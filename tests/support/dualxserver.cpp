// Apart from the program's headers: Xlib's names (Window, None, Bool) clash
// with them.
#include <QByteArray>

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

} // namespace DualXSupport
