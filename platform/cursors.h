#pragma once

#include <QCursor>

class QWidget;

// The mouse cursors the windows use, settable per control.
enum class MouseCursor
{
    Arrow,
    FingerPointer,
    OpenHand,
    ClosedHand,
    IBeam
};

QCursor toQCursor(MouseCursor cursor);

// Shows this cursor while the pointer is over the control (or window).
void setMouseCursor(QWidget *widget, MouseCursor cursor);
