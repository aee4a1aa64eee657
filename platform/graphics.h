#pragma once

#include "platform/color.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>

class Picture;

// A drawing surface over an image that somebody else owns (a picture's or a
// canvas's). Every operation lands in the image at once, so whoever reads the
// image afterwards sees it; the owner learns of each change through a hook.
// Rectangles are (x, y, width, height); one of 0 or less paints nothing, and
// whatever falls outside the image is clipped. Outlines lie inside their
// rectangle, the pen hanging right and below.
//
// Coordinates and sizes are logical pixels. An image with a device-pixel
// ratio above 1 is drawn at its device pixels: a logical rectangle covers the
// device pixels between its edges (see DevicePixels), text and shapes are
// drawn at device resolution, and pictures of the surface's own ratio are
// copied device row by device row. A surface of fewer device pixels than
// logical ones (a frame shown smaller) draws every line and outline at least
// one device pixel wide, so none falls between two device pixels.
class Graphics
{
public:
    // Told the area just drawn (already clipped to the image).
    using ChangeHook = std::function<void(const QRect &)>;

    // Runs before every use of the target, so its owner can bring it up to date.
    using PrepareHook = std::function<void()>;

    // With a null target the surface still measures text but draws nothing.
    explicit Graphics(QImage *target = nullptr, ChangeHook changed = {}, PrepareHook prepare = {});
    Graphics(const Graphics &) = delete;
    Graphics &operator=(const Graphics &) = delete;

    // The owner goes away: later drawing does nothing, so a surface kept
    // elsewhere never writes into freed pixels.
    void detach();
    bool isAttached() const { return m_target != nullptr; }

    // Logical size.
    int width() const;
    int height() const;
    // Device pixels per pixel of the image; 1 without one.
    qreal ratio() const { return target() ? m_target->devicePixelRatio() : 1.0; }

    Color foreColor() const { return m_foreColor; }
    void setForeColor(Color color);
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width) { m_penWidth = qMax(1, width); }

    // Font sizes are pixel sizes: size 100 is 100 pixels tall on every screen.
    QString textFont() const { return m_font.family(); }
    void setTextFont(const QString &family);
    int textSize() const { return m_font.pixelSize(); }
    void setTextSize(int pixels);
    bool bold() const { return m_font.bold(); }
    void setBold(bool on);
    bool italic() const { return m_font.italic(); }
    void setItalic(bool on);
    bool underline() const { return m_font.underline(); }
    void setUnderline(bool on);
    const QFont &font() const { return m_font; }

    // Line height of the current font: ascent + descent + leading.
    int textHeight() const;
    int textAscent() const;
    int stringWidth(const QString &text) const;

    void fillRect(int x, int y, int width, int height);
    void drawRect(int x, int y, int width, int height);
    void fillOval(int x, int y, int width, int height);
    void drawOval(int x, int y, int width, int height);
    // Both end points are painted.
    void drawLine(int x1, int y1, int x2, int y2);
    void fillPolygon(std::span<const QPoint> corners);
    void fillPolygon(std::initializer_list<QPoint> corners)
    {
        fillPolygon({corners.begin(), corners.size()});
    }

    // The picture whole, at its own size, top-left corner at (x, y). An
    // opaque picture is copied row by row; a masked or transparent one is
    // blended with the alpha its mask and transparency give it.
    void drawPicture(const Picture &picture, int x, int y);
    void drawPicture(const std::shared_ptr<Picture> &picture, int x, int y);
    // The source rectangle of the picture scaled into the destination one.
    void drawPicture(const Picture &picture, int x, int y, int width, int height, int sourceX, int sourceY,
        int sourceWidth, int sourceHeight);
    void drawPicture(const std::shared_ptr<Picture> &picture, int x, int y, int width, int height,
        int sourceX, int sourceY, int sourceWidth, int sourceHeight);

    // One line of text, its baseline starting at (x, y); never wrapped.
    void drawString(const QString &text, int x, int y);

private:
    QImage *target() const
    {
        if (m_prepare)
            m_prepare();
        return m_target;
    }
    void fontChanged();
    const QFontMetrics &metrics() const;
    void changed(const QRect &area);
    void changedLogical(qint64 x, qint64 y, qint64 width, qint64 height);
    void changedDevice(const QRect &area);
    bool rowCopyPossible(const QImage &source) const;
    // The device pixels of a logical rectangle, clipped to the image.
    QRect deviceArea(qint64 x, qint64 y, qint64 width, qint64 height) const;
    // Those of a line's rectangle, never fewer than one each way: where its
    // edges fall on one device edge, the pixel after its start, or, fromEnd,
    // the one before its end.
    QRect lineArea(qint64 x, qint64 y, qint64 width, qint64 height, bool fromEnd) const;
    void fillLine(qint64 x, qint64 y, qint64 width, qint64 height, bool fromEnd);
    // Fills device pixels (already clipped); false when there are none.
    bool fillDevice(const QRect &area);
    // Paints on the image at device pixels (a view over the same bits at ratio 1).
    QImage deviceView() const;

    QImage *m_target = nullptr;
    ChangeHook m_changed;
    PrepareHook m_prepare;
    Color m_foreColor;
    quint32 m_pixel = 0xFF000000u;
    int m_penWidth = 1;
    QFont m_font;
    mutable std::optional<QFontMetrics> m_metrics;
};
