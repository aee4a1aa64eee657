/*
 * Helpers the generic controls share: they convert between window and parent coordinates, build
 * fonts from a design's name and size, turn wheel deltas into signed notches, and collect local
 * file paths from a drag.
 */
#include "platform/controlbase.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

// The desktop's default text size, as a pixel size: the designs' "system size".
constexpr int DefaultSystemSize = 12;

QPoint windowOrigin(const QWidget *widget)
{
    // A null widget stands for the window itself, whose origin is (0, 0).
    return widget ? widget->mapTo(widget->window(), QPoint(0, 0)) : QPoint(0, 0);
}

} // namespace

QRect windowRect(const QWidget *control)
{
    if (control->isWindow())
        return QRect(QPoint(0, 0), control->size());
    return QRect(windowOrigin(control), control->size());
}

void setWindowRect(QWidget *control, const QRect &rect)
{
    const QWidget *parent = control->isWindow() ? nullptr : control->parentWidget();
    // A control whose parent sits at (10, 20) in the window, given window rectangle (15, 25, w,
    // h), gets geometry (5, 5, w, h).
    control->setGeometry(rect.translated(-windowOrigin(parent)));
}

QFont designFont(const QString &name, int size, bool bold, bool italic, bool underline)
{
    QFont font = QGuiApplication::font();
    // An empty name and "System" both keep the application font's family.
    if (!name.isEmpty() && name != QLatin1String("System"))
        font.setFamily(name);
    font.setPixelSize(size > 0 ? size : DefaultSystemSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

int wheelNotches(int angleDelta)
{
    // One notch is 120 eighths of a degree.
    const int notches = -angleDelta / 120;
    // A fine turn of -40 gives 40 / 120 = 0 by integer division, yet still counts as 1 notch
    // towards the user; +40 gives -1.
    if (notches == 0 && angleDelta != 0)
        return angleDelta < 0 ? 1 : -1;
    return notches;
}

QStringList droppedFilePaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << QFileInfo(url.toLocalFile()).absoluteFilePath();
    }
    return paths;
}
