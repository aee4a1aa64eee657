#include "platform/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// After the program's headers: Xlib's names (Window, None, Bool) clash with them.
#if defined(CORVEL_HAVE_XRANDR) && QT_CONFIG(xcb)
#define CORVEL_WINDOW_PLACE_X11
#include <X11/Xlib.h>
#endif

namespace {

#ifdef CORVEL_WINDOW_PLACE_X11
// The program's X display on X11; nil elsewhere.
Display *x11Display()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// A point in the X server's pixels as Qt numbers it: on the screen that
// holds it, from that screen's corner at its pixel ratio.
QPoint logical(const QPoint &native)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qreal r = screen->devicePixelRatio();
        const QPoint corner(qRound(g.x() * r), qRound(g.y() * r));
        if (QRect(corner, QSize(qRound(g.width() * r), qRound(g.height() * r))).contains(native))
            return g.topLeft() + ((QPointF(native - corner)) / r).toPoint();
    }
    return native;
}
#endif

} // namespace

namespace WindowPlace {

QRect standing(const QWidget &window)
{
    const QRect known = window.geometry();
#ifdef CORVEL_WINDOW_PLACE_X11
    const QWindow *handle = window.windowHandle();
    Display *display = x11Display();
    if (!window.isVisible() || !handle || !handle->handle() || !display)
        return known;
    ::Window child = 0;
    int x = 0;
    int y = 0;
    if (!XTranslateCoordinates(display, static_cast<::Window>(handle->winId()), DefaultRootWindow(display), 0,
            0, &x, &y, &child))
        return known;
    return QRect(logical(QPoint(x, y)), known.size());
#else
    return known;
#endif
}

} // namespace WindowPlace
