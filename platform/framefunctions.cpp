/*
 * Carries out window-manager requests for Qt windows on X11: frame hints, full-screen state and
 * monitor, desktop placement and dropping WM_TAKE_FOCUS; it also reads the input focus, the
 * manager's name, a window's position and whether it is withdrawn. Every public function first
 * finds the X display through displayOf or x11Display and does nothing, or returns empty or
 * nullopt, when there is none or the build has no X11 support. Reads go through property and
 * atomsOf, requests through tellWindowManager, and monitorHolding maps a window's bounds to a
 * RandR monitor for the full-screen and desktop functions. Those two first check _NET_SUPPORTED
 * and skip when their hint is not listed.
 */
#include "platform/framefunctions.h"

#include <QGuiApplication>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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
    // Bit values for the flags, functions and decorations words of the Motif hints that
    // advertiseFrameFunctions writes.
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
// The program's X display on X11; nil otherwise.
Display *x11Display()
{
    // Only the xcb platform has an Xlib display; on any other platform nil makes every caller here
    // do nothing.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The X display of a window that has its native window on X11; nil otherwise.
Display *displayOf(const QWindow &window)
{
    // A window whose native window is not yet made gets nil, so callers leave it alone.
    return window.handle() ? x11Display() : nullptr;
}

// A property of `id` of the given type and format, as Xlib hands it over (32-bit
// items as longs); empty where it has none so.
std::vector<unsigned char> property(Display *display, ::Window id, const char *name, Atom type, int format)
{
    std::vector<unsigned char> bytes;
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    // Reads at most 4096 items from the start without deleting the property; a property of another
    // type or format leaves the result empty.
    if (XGetWindowProperty(display, id, XInternAtom(display, name, False), 0, 4096, False, type, &actualType,
            &actualFormat, &count, &after, &data)
            == Success
        && data) {
        if (actualType == type && actualFormat == format) {
            // Xlib hands format-32 data as longs, so on a 64-bit system three atoms arrive as 24
            // bytes, not 12.
            const std::size_t size = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
            bytes.assign(data, data + count * size);
        }
        XFree(data);
    }
    return bytes;
}

// The atoms a property of `id` lists.
std::vector<Atom> atomsOf(Display *display, ::Window id, const char *name)
{
    const std::vector<unsigned char> bytes = property(display, id, name, XA_ATOM, 32);
    std::vector<Atom> atoms(bytes.size() / sizeof(Atom));
    if (!atoms.empty())
        memcpy(atoms.data(), bytes.data(), atoms.size() * sizeof(Atom));
    return atoms;
}

bool lists(const std::vector<Atom> &atoms, Atom atom)
{
    return std::find(atoms.cbegin(), atoms.cend(), atom) != atoms.cend();
}

// Sends the window manager a client message about `id`.
void tellWindowManager(Display *display, ::Window id, const char *message, const std::array<long, 5> &data)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    std::copy(data.cbegin(), data.cend(), event.xclient.data.l);
    // Client messages for the window manager go to the root window with these masks, as EWMH asks;
    // XFlush sends the request at once instead of leaving it in Xlib's buffer.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
        &event);
    XFlush(display);
}

// The monitor holding the centre of `bounds` (the window's logical pixels)
// as window managers number and place monitors: its index in the X server's
// list (Xinerama's order, which is RandR's) and its area in device pixels.
struct Monitor
{
    int index = -1;
    QRect area;
};
Monitor monitorHolding(Display *display, const QWindow &window, const QRect &bounds)
{
    // Bounds are logical pixels and RandR areas device pixels: a centre of (960, 540) at ratio 2
    // is looked for at (1920, 1080).
    const QPoint centre = (QPointF(bounds.center()) * window.devicePixelRatio()).toPoint();
    int number = 0;
    XRRMonitorInfo *list = XRRGetMonitors(display, DefaultRootWindow(display), True, &number);
    Monitor found;
    // The first monitor in list order that contains the centre wins; a centre on no monitor leaves
    // the index at -1.
    for (int i = 0; list && i < number && found.index < 0; ++i) {
        if (const QRect area(list[i].x, list[i].y, list[i].width, list[i].height); area.contains(centre))
            found = {i, area};
    }
    if (list)
        XRRFreeMonitors(list);
    return found;
}
#endif

} // namespace

