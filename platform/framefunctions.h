#pragma once

#include <QRect>
#include <QString>

#include <optional>

class QWindow;

// What a window manager may offer on a window's frame.
struct FrameFunctions
{
    bool resizable = true;
    bool closeBox = true;
    bool minimizeBox = false;
};

// Tells the X11 window manager which functions and boxes the framed window
// has (its Motif hints), none it lacks: Qt offers all of them to a window
// that has no box at all, and resizing to one of a fixed size. Needs the
// window's native window; does nothing on other platforms.
void advertiseFrameFunctions(QWindow &window, const FrameFunctions &functions);

// Whether the X server's keyboard focus is on the window's native window;
// nothing on other platforms, or before the window has a native window.
std::optional<bool> hasX11InputFocus(const QWindow &window);

// Names to the X11 window manager the monitor that the full-screen window is
// to fill (_NET_WM_FULLSCREEN_MONITORS): the one holding the centre of
// `bounds`, where the program put the window, in the window's coordinates (a
// window manager may have placed it elsewhere when it mapped it). Only where
// the window manager supports it; nothing elsewhere.
void nameFullScreenMonitor(QWindow &window, const QRect &bounds);

// Puts the window on the desktop that the X11 window manager shows on the
// monitor holding the centre of `bounds`, where it keeps a desktop of its own
// on each monitor (a tiling one: _NET_DESKTOP_VIEWPORT gives its desktops
// different corners) and would otherwise open the window on the desktop
// that has the keys, wherever the window was put. Nothing where desktops
// span the whole screen, or on other platforms. Needs the native window.
void placeOnDesktopOf(QWindow &window, const QRect &bounds);

// Withdraws the window's offer to take the keys when the X11 window manager
// hands them over (WM_TAKE_FOCUS): with its input hint off, a window that
// never takes the keys then gets nothing from the window manager, which
// would otherwise take them from the window that has them and leave them
// with none. Needs the window's native window; nothing on other platforms.
void refuseKeysFromWindowManager(QWindow &window);

// The name the X11 window manager gives itself (_NET_WM_NAME of the window
// that the root's _NET_SUPPORTING_WM_CHECK names); empty where none does, or
// on other platforms.
QString x11WindowManagerName();

// How the X11 window manager holds a window: whether its _NET_WM_STATE says
// full screen, and where the window stands (logical pixels).
struct WindowManagerHold
{
    bool fullScreen = false;
    QRect bounds;
};

// Nothing on other platforms, or before the window has a native window.
std::optional<WindowManagerHold> windowManagerHoldOf(const QWindow &window);

// Whether the X11 window manager has let the window go once it was hidden
// (its WM_STATE says withdrawn, or it has none). Nothing on other platforms,
// or before the window has a native window.
std::optional<bool> withdrawnByWindowManager(const QWindow &window);

// Asks the X11 window manager to hold the window full screen, or to stop
// (a _NET_WM_STATE client message), whatever Qt takes the window's state to
// be: Qt sends nothing for a state it believes the window has. Nothing on
// other platforms.
void askWindowManagerForFullScreen(QWindow &window, bool on = true);
