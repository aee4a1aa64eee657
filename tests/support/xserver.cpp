// Apart from the program's headers: Xlib's names (Window, None, Bool) clash
// with them.
#include "fakewestonwm.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <qwindowdefs.h>
#include <string>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// After Qt's headers, as it brings in Xlib's.
#include "xlibsupport.h"

namespace XvfbSupport {

// Asks the window to close as a window manager does, with WM_PROTOCOLS and WM_DELETE_WINDOW, over
// a connection of its own that is closed again. True only when Xlib sent the event, not when the
// window closed.
bool sendCloseRequest(WId window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const auto id = static_cast<::Window>(window);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes only to the client that created the window.
    const bool sent = XSendEvent(display, id, False, NoEventMask, &event) != 0;
    XCloseDisplay(display);
    return sent;
}

namespace {

using XlibSupport::itemsOf;

// The other client's own connection, kept for the windows it shows.
Display *foreignClient()
{
    // Opened once, at the first call, and never closed, so the windows made on it stay until they
    // are destroyed or the process ends; when no display opens, this call and every later one give
    // null.
    static Display *display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

// Shows a 100 × 100 window owned by a client other than the program, taking key events so that
// keys sent to it have a taker. The XSync makes the server handle the create and map requests
// before the id is returned; 0 when no display opened.
WId showForeignWindow()
{
    Display *display = foreignClient();
    if (!display)
        return 0;
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0,
        WhitePixel(display, DefaultScreen(display)));
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
    XMapRaised(display, window);
    XSync(display, False);
    return WId(window);
}

void closeForeignWindow(WId window)
{
    // A window of 0 is skipped.
    if (Display *display = foreignClient(); display && window) {
        XDestroyWindow(display, static_cast<::Window>(window));
        XSync(display, False);
    }
}

QList<unsigned long> motifHints(WId window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // The Motif hints property is typed with its own atom, so the same atom is passed as name and
    // type.
    const QList<unsigned long> hints = itemsOf(display, window, atom, atom);
    XCloseDisplay(display);
    return hints;
}

// Only direct children of the root are compared: false when either window is not one of them or no
// display opened.
bool stacksAbove(WId upper, WId lower)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    ::Window root = 0, parent = 0;
    ::Window *children = nullptr;
    unsigned count = 0;
    int upperAt = -1, lowerAt = -1;
    // The root's children come bottom first.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        // For children [a, b, c], stacksAbove(c, a) finds upperAt 2 and lowerAt 0 and gives true;
        // stacksAbove(a, c) gives false.
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == static_cast<::Window>(upper))
                upperAt = int(i);
            if (children[i] == static_cast<::Window>(lower))
                lowerAt = int(i);
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

WId inputFocus()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    ::Window focus = 0;
    int revert = 0;
    // The revert mode is not used; a focus of None comes back as 0.
    XGetInputFocus(display, &focus, &revert);
    XCloseDisplay(display);
    return WId(focus);
}

int keycodeOf(const char *keysym)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    // 0 when the name is no keysym or no key of the keymap gives it.
    const int keycode = XKeysymToKeycode(display, XStringToKeysym(keysym));
    XCloseDisplay(display);
    return keycode;
}

QByteArray keyNameOf(int keycode)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    QByteArray name;
    // The XKB name of the key, empty when no display opened, the names cannot be read or the
    // keycode is outside the keymap's range.
    if (XkbDescPtr xkb = XkbGetMap(display, 0, XkbUseCoreKbd)) {
        if (XkbGetNames(display, XkbKeyNamesMask, xkb) == Success && xkb->names && xkb->names->keys
            && keycode >= xkb->min_key_code && keycode <= xkb->max_key_code) {
            const char *text = xkb->names->keys[keycode].name;
            // strnlen, because a name that fills all XkbKeyNameLength bytes carries no terminating
            // zero.
            name = QByteArray(text, qsizetype(strnlen(text, XkbKeyNameLength)));
        }
        XkbFreeKeyboard(xkb, 0, True);
    }
    XCloseDisplay(display);
    return name;
}

quint32 keysymOf(int keycode)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    // Group 0, level 0: the symbol the key gives with no modifier.
    const KeySym symbol = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0);
    XCloseDisplay(display);
    return quint32(symbol);
}