void advertiseFrameFunctions(QWindow &window, const FrameFunctions &functions)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return;
    // Move, border and title are always offered; the options only add resize, close and minimize.
    // Index 1 holds the functions and index 2 the decorations.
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
    // PropModeReplace overwrites any hints the window had, so each call states the whole frame
    // afresh.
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
    // True only when X's focus is this very window; focus on any other window gives false.
    return focus == static_cast<::Window>(window.winId());
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

void nameFullScreenMonitor(QWindow &window, const QRect &bounds)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return;
    const ::Window root = DefaultRootWindow(display);
    if (!lists(atomsOf(display, root, "_NET_SUPPORTED"),
            XInternAtom(display, "_NET_WM_FULLSCREEN_MONITORS", False)))
        return;
    // All four edges name the same monitor, so the full-screen window covers just the one holding
    // the centre of bounds.
    const int index = monitorHolding(display, window, bounds).index;
    if (index < 0)
        return;
    // Sent by a normal application.
    tellWindowManager(display, static_cast<::Window>(window.winId()), "_NET_WM_FULLSCREEN_MONITORS",
        {index, index, index, index, 1});
#else
    Q_UNUSED(window);
    Q_UNUSED(bounds);
#endif
}

void placeOnDesktopOf(QWindow &window, const QRect &bounds)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return;
    const ::Window root = DefaultRootWindow(display);
    const std::vector<Atom> supported = atomsOf(display, root, "_NET_SUPPORTED");
    if (!lists(supported, XInternAtom(display, "_NET_WM_DESKTOP", False))
        || !lists(supported, XInternAtom(display, "_NET_DESKTOP_VIEWPORT", False)))
        return;
    const std::vector<unsigned char> bytes
        = property(display, root, "_NET_DESKTOP_VIEWPORT", XA_CARDINAL, 32);
    std::vector<QPoint> corners;
    // _NET_DESKTOP_VIEWPORT holds one (x, y) pair of longs per desktop; a trailing half pair is
    // dropped.
    for (std::size_t i = 0; i + 2 * sizeof(long) <= bytes.size(); i += 2 * sizeof(long)) {
        long xy[2];
        memcpy(xy, bytes.data() + i, sizeof xy);
        corners.emplace_back(int(xy[0]), int(xy[1]));
    }
    // When every desktop has the same corner, no desktop belongs to one monitor, so nothing is
    // placed; an empty list returns here too.
    if (std::all_of(corners.cbegin(), corners.cend(),
            [&](const QPoint &corner) { return corner == corners.front(); }))
        return;
    // The monitor's corner, as the window manager gives desktops' corners.
    const Monitor monitor = monitorHolding(display, window, bounds);
    if (monitor.index < 0)
        return;
    const QPoint corner = monitor.area.topLeft();
    // Of the monitor's desktops the one in view when it has the keys, else the first.
    const std::vector<unsigned char> current
        = property(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, 32);
    long currentDesktop = -1;
    if (current.size() >= sizeof(long))
        memcpy(&currentDesktop, current.data(), sizeof(long));
    long desktop = -1;
    // Example: corners (0,0), (1920,0), (0,0), current desktop 2 and a monitor at (0,0) give
    // desktop 0 first, then 2, as that one is in view.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (corners[i] == corner && (desktop < 0 || long(i) == currentDesktop))
            desktop = long(i);
    }
    if (desktop < 0)
        return;
    const auto id = static_cast<::Window>(window.winId());
    // Read when the window manager takes the window; a window it already has
    // moves on the message.
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32,
        PropModeReplace, reinterpret_cast<unsigned char *>(&desktop), 1);
    if (window.isVisible())
        tellWindowManager(display, id, "_NET_WM_DESKTOP", {desktop, 1, 0, 0, 0});
    XFlush(display);
