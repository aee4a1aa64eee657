#pragma once

#include <QRect>

class QWidget;

namespace WindowPlace {

// Where the window system says the top-level window stands: on X11 its own
// area on the screen, asked of the X server, in logical pixels. A window
// manager that moves a window's frame need not tell the window (weston's,
// for a window dragged onto another output), so Qt's geometry can be old.
// Elsewhere, and for a window not shown, Qt's geometry.
QRect standing(const QWidget &window);

} // namespace WindowPlace
