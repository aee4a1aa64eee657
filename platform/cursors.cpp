/*
 * Maps the program's cursor kinds to Qt cursor shapes and applies them to widgets; a null widget
 * is left alone.
 */
#include "platform/cursors.h"

#include <QWidget>

QCursor toQCursor(MouseCursor cursor)
{
    switch (cursor) {
    case MouseCursor::FingerPointer:
        return QCursor(Qt::PointingHandCursor);
    case MouseCursor::OpenHand:
        return QCursor(Qt::OpenHandCursor);
    case MouseCursor::ClosedHand:
        return QCursor(Qt::ClosedHandCursor);
    case MouseCursor::IBeam:
        return QCursor(Qt::IBeamCursor);
    case MouseCursor::Arrow:
        // Arrow, and any value outside the enumeration, falls through to the arrow cursor.
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

void setMouseCursor(QWidget *widget, MouseCursor cursor)
{
    if (widget)
        widget->setCursor(toQCursor(cursor));
}
