/*
 * Keeps what the program expects of each screen's bounds after its own mode switches, so that
 * every query here answers with the new mode before Qt reports it. expectModeSize() records an
 * expected rectangle per screen, and geometryOf() prefers it to Qt's geometry. The expectation is
 * dropped when Qt reports those bounds, when the screen is destroyed, or after ExpectationLifetime
 * milliseconds. The shared maps are touched only on the GUI thread.
 */
#include "platform/screens.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// The bounds a screen takes after a mode switch of ours, until Qt reports them.
QHash<QScreen *, QRect> expected;
// The screens whose reports are watched for it.
QSet<QScreen *> watched;

// How long an expectation outlives a switch Qt never reports as expected (a
// mode the window system rounds, a screen it rebuilds).
constexpr int ExpectationLifetime = 5000;

// The expected bounds while a switch is pending, else Qt's own.
QRect geometryOf(const QScreen *screen)
{
    const auto found = expected.constFind(const_cast<QScreen *>(screen));
    return found != expected.cend() ? *found : screen->geometry();
}

} // namespace

namespace Screens {

QList<QScreen *> list()
{
    QList<QScreen *> screens = QGuiApplication::screens();
    // Qt's order is kept, except that the primary screen is moved to the front, so index 0 is
    // always the main one.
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
    return s ? geometryOf(s) : QRect();
}

qreal ratio(int index)
{
    const QScreen *s = screen(index);
    return s ? s->devicePixelRatio() : 1.0;
}

QRect availableBounds(int index)
{
    const QScreen *s = screen(index);
    if (!s)
        return QRect();
    // Panels stand where they stood, cut to the new mode's bounds.
    return expected.contains(const_cast<QScreen *>(s)) ? s->availableGeometry().intersected(geometryOf(s))
                                                       : s->availableGeometry();
}

int displayIn(const QList<QRect> &bounds, int index)
{
    // Each rectangle contains itself, so `index` competes with its own area; the strict ">" keeps
    // the first of equal areas.
    if (index < 0 || index >= bounds.size())
        return -1;
    const QRect own = bounds.at(index);
    int result = index;
    qint64 largest = -1;
    for (int i = 0; i < bounds.size(); ++i) {
        const QRect other = bounds.at(i);
        const qint64 area = qint64(other.width()) * other.height();
        // Example: bounds {0,0 1920x1080} and {0,0 1280x720} mirrored; for index 1 the first
        // contains it with the larger area, so the result is 0.
        if (other.contains(own) && area > largest) {
            result = i;
            largest = area;
        }
    }
    return result;
}

int displayOf(int index)
{
    QList<QRect> all;
    for (const QScreen *s : list())
        all.append(geometryOf(s));
    return displayIn(all, index);
}

int indexAt(const QPoint &point)
{
    const QList<QScreen *> screens = list();
    for (int i = 0; i < screens.size(); ++i) {
        if (geometryOf(screens.at(i)).contains(point))
            return i;
    }
    return -1;
}

int indexFor(const QRect &rect)
{
    if (const int holder = indexAt(rect.center()); holder >= 0)
        return holder;
    // The centre lies on no screen: the largest overlap wins, and with no overlap at all (or no
    // screens) the result stays 0.
    const QList<QScreen *> screens = list();
    int best = 0;
    qint64 bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect overlap = geometryOf(screens.at(i)).intersected(rect);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

void expectModeSize(const QString &name, const QSize &nativeSize)
{
    // Off the GUI thread nothing is recorded, as the maps and signal connections are unguarded.
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return;
    const QList<QScreen *> screens = QGuiApplication::screens();
    const auto found = std::find_if(
        screens.cbegin(), screens.cend(), [&](const QScreen *screen) { return screen->name() == name; });
    if (found == screens.cend())
        return;
    QScreen *screen = *found;
    // Example: 3840x2160 device pixels at ratio 2 give 1920x1080 logical pixels.
    const qreal r = screen->devicePixelRatio();
    // A mode switch keeps the screen's corner.
    const QRect bounds(
        screen->geometry().topLeft(), QSize(qRound(nativeSize.width() / r), qRound(nativeSize.height() / r)));
    // A mode of the current size will bring no report, so no expectation is kept.
    if (bounds == screen->geometry()) {
        expected.remove(screen);
        return;
    }
    expected.insert(screen, bounds);
    // The handlers are connected once per screen; later switches only update the map.
    if (!watched.contains(screen)) {
        watched.insert(screen);
        QObject::connect(screen, &QScreen::geometryChanged, screen, [screen](const QRect &now) {
            if (expected.contains(screen) && expected.value(screen) == now)
                expected.remove(screen);
        });
        QObject::connect(screen, &QObject::destroyed, screen, [screen] {
            expected.remove(screen);
            watched.remove(screen);
        });
    }
    // Removes only this switch's expectation: a later switch with other bounds keeps its own. The
    // screen as context drops the timer when it is destroyed.
    QTimer::singleShot(ExpectationLifetime, screen, [screen, bounds] {
        if (expected.value(screen) == bounds)
            expected.remove(screen);
    });
}

} // namespace Screens