#else
    Q_UNUSED(window);
    Q_UNUSED(bounds);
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
    // A window without WM_PROTOCOLS has nothing to remove.
    if (XGetWMProtocols(display, id, &protocols, &count) == 0)
        return;
    // std::remove packs the other protocols to the front; the list is written back only when
    // WM_TAKE_FOCUS was among them, shortened by the entries removed.
    Atom *end = std::remove(protocols, protocols + count, takeFocus);
    if (end != protocols + count)
        XSetWMProtocols(display, id, protocols, int(end - protocols));
    XFree(protocols);
    XFlush(display);
#else
    Q_UNUSED(window);
#endif
}

QString x11WindowManagerName()
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = x11Display();
    if (!display)
        return {};
    const ::Window root = DefaultRootWindow(display);
    const std::vector<unsigned char> check
        = property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 32);
    // Without a check window no EWMH window manager says it is running, and the name is empty.
    if (check.size() < sizeof(long))
        return {};
    long id = 0;
    memcpy(&id, check.data(), sizeof id);
    // A window manager that has gone leaves the root's property behind; the
    // window it named then no longer exists and has no name.
    const std::vector<unsigned char> name = property(
        display, static_cast<::Window>(id), "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 8);
    // A window without a UTF-8 _NET_WM_NAME gives an empty name.
    return QString::fromUtf8(reinterpret_cast<const char *>(name.data()), qsizetype(name.size()));
#else
    return {};
#endif
}

std::optional<WindowManagerHold> windowManagerHoldOf(const QWindow &window)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return std::nullopt;
    const auto id = static_cast<::Window>(window.winId());
    ::Window root = 0;
    ::Window child = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    // XGetGeometry gives the size; its position is relative to the parent, which a window
    // manager's frame makes differ, so XTranslateCoordinates overwrites x and y with the window's
    // origin in root coordinates.
    if (!XGetGeometry(display, id, &root, &x, &y, &width, &height, &border, &depth)
        || !XTranslateCoordinates(display, id, root, 0, 0, &x, &y, &child))
        return std::nullopt;
    const qreal ratio = window.devicePixelRatio();
    WindowManagerHold hold;
    hold.fullScreen = lists(
        atomsOf(display, id, "_NET_WM_STATE"), XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    // Device pixels become logical ones: an origin of (200, 100) at ratio 2 is (100, 50).
    hold.bounds = QRect((QPointF(x, y) / ratio).toPoint(), (QSizeF(width, height) / ratio).toSize());
    return hold;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

std::optional<bool> withdrawnByWindowManager(const QWindow &window)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return std::nullopt;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const std::vector<unsigned char> state
        = property(display, static_cast<::Window>(window.winId()), "WM_STATE", wmState, 32);
    // A window with no WM_STATE property keeps 0 here, so it counts as withdrawn too.
    long first = 0;
    if (state.size() >= sizeof first)
        memcpy(&first, state.data(), sizeof first);
    // WithdrawnState is 0.
    return first == 0;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

void askWindowManagerForFullScreen(QWindow &window, bool on)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    Display *display = displayOf(window);
    if (!display)
        return;
    // Adds or removes the state, sent by a normal application.
    const auto fullScreen = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    // The data is action, state atom, a second state (none) and source, in EWMH's order.
    tellWindowManager(
        display, static_cast<::Window>(window.winId()), "_NET_WM_STATE", {on ? 1 : 0, fullScreen, 0, 1, 0});
#else
    Q_UNUSED(window);
    Q_UNUSED(on);
#endif
}
