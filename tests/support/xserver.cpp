// Apart from the program's headers: Xlib's names (Window, None, Bool) clash
// with them.
#include <cstring>
#include <qwindowdefs.h>

#include <X11/Xlib.h>

namespace XvfbSupport {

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
    const bool sent = XSendEvent(display, id, False, NoEventMask, &event) != 0;
    XCloseDisplay(display);
    return sent;
}

} // namespace XvfbSupport
