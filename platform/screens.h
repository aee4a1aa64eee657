#pragma once

#include <QList>
#include <QRect>

class QString;

class QScreen;

// The displays as the system numbers them: index 0 is the main display, the
// others follow in the desktop's order. Bounds are in global coordinates.
namespace Screens {

QList<QScreen *> list();
int count();
// Nil, or an empty rectangle, for an index out of range.
QScreen *screen(int index);
QRect bounds(int index);
// Device pixels per logical pixel of the screen; 1 for an index out of range.
qreal ratio(int index);
// The bounds less the desktop's panels and docks.
QRect availableBounds(int index);
// Outputs that mirror each other show the same part of the desktop and are
// one display, also at different modes: a screen whose bounds lie inside
// another's is part of that display. The largest screen holding it stands
// for it (of equal ones the first), and for itself when none holds it.
// The screen that stands for screen `index`; -1 for an index out of range.
int displayOf(int index);
// The same rule on a list of bounds.
int displayIn(const QList<QRect> &bounds, int index);
// The first screen whose bounds contain the point; -1 when none does.
int indexAt(const QPoint &point);
// The screen a window with these bounds belongs to: the one holding its
// centre, else the one it overlaps most, else the main screen.
int indexFor(const QRect &rect);

// A mode switch the program has just made on the screen of that name, to a
// mode of `nativeSize` device pixels: Qt learns of it only on a later pass
// through its event loop, and until it has, that screen's bounds are those
// of the new mode. Ignored off the GUI thread.
void expectModeSize(const QString &name, const QSize &nativeSize);

} // namespace Screens
