#pragma once
// Displays plugged in and unplugged while the program runs, as a platform
// plug-in reports them (an X server's output switched on and off): Qt adds
// and removes a screen. Only screens plugged here can be unplugged: the
// platform plug-in's own outlive the test.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

namespace PluggedScreens {

class PluggedScreen : public QPlatformScreen
{
public:
    PluggedScreen(const QRect &bounds, const QString &name)
        : m_bounds(bounds)
        , m_name(name)
    { }

    QRect geometry() const override { return m_bounds; }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_RGB32; }
    QString name() const override { return m_name; }
    QDpi logicalDpi() const override { return QDpi(96, 96); }
    QDpi logicalBaseDpi() const override { return QDpi(96, 96); }
    // Of the platform plug-in's windows none is on a plugged screen's list.
    QWindow *topLevelAt(const QPoint &) const override { return nullptr; }
    void setGeometry(const QRect &bounds) { m_bounds = bounds; }

private:
    QRect m_bounds;
    QString m_name;
};

// Plugs in a display showing `bounds` of the desktop; its screen.
inline QScreen *plug(const QRect &bounds, const QString &name)
{
    auto *screen = new PluggedScreen(bounds, name);
    QWindowSystemInterface::handleScreenAdded(screen);
    return screen->screen();
}

// Unplugs a display plugged by plug(): Qt moves the windows on it onto the
// main screen, as window systems do.
inline void unplug(QScreen *screen)
{
    if (screen)
        QWindowSystemInterface::handleScreenRemoved(screen->handle());
}

// The display shows another part of the desktop (an output moved beside
// another that it mirrored), delivered at once.
inline void move(QScreen *screen, const QRect &bounds)
{
    static_cast<PluggedScreen *>(screen->handle())->setGeometry(bounds);
    QWindowSystemInterface::handleScreenGeometryChange(screen, bounds, bounds);
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace PluggedScreens
