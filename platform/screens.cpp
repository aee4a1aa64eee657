#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace Screens {

QList<QScreen *> list()
{
    QList<QScreen *> screens = QGuiApplication::screens();
    if (QScreen *primary = QGuiApplication::primaryScreen(); primary && screens.indexOf(primary) > 0) {
        screens.removeOne(primary);
        screens.prepend(primary);
    }
    return screens;
}

int count()
{
    return int(QGuiApplication::screens().size());
}

QScreen *screen(int index)
{
    const QList<QScreen *> screens = list();
    return index >= 0 && index < screens.size() ? screens.at(index) : nullptr;
}

QRect bounds(int index)
{
    const QScreen *s = screen(index);
    return s ? s->geometry() : QRect();
}

qreal ratio(int index)
{
    const QScreen *s = screen(index);
    return s ? s->devicePixelRatio() : 1.0;
}

QRect availableBounds(int index)
{
    const QScreen *s = screen(index);
    return s ? s->availableGeometry() : QRect();
}

int indexAt(const QPoint &point)
{
    const QList<QScreen *> screens = list();
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i)->geometry().contains(point))
            return i;
    }
    return -1;
}

int indexFor(const QRect &rect)
{
    if (const int holder = indexAt(rect.center()); holder >= 0)
        return holder;
    const QList<QScreen *> screens = list();
    int best = 0;
    qint64 bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect overlap = screens.at(i)->geometry().intersected(rect);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

} // namespace Screens