bool windowManagerRunning()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // The window a window manager names on the root names itself too, while it runs.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // Exactly one window id counts; a missing property or any other count gives 0.
    auto named = [&](::Window on) {
        const QList<unsigned long> items = itemsOf(display, on, check, XA_WINDOW);
        return items.size() == 1 ? ::Window(items.first()) : ::Window(0);
    };
    // An error (a window of a manager that has gone) is not fatal here.
    XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const ::Window child = named(DefaultRootWindow(display));
    const bool running = child != 0 && named(child) == child;
    // The XSync brings in the errors of the reads above while the swallowing handler is still
    // installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return running;
}

QRect rootGeometry(WId window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    ::Window root = 0;
    ::Window child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    QRect geometry;
    const auto id = static_cast<::Window>(window);
    // XGetGeometry's position is relative to the parent, which under a window manager can be its
    // frame, so the position is translated into root coordinates; the size is the window's own.
    // Either failing leaves an empty rectangle.
    if (XGetGeometry(display, id, &root, &x, &y, &width, &height, &border, &depth) != 0
        && XTranslateCoordinates(display, id, root, 0, 0, &x, &y, &child) != 0)
        geometry = QRect(x, y, int(width), int(height));
    XCloseDisplay(display);
    return geometry;
}

bool moveWindow(WId window, QPoint at)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // True only means a display opened; a window manager that redirects the root may still move it
    // elsewhere.
    XMoveWindow(display, static_cast<::Window>(window), at.x(), at.y());
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool viewable(WId window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XWindowAttributes attributes;
    const bool shown = XGetWindowAttributes(display, static_cast<::Window>(window), &attributes) != 0
        && attributes.map_state == IsViewable;
    XCloseDisplay(display);
    return shown;
}

QImage rootImage(const QRect &area)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    QImage image;
    XImage *shot = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
        unsigned(area.height()), AllPlanes, ZPixmap);
    // Only 32-bit pixels are converted; any other depth, or a failed grab, gives a null image.
    // Each pixel keeps its low 24 bits and is made opaque: 0x00123456 becomes 0xFF123456.
    if (shot && shot->bits_per_pixel == 32) {
        image = QImage(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                image.setPixel(x, y, 0xFF000000u | (XGetPixel(shot, x, y) & 0xFFFFFFu));
    }
    if (shot)
        XDestroyImage(shot);
    XCloseDisplay(display);
    return image;
}

WId transientFor(WId window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    ::Window owner = 0;
    // 0 when the window has no WM_TRANSIENT_FOR.
    if (XGetTransientForHint(display, static_cast<::Window>(window), &owner) == 0)
        owner = 0;
    XCloseDisplay(display);
    return WId(owner);
}

std::string textProperty(WId window, const char *name)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string value;
    // Any property type is accepted, but only 8-bit data becomes the text; the length of 1024
    // counts 32-bit units, so up to 4096 bytes are read.
    if (XGetWindowProperty(display, static_cast<::Window>(window), XInternAtom(display, name, False), 0, 1024,
            False, AnyPropertyType, &type, &format, &count, &after, &data)
            == Success
        && data) {
        if (format == 8)
            value.assign(reinterpret_cast<const char *>(data), count);
        XFree(data);
    }
    XCloseDisplay(display);
    return value;
}

bool mayBeGivenTheKeys(WId window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return true;
    const auto id = static_cast<::Window>(window);
    // Follows the ICCCM input models: with no input hint the window takes input, and a window with
    // input False is still given the keys if it lists WM_TAKE_FOCUS. Input False without
    // WM_TAKE_FOCUS gives false. True as well when no display opened.
    bool input = true;
    if (XWMHints *hints = XGetWMHints(display, id)) {
        if (hints->flags & InputHint)
            input = hints->input != False;
        XFree(hints);
    }
    bool takeFocus = false;
    Atom *protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, id, &protocols, &count) != 0) {
        const Atom wanted = XInternAtom(display, "WM_TAKE_FOCUS", False);
        takeFocus = std::find(protocols, protocols + count, wanted) != protocols + count;
        XFree(protocols);
    }
    XCloseDisplay(display);
    return input || takeFocus;
}

