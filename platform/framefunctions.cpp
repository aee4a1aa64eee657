#include "platform/framefunctions.h"

#include <QGuiApplication>
#include <QWindow>

// After the program's headers: Xlib's names (Window, None, Bool) clash with them.
#if defined(CORVEL_HAVE_XRANDR) && QT_CONFIG(xcb)
#define CORVEL_FRAME_FUNCTIONS_X11
#include <X11/Xlib.h>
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

} // namespace

void advertiseFrameFunctions(QWindow &window, const FrameFunctions &functions)
{
#ifdef CORVEL_FRAME_FUNCTIONS_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.handle())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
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
