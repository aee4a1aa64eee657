/*
 * Keeps one global drawing scale and builds pictures and masks whose device-pixel ratio equals it.
 * Callers therefore draw in picture pixels and get twice the pixels each way at scale 2. blank and
 * maskOf read the scale when they allocate, so a change affects only pictures begun afterwards.
 * atScale keeps each drawing function's result per scale. raisedFace, centredText and
 * filledPolygon restore the painter's state before returning.
 */
#include "paint.h"

#include <map>
#include <utility>

namespace Artwork {

namespace {

// Read by blank, maskOf and atScale's key; it starts at 1, and setScale stores any value
// unchecked.
int g_scale = 1;

} // namespace

void setScale(int scale)
{
    g_scale = scale;
}

int scale()
{
    return g_scale;
}

const QImage &atScale(QImage (*draw)())
{
    // Keyed by function and scale, so each drawing runs at most once per scale. The returned
    // reference stays valid, since std::map never moves its elements on insertion.
    static std::map<std::pair<QImage (*)(), int>, QImage> drawn;
    const auto key = std::make_pair(draw, g_scale);
    auto found = drawn.find(key);
    if (found == drawn.end())
        found = drawn.emplace(key, draw()).first;
    return found->second;
}

QImage blank(int width, int height, const QColor &fill)
{
    // Sized in device pixels with the matching ratio: blank(16, 100) at scale 2 is 32 x 200 with
    // ratio 2, and a painter on it still takes picture coordinates.
    QImage image(width * g_scale, height * g_scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(g_scale);
    image.fill(fill);
    return image;
}

void beginPainting(QPainter &painter, QImage &image)
{
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QFont uiFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QLinearGradient vertical(const QRectF &bounds, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// Goes clockwise, each arc sweeping -90 degrees, and skips an arc whose radius is 0. For the cap,
// (0, 0, 16, 100) with bottom-left 10: the bottom edge stops at x 10, and the arc in (0, 80, 20,
// 20) ends at (0, 90).
QPainterPath roundedRect(const QRectF &r, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft)
{
    QPainterPath path;
    path.moveTo(r.left() + topLeft, r.top());
    path.lineTo(r.right() - topRight, r.top());
    if (topRight > 0)
        path.arcTo(QRectF(r.right() - 2 * topRight, r.top(), 2 * topRight, 2 * topRight), 90, -90);
    path.lineTo(r.right(), r.bottom() - bottomRight);
    if (bottomRight > 0)
        path.arcTo(QRectF(r.right() - 2 * bottomRight, r.bottom() - 2 * bottomRight, 2 * bottomRight,
                       2 * bottomRight),
            0, -90);
    path.lineTo(r.left() + bottomLeft, r.bottom());
    if (bottomLeft > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
    path.lineTo(r.left(), r.top() + topLeft);
    if (topLeft > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * topLeft, 2 * topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

QPainterPath roundedRect(const QRectF &r, qreal radius)
{
    return roundedRect(r, radius, radius, radius, radius);
}

void raisedFace(QPainter &painter, const QPainterPath &shape, const QColor &top, const QColor &bottom,
    const QColor &border, const QColor &highlight)
{
    const QRectF bounds = shape.boundingRect();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(vertical(bounds, top, bottom));
    painter.drawPath(shape);
    // The highlight row is clipped to the shape so it stops inside rounded corners; an invalid
    // colour skips it or the border.
    if (highlight.isValid()) {
        painter.setClipPath(shape);
        painter.setPen(QPen(highlight, 1));
        const qreal y = bounds.top() + 1;
        painter.drawLine(QPointF(bounds.left(), y), QPointF(bounds.right(), y));
        painter.setClipping(false);
    }
    if (border.isValid()) {
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

void centredText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
    const QColor &colour, int flags)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, flags, text);
    painter.restore();
}

QPen strokePen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void filledPolygon(QPainter &painter, const QPolygonF &corners, const QColor &colour)
{
    painter.save();
    // A 1-px outline in the fill's colour with round joins grows the shape by half a pixel and
    // softens its corners.
    painter.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPolygon(corners);
    painter.restore();
}

QImage pillKnob(int width, int height)
{
    // Edge colour outside the pill, so the mask's soft edge meets the border.
    QImage image = blank(width, height, Palette::Edge);
    QPainter p;
    beginPainting(p, image);
    // Inset by half a pixel, a radius of (height - 1) / 2 makes both ends full half-circles. The
    // three grip lines sit at the middle and 3.5 either side, from 30% to 70% of the height.
    raisedFace(p, roundedRect(QRectF(0.5, 0.5, width - 1, height - 1), (height - 1) / 2.0),
        Palette::Graphite400, Palette::Graphite600, Palette::Edge, QColor(0x72, 0x7c, 0x87));
    p.setPen(QPen(Palette::Amber, 1.5, Qt::SolidLine, Qt::RoundCap));
    for (const qreal dx : {-3.5, 0.0, 3.5})
        p.drawLine(QPointF(width / 2.0 + dx, height * 0.3), QPointF(width / 2.0 + dx, height * 0.7));
    p.end();
    return image;
}

QImage pillMask(int width, int height)
{
    return maskOf(QSize(width, height), roundedRect(QRectF(0, 0, width, height), height / 2.0));
}

QImage maskOf(const QSize &size, const QPainterPath &shape)
{
    QImage mask(size * g_scale, QImage::Format_RGB32);
    mask.setDevicePixelRatio(g_scale);
    mask.fill(Qt::white);
    QPainter painter;
    beginPainting(painter, mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(shape);
    painter.end();
    return mask.convertToFormat(QImage::Format_Grayscale8);
}

QImage cropped(const QImage &source, const QRect &area)
{
    const qreal ratio = source.devicePixelRatio();
    // Each of x, y, width and height is scaled and rounded on its own: area (3, 4, 10, 5) at ratio
    // 2 becomes (6, 8, 20, 10).
    const QRect device(QPoint(qRound(area.x() * ratio), qRound(area.y() * ratio)),
        QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)));
    QImage copy = source.copy(device).convertToFormat(QImage::Format_RGB32);
    copy.setDevicePixelRatio(ratio);
    return copy;
}

} // namespace Artwork
