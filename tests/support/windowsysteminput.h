#pragma once
// Input put into the window-system event queue, as a platform plug-in does
// (Wayland, X11): it waits there until the event loop takes user input, unlike
// QTest's events, which are delivered at once.

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace WindowSystemInput {

inline void queueKey(QWidget *window, QEvent::Type type, Qt::Key key)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window->windowHandle(), type, key, Qt::NoModifier);
}

inline void queueClick(QWidget *window, QPoint at)
{
    QWindow *handle = window->windowHandle();
    const QPointF global = window->mapToGlobal(QPointF(at));
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, QPointF(at), global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// One notch of the wheel turned away from the user.
inline void queueWheel(QWidget *window, QPoint at)
{
    // Queued: this handler takes the default delivery, which is asynchronous.
    QWindowSystemInterface::handleWheelEvent(
        window->windowHandle(), QPointF(at), window->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120));
}

// A window manager moves the window's frame to `at` and tells the window,
// delivered at once.
inline void moveByTheWindowManager(QWidget &window, QPoint at)
{
    QWindowSystemInterface::handleGeometryChange(window.windowHandle(), QRect(at, window.size()));
    QWindowSystemInterface::flushWindowSystemEvents();
}

// The screen takes other bounds (a change of mode), delivered at once. Qt's
// screen has them; on the offscreen platform its platform screen keeps the
// old ones.
inline void changeScreenBounds(QScreen *screen, const QRect &bounds)
{
    QWindowSystemInterface::handleScreenGeometryChange(screen, bounds, bounds);
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace WindowSystemInput