bool heldFullScreen(WId window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const QList<unsigned long> states
        = itemsOf(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM);
    // True when the fullscreen state is among the window's states, whatever others it holds.
    const bool held = states.contains(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    XCloseDisplay(display);
    return held;
}

QRect workArea()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    // _NET_WORKAREA holds x, y, width and height for each desktop in turn.
    const QList<unsigned long> area = itemsOf(
        display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL);
    XCloseDisplay(display);
    // The first desktop's.
    return area.size() < 4 ? QRect() : QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

bool takeOutOfFullScreen(WId window, int ms)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // True once the window manager rewrites the window's _NET_WM_STATE within `ms` milliseconds,
    // whatever it wrote: this does not check that the fullscreen state is gone.
    const auto id = static_cast<::Window>(window);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    // Selected before the ask, so that no change is missed.
    XSelectInput(display, id, PropertyChangeMask);
    // Remove, as a pager or the desktop's own switch asks.
    XlibSupport::askWindowManager(
        display, id, state, {0, long(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)), 0, 2, 0});
    bool rewritten = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    XEvent next;
    while (!rewritten && XlibSupport::nextEvent(display, next, deadline))
        rewritten
            = next.type == PropertyNotify && next.xproperty.window == id && next.xproperty.atom == state;
    XCloseDisplay(display);
    return rewritten;
}

// Plays the window manager for tests: it names a check window "Weston WM" on the root's
// _NET_SUPPORTING_WM_CHECK and answers fullscreen requests only when a test calls pump().
FakeWestonWindowManager::FakeWestonWindowManager()
    : m_display(XOpenDisplay(nullptr))
{
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return;
    const ::Window root = DefaultRootWindow(display);
    // A 1 × 1 window off the screen's edge and never mapped; it only carries the name.
    m_check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const char name[] = "Weston WM";
    XChangeProperty(display, m_check, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
        reinterpret_cast<const unsigned char *>(name), int(sizeof name - 1));
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
        PropModeReplace, reinterpret_cast<const unsigned char *>(&m_check), 1);
    // The asks are sent to the root for the window manager.
    XSelectInput(display, root, SubstructureNotifyMask);
    // The XSync makes the properties and the event selection take effect before the constructor
    // returns.
    XSync(display, False);
}

FakeWestonWindowManager::~FakeWestonWindowManager()
{
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return;
    // The root's property goes first, so later checks find no manager named.
    XDeleteProperty(
        display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False));
    XDestroyWindow(display, m_check);
    XCloseDisplay(display);
}

// Takes only what is already queued and never blocks, so fullscreen requests are answered only
// when a test calls pump(). Client messages of other types, and state requests that name another
// state, are skipped.
void FakeWestonWindowManager::pump()
{
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const auto fullScreen = long(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != state)
            continue;
        const long action = event.xclient.data.l[0];
        // A request may name fullscreen as either of its two properties.
        if (event.xclient.data.l[1] != fullScreen && event.xclient.data.l[2] != fullScreen)
            continue;
        // m_asks counts each fullscreen request taken, added or removed.
        ++m_asks;
        // Add 1, remove 0; a toggle is taken as an add, as the program never sends one.
        setFullScreen(WId(event.xclient.window), action != 0);
    }
}

// Expects the connection the constructor opened. It replaces the whole _NET_WM_STATE, either with
// the fullscreen atom alone or with an empty list, so any other state the window held is dropped.
void FakeWestonWindowManager::setFullScreen(WId window, bool on)
{
    auto *display = static_cast<Display *>(m_display);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    if (on)
        XChangeProperty(display, static_cast<::Window>(window), state, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char *>(&fullScreen), 1);
    else
        XChangeProperty(
            display, static_cast<::Window>(window), state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    XSync(display, False);
}

void FakeWestonWindowManager::move(WId window, QPoint to)
{
    auto *display = static_cast<Display *>(m_display);
    // Moves the window over the manager's own connection, as a window manager places a window
    // itself.
    XMoveWindow(display, static_cast<::Window>(window), to.x(), to.y());
    XSync(display, False);
}

} // namespace XvfbSupport
