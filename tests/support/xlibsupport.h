#pragma once
// What the test support's own X clients share. Xlib's names (Window, None,
// Bool) clash with the program's headers: only for files apart from them.

#include <QList>

#include <array>
#include <chrono>

#include <X11/Xlib.h>

namespace XlibSupport {

// The 32-bit items of `window`'s property of the given type (as Xlib hands
// them, longs); empty where it has none so.
QList<unsigned long> itemsOf(Display *display, unsigned long window, Atom property, Atom type);

// Sends the window manager the message about `window` that a pager or the
// window itself sends to the root window.
void askWindowManager(Display *display, unsigned long window, Atom message, const std::array<long, 5> &data);

// The next event of the connection into `event`, waiting for it until
// `end`; false when none came by then.
bool nextEvent(Display *display, XEvent &event, std::chrono::steady_clock::time_point end);

} // namespace XlibSupport
