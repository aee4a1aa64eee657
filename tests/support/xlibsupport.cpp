/*
 * Helpers for the test support's own X clients: reading a list-valued window property, sending a
 * window manager the client message a pager sends, and waiting for the next event until a
 * deadline. Each one works on the connection the caller passes in and neither opens nor closes it,
 * and they share no state.
 */
#include "xlibsupport.h"

#include <algorithm>

#include <poll.h>

namespace XlibSupport {

QList<unsigned long> itemsOf(Display *display, unsigned long window, Atom property, Atom type)
{
    QList<unsigned long> items;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // Reads at most 1024 items from the start of the property without deleting it; only items of
    // format 32 are copied, so a property of 8- or 16-bit items gives an empty list.
    if (XGetWindowProperty(
            display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data) {
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        // Xlib hands format-32 items back as longs, so the data is read as an array of unsigned
        // long.
        for (unsigned long i = 0; format == 32 && i < count; ++i)
            items.append(longs[i]);
        XFree(data);
    }
    return items;
}

void askWindowManager(Display *display, unsigned long window, Atom message, const std::array<long, 5> &data)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = message;
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    // Sent to the root with both substructure masks, which is where a window manager that
    // redirects the root receives such requests.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
        &event);
    XFlush(display);
}

bool nextEvent(Display *display, XEvent &event, std::chrono::steady_clock::time_point end)
{
    // XPending also flushes and reads what has arrived; between checks, poll sleeps at most 50 ms
    // on the connection's socket, so a one-second deadline with no event is checked about twenty
    // times.
    while (XPending(display) == 0) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pollfd connection {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 50);
    }
    XNextEvent(display, &event);
    return true;
}

} // namespace XlibSupport
