// Apart from the program's headers: Xlib's names (Window, None, Bool) clash
// with them.
#include <QByteArray>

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

} // namespace DualXSupport
