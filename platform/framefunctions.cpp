#include "platform/framefunctions.h"

#include <QGuiApplication>
#include <QPointF>
#include <QRect>
#include <QWindow>

#include <algorithm>
#include <cstring>

// After the program's headers: Xlib's names (Window, None, Bool) clash with them.
#if defined(CORVEL_HAVE_XRANDR) && QT_CONFIG(xcb)
#define CORVEL_FRAME_FUNCTIONS_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

namespace {

// The Motif window-manager hints, as window managers read them.
enum : unsigned long
{
    HintFunctions = 1,
    HintDecorations = 2,
    FunctionResize = 2,
    FunctionMove = 4,
    FunctionMinimize = 8,
    FunctionClose = 32,
    DecorationBorder = 2,
    DecorationResizeHandle = 4,
    DecorationTitle = 8,
    DecorationMinimize = 32,
};

#ifdef CORVEL_FRAME_FUNCTIONS_X11
// The X display of a window that has its native window on X11; nil otherwise.
Display *displayOf(const QWindow &window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.handle())
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
#endif

} // namespace

void advertiseFrameFunctions(QWindow &window, const FrameFunctions &functions)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return;
    unsigned long hints[5]
        = {HintFunctions | HintDecorations, FunctionMove, DecorationBorder | DecorationTitle, 0, 0};
    if (functions.resizable) {
        hints[1] |= FunctionResize;
        hints[2] |= DecorationResizeHandle;
    }
    if (functions.closeBox)
        hints[1] |= FunctionClose;
    if (functions.minimizeBox) {
        hints[1] |= FunctionMinimize;
        hints[2] |= DecorationMinimize;
    }
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, static_cast<::Window>(window.winId()), atom, atom, 32, PropModeReplace,
        reinterpret_cast<unsigned char *>(hints), 5);
    XFlush(display);
#else
    Q_UNUSED(window);
    Q_UNUSED(functions);
#endif
}

std::optional<bool> hasX11InputFocus(const QWindow &window)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return std::nullopt;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == static_cast<::Window>(window.winId());
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

void nameFullScreenMonitor(QWindow &window)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return;
    const ::Window root = DefaultRootWindow(display);
    const Atom monitors = XInternAtom(display, "_NET_WM_FULLSCREEN_MONITORS", False);
    bool supported = false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False,
            XA_ATOM, &type, &format, &count, &after, &data)
            == Success
        && data) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        supported = std::find(atoms, atoms + count, monitors) != atoms + count;
        XFree(data);
    }
    if (!supported)
        return;
    // The window manager numbers monitors as the X server lists them
    // (Xinerama's order, which is RandR's), in device pixels.
    const QPoint centre = (QPointF(window.geometry().center()) * window.devicePixelRatio()).toPoint();
    int number = 0;
    XRRMonitorInfo *list = XRRGetMonitors(display, root, True, &number);
    int index = -1;
    for (int i = 0; list && i < number && index < 0; ++i) {
        if (QRect(list[i].x, list[i].y, list[i].width, list[i].height).contains(centre))
            index = i;
    }
    if (list)
        XRRFreeMonitors(list);
    if (index < 0)
        return;
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(window.winId());
    event.xclient.message_type = monitors;
    event.xclient.format = 32;
    for (int i = 0; i < 4; ++i)
        event.xclient.data.l[i] = index;
    // Sent by a normal application.
    event.xclient.data.l[4] = 1;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
#else
    Q_UNUSED(window);
#endif
}

void refuseKeysFromWindowManager(QWindow &window)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return;
    const auto id = static_cast<::Window>(window.winId());
    const Atom takeFocus = XInternAtom(display, "WM_TAKE_FOCUS", False);
    Atom *protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, id, &protocols, &count) == 0)
        return;
    Atom *end = std::remove(protocols, protocols + count, takeFocus);
    if (end != protocols + count)
        XSetWMProtocols(display, id, protocols, int(end - protocols));
    XFree(protocols);
    XFlush(display);
#else
    Q_UNUSED(window);
#endif
}
