#include "platform/graphics.h"

#include "platform/devicepixels.h"
#include "platform/picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int kDefaultTextSize = 12;

// The formats whose pixels are 0xAARRGGBB words, in which an opaque pixel is
// the same word in all of them.
// Premultiplied source over destination for one pixel: each channel of the
// destination scaled by the source's remaining transparency, plus the source.
inline quint32 sourceOver(quint32 source, quint32 destination)
{
    const quint32 inverse = 255 - (source >> 24);
    if (inverse == 0)
        return source;
    quint32 redBlue = (destination & 0xff00ff) * inverse;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((destination >> 8) & 0xff00ff) * inverse;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return source + (alphaGreen | redBlue);
}

bool isArgbWords(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Intersects (x, y, width, height) with (0, 0, limitWidth, limitHeight)
// without overflowing on far-off rectangles.
QRect clipped(qint64 x, qint64 y, qint64 width, qint64 height, int limitWidth, int limitHeight)
{
    if (width <= 0 || height <= 0)
        return {};
    const qint64 left = qMax<qint64>(x, 0);
    const qint64 top = qMax<qint64>(y, 0);
    const qint64 right = qMin<qint64>(x + width, limitWidth);
    const qint64 bottom = qMin<qint64>(y + height, limitHeight);
    if (left >= right || top >= bottom)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// An unscaled copy whose source corner (sourceX, sourceY) lands on (x, y):
// the source rectangle under the target `area` (already clipped to the
// target) that exists in the source, and the target point its corner goes to.
struct UnscaledCopy
{
    QRect from;
    QPoint to;
};

UnscaledCopy unscaledCopy(
    const QRect &area, qint64 x, qint64 y, qint64 sourceX, qint64 sourceY, const QSize &source)
{
    const qint64 shiftX = sourceX - x;
    const qint64 shiftY = sourceY - y;
    const QRect from = clipped(
        area.x() + shiftX, area.y() + shiftY, area.width(), area.height(), source.width(), source.height());
    return {from, QPoint(int(from.x() - shiftX), int(from.y() - shiftY))};
}

} // namespace

Graphics::Graphics(QImage *target, ChangeHook changed, PrepareHook prepare)
    : m_target(target)
    , m_changed(std::move(changed))
    , m_prepare(std::move(prepare))
    , m_font(QStringLiteral("System"))
{
    m_font.setPixelSize(kDefaultTextSize);
}

void Graphics::detach()
{
    m_target = nullptr;
    m_changed = {};
    m_prepare = {};
}

void Graphics::setForeColor(Color color)
{
    m_foreColor = color;
    m_pixel = 0xFF000000u | color.value;
}

void Graphics::setTextFont(const QString &family)
{
    m_font.setFamily(family);
    fontChanged();
}

void Graphics::setTextSize(int pixels)
{
    // Size 0 is the framework's "default size".
    m_font.setPixelSize(pixels > 0 ? pixels : kDefaultTextSize);
    fontChanged();
}

void Graphics::setBold(bool on)
{
    m_font.setBold(on);
    fontChanged();
}

void Graphics::setItalic(bool on)
{
    m_font.setItalic(on);
    fontChanged();
}

void Graphics::setUnderline(bool on)
{
    m_font.setUnderline(on);
    fontChanged();
}

void Graphics::fontChanged()
{
    m_metrics.reset();
}

const QFontMetrics &Graphics::metrics() const
{
    if (!m_metrics)
        m_metrics.emplace(m_font);
    return *m_metrics;
}

int Graphics::textHeight() const
{
    return metrics().lineSpacing();
}

int Graphics::textAscent() const
{
    return metrics().ascent();
}

int Graphics::stringWidth(const QString &text) const
{
    return metrics().horizontalAdvance(text);
}

int Graphics::width() const
{
    return target() ? DevicePixels::logicalSpan(m_target->width(), m_target->devicePixelRatio()) : 0;
}

int Graphics::height() const
{
    return target() ? DevicePixels::logicalSpan(m_target->height(), m_target->devicePixelRatio()) : 0;
}

void Graphics::changed(const QRect &area)
{
    if (m_changed)
        m_changed(area);
}

// Told in logical pixels, clipped to the picture's logical size.
void Graphics::changedLogical(qint64 x, qint64 y, qint64 width, qint64 height)
{
    const qreal r = m_target->devicePixelRatio();
    changed(clipped(x, y, width, height, DevicePixels::logicalSpan(m_target->width(), r),
        DevicePixels::logicalSpan(m_target->height(), r)));
}

// Told the logical pixels that the device pixels of `area` belong to.
void Graphics::changedDevice(const QRect &area)
{
    const qreal r = m_target->devicePixelRatio();
    if (r == 1.0 || area.isEmpty()) {
        changed(area);
        return;
    }
    const int left = int(std::floor(area.left() / r));
    const int top = int(std::floor(area.top() / r));
    changedLogical(left, top, int(std::ceil((area.right() + 1) / r)) - left,
        int(std::ceil((area.bottom() + 1) / r)) - top);
}

QRect Graphics::deviceArea(qint64 x, qint64 y, qint64 width, qint64 height) const
{
    const qreal r = m_target->devicePixelRatio();
    if (r == 1.0)
        return clipped(x, y, width, height, m_target->width(), m_target->height());
    if (width <= 0 || height <= 0)
        return {};
    const qint64 left = DevicePixels::edge(x, r);
    const qint64 top = DevicePixels::edge(y, r);
    return clipped(left, top, DevicePixels::edge(x + width, r) - left, DevicePixels::edge(y + height, r) - top,
        m_target->width(), m_target->height());
}

QRect Graphics::lineArea(qint64 x, qint64 y, qint64 width, qint64 height, bool fromEnd) const
{
    const qreal r = m_target->devicePixelRatio();
    if (r == 1.0)
        return clipped(x, y, width, height, m_target->width(), m_target->height());
    if (width <= 0 || height <= 0)
        return {};
    const auto span = [&](qint64 start, qint64 length) {
        qint64 first = DevicePixels::edge(start, r);
        qint64 end = DevicePixels::edge(start + length, r);
        if (end <= first) {
            if (fromEnd)
                first = end - 1;
            else
                end = first + 1;
        }
        return std::pair(first, end - first);
    };
    const auto [left, w] = span(x, width);
    const auto [top, h] = span(y, height);
    return clipped(left, top, w, h, m_target->width(), m_target->height());
}

QImage Graphics::deviceView() const
{
    return QImage(m_target->bits(), m_target->width(), m_target->height(), m_target->bytesPerLine(),
        m_target->format());
}

void Graphics::fillRect(int x, int y, int width, int height)
{
    if (!target())
        return;
    if (fillDevice(deviceArea(x, y, width, height)))
        changedLogical(x, y, width, height);
}

void Graphics::fillLine(qint64 x, qint64 y, qint64 width, qint64 height, bool fromEnd)
{
    const QRect area = lineArea(x, y, width, height, fromEnd);
    if (fillDevice(area))
        changedDevice(area);
}

bool Graphics::fillDevice(const QRect &area)
{
    if (area.isEmpty())
        return false;
    if (isArgbWords(m_target->format())) {
        uchar *bits = m_target->bits();
        const qsizetype stride = m_target->bytesPerLine();
        for (int row = area.top(); row <= area.bottom(); ++row) {
            auto *line = reinterpret_cast<quint32 *>(bits + row * stride) + area.left();
            std::fill_n(line, area.width(), m_pixel);
        }
    } else {
        QImage view = deviceView();
        QPainter painter(&view);
        painter.fillRect(area, m_foreColor.toQColor());
    }
    return true;
}

void Graphics::drawRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const int pen = m_penWidth;
    if (2 * pen >= width || 2 * pen >= height) {
        fillRect(x, y, width, height);
        return;
    }
    if (!target())
        return;
    // Each side a line of its own: on a surface of fewer device pixels than
    // logical ones every side keeps at least one, the bottom and right ones
    // inside the rectangle's far edges.
    fillLine(x, y, width, pen, false);
    fillLine(x, qint64(y) + height - pen, width, pen, true);
    fillLine(x, y, pen, height, false);
    fillLine(qint64(x) + width - pen, y, pen, height, true);
}

void Graphics::fillOval(int x, int y, int width, int height)
{
    if (!target() || width <= 0 || height <= 0)
        return;
    QPainter painter(m_target);
    DevicePixels::scalePainter(painter, *m_target);
    if (m_target->devicePixelRatio() != 1.0) {
        // At device resolution the ellipse's own area covers its pixels.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_foreColor.toQColor());
        painter.drawEllipse(QRectF(x, y, width, height));
    } else {
        // Outline and inside together: an aliased fill alone leaves out the
        // outermost rows, the cosmetic outline covers exactly the rectangle.
        painter.setPen(QPen(m_foreColor.toQColor(), 0));
        painter.setBrush(m_foreColor.toQColor());
        painter.drawEllipse(QRect(x, y, width - 1, height - 1));
    }
    changedLogical(x, y, width, height);
}

void Graphics::drawOval(int x, int y, int width, int height)
{
    if (!target() || width <= 0 || height <= 0)
        return;
    const int pen = m_penWidth;
    if (2 * pen >= width || 2 * pen >= height) {
        fillOval(x, y, width, height);
        return;
    }
    QPainter painter(m_target);
    const qreal r = m_target->devicePixelRatio();
    if (r < 1.0 && pen * r <= 1.0) {
        // A pen of a device pixel or less: a band that thin can fall between
        // the device pixels' middles. The one-pixel outline of the device
        // pixels between the rectangle's edges, as at ratio 1, is closed.
        const qint64 left = DevicePixels::edge(x, r);
        const qint64 top = DevicePixels::edge(y, r);
        const qint64 right = qMax(DevicePixels::edge(qint64(x) + width, r), left + 1);
        const qint64 bottom = qMax(DevicePixels::edge(qint64(y) + height, r), top + 1);
        painter.setPen(QPen(m_foreColor.toQColor(), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRect(int(left), int(top), int(right - left - 1), int(bottom - top - 1)));
        painter.end();
        changedLogical(x, y, width, height);
        return;
    }
    DevicePixels::scalePainter(painter, *m_target);
    if (r != 1.0) {
        // The band between the outer ellipse and one the pen's width inside it.
        QPainterPath ring;
        ring.addEllipse(QRectF(x, y, width, height));
        ring.addEllipse(QRectF(x + pen, y + pen, width - 2 * pen, height - 2 * pen));
        painter.fillPath(ring, m_foreColor.toQColor());
    } else {
        painter.setPen(QPen(m_foreColor.toQColor(), 0));
        painter.setBrush(Qt::NoBrush);
        // A wider pen is drawn as nested one-pixel outlines, inside the rectangle.
        for (int ring = 0; ring < pen; ++ring)
            painter.drawEllipse(QRect(x + ring, y + ring, width - 1 - 2 * ring, height - 1 - 2 * ring));
    }
    changedLogical(x, y, width, height);
}

void Graphics::drawLine(int x1, int y1, int x2, int y2)
{
    if (!target())
        return;
    const int pen = m_penWidth;
    // Straight lines are the common case (pointer and guide lines): fill them.
    if (y1 == y2) {
        fillLine(qMin(x1, x2), y1, qAbs(qint64(x2) - x1) + pen, pen, false);
        return;
    }
    if (x1 == x2) {
        fillLine(x1, qMin(y1, y2), pen, qAbs(qint64(y2) - y1) + pen, false);
        return;
    }
    const qreal r = m_target->devicePixelRatio();
    QPainter painter(m_target);
    if (r < 1.0 && pen * r <= 1.0) {
        // A pen of a device pixel or less: one device pixel wide, from the
        // device pixel the first end begins at to the last one's.
        painter.setPen(QPen(m_foreColor.toQColor(), 0));
        const auto device = [r](int x, int y) {
            return QPoint(int(DevicePixels::edge(x, r)), int(DevicePixels::edge(y, r)));
        };
        painter.drawLine(device(x1, y1), device(x2, y2));
    } else if (r != 1.0) {
        // From the middle of the first pen square to the middle of the last,
        // the pen as wide in logical pixels as at ratio 1.
        DevicePixels::scalePainter(painter, *m_target);
        QPen qpen(m_foreColor.toQColor(), pen);
        qpen.setCapStyle(Qt::SquareCap);
        painter.setPen(qpen);
        const qreal middle = pen / 2.0;
        painter.drawLine(QPointF(x1 + middle, y1 + middle), QPointF(x2 + middle, y2 + middle));
    } else {
        QPen qpen(m_foreColor.toQColor(), pen > 1 ? pen : 0);
        qpen.setCapStyle(Qt::SquareCap);
        painter.setPen(qpen);
        const qreal offset = (pen - 1) / 2.0;
        painter.drawLine(QPointF(x1 + offset, y1 + offset), QPointF(x2 + offset, y2 + offset));
    }
    changedLogical(qMin(x1, x2), qMin(y1, y2), qAbs(x2 - x1) + pen, qAbs(y2 - y1) + pen);
}

void Graphics::fillPolygon(std::span<const QPoint> corners)
{
    if (!target() || corners.empty())
        return;
    const qreal r = m_target->devicePixelRatio();
    QPainter painter(m_target);
    // The outline is painted too, so the corners' own pixels belong to the
    // polygon and a degenerate one still shows.
    if (r > 1.0) {
        // Through the middles of the corner pixels, one logical pixel wide.
        DevicePixels::scalePainter(painter, *m_target);
        QPolygonF middles;
        for (const QPoint &corner : corners)
            middles << QPointF(corner) + QPointF(0.5, 0.5);
        QPen qpen(m_foreColor.toQColor(), 1.0);
        qpen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(qpen);
        painter.setBrush(m_foreColor.toQColor());
        painter.drawPolygon(middles);
    } else {
        // With fewer device pixels than logical ones, each corner is the
        // device pixel its logical one begins at: the one-pixel outline
        // through them keeps every side and stays inside the polygon's edges.
        QPolygon points;
        for (const QPoint &corner : corners)
            points << (r == 1.0
                    ? corner
                    : QPoint(int(DevicePixels::edge(corner.x(), r)), int(DevicePixels::edge(corner.y(), r))));
        painter.setPen(QPen(m_foreColor.toQColor(), 0));
        painter.setBrush(m_foreColor.toQColor());
        painter.drawPolygon(points);
        painter.end();
        // A polygon of one point draws nothing: its corners are filled.
        if (r < 1.0) {
            for (const QPoint &point : std::as_const(points))
                fillDevice(QRect(point, QSize(1, 1)).intersected(m_target->rect()));
        }
    }
    QRect bounds;
    for (const QPoint &corner : corners)
        bounds |= QRect(corner, QSize(1, 1));
    changedLogical(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}

bool Graphics::rowCopyPossible(const QImage &source) const
{
    return source.format() == QImage::Format_RGB32 && isArgbWords(m_target->format());
}

void Graphics::drawPicture(const Picture &picture, int x, int y)
{
    drawPicture(picture, x, y, picture.width(), picture.height(), 0, 0, picture.width(), picture.height());
}

void Graphics::drawPicture(const std::shared_ptr<Picture> &picture, int x, int y)
{
    if (picture)
        drawPicture(*picture, x, y);
}

void Graphics::drawPicture(const std::shared_ptr<Picture> &picture, int x, int y, int width, int height,
    int sourceX, int sourceY, int sourceWidth, int sourceHeight)
{
    if (picture)
        drawPicture(*picture, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
}

void Graphics::drawPicture(const Picture &picture, int x, int y, int width, int height, int sourceX,
    int sourceY, int sourceWidth, int sourceHeight)
{
    if (!target() || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    const qreal ratio = m_target->devicePixelRatio();
    // A surface with more device pixels than logical ones takes the sharper copy where there is one.
    const Picture &chosen = picture.forRatio(ratio);
    const QImage &source = chosen.image();
    const QRect area = deviceArea(x, y, width, height);
    if (area.isEmpty())
        return;

    // Unscaled: the same size, and the picture's device pixels are the surface's.
    const bool unscaled = width == sourceWidth && height == sourceHeight && chosen.ratio() == ratio;
    // Corners in device pixels. A picture holds at least as many device rows
    // and columns as the edges of any place give it, so the copy fills the
    // place whole and drawn pictures side by side leave no seam.
    const qint64 targetX = DevicePixels::edge(x, ratio);
    const qint64 targetY = DevicePixels::edge(y, ratio);
    const qint64 fromX = DevicePixels::edge(sourceX, ratio);
    const qint64 fromY = DevicePixels::edge(sourceY, ratio);
    if (unscaled && chosen.isOpaque() && rowCopyPossible(source)) {
        // The hot path of every prompt frame: one copy per visible row,
        // nothing allocated. Only the rows and columns that exist in both
        // the source and the surface are copied.
        const auto [from, corner] = unscaledCopy(area, targetX, targetY, fromX, fromY, source.size());
        if (from.isEmpty())
            return;
        const QRect to(corner, from.size());
        const uchar *sourceBits = source.constBits();
        uchar *targetBits = m_target->bits();
        const qsizetype sourceStride = source.bytesPerLine();
        const qsizetype targetStride = m_target->bytesPerLine();
        const size_t bytes = size_t(to.width()) * 4;
        const auto copyRow = [&](int row) {
            std::memmove(targetBits + (to.y() + row) * targetStride + qsizetype(to.x()) * 4,
                sourceBits + (from.y() + row) * sourceStride + qsizetype(from.x()) * 4, bytes);
        };
        // A picture drawn into itself further down must copy its rows from the bottom.
        if (sourceBits == targetBits && to.y() > from.y()) {
            for (int row = to.height() - 1; row >= 0; --row)
                copyRow(row);
        } else {
            for (int row = 0; row < to.height(); ++row)
                copyRow(row);
        }
        changedDevice(to);
        return;
    }

    const QImage &blended = chosen.drawable();
    if (unscaled && blended.format() == QImage::Format_ARGB32_Premultiplied
        && (m_target->format() == QImage::Format_RGB32
            || m_target->format() == QImage::Format_ARGB32_Premultiplied)) {
        // Masked artwork drawn on every frame (the speed indicator): blended
        // here, source over, so the frame allocates nothing.
        const auto [from, corner] = unscaledCopy(area, targetX, targetY, fromX, fromY, blended.size());
        if (from.isEmpty())
            return;
        const int dx = corner.x();
        const int dy = corner.y();
        for (int row = 0; row < from.height(); ++row) {
            const auto *src
                = reinterpret_cast<const quint32 *>(blended.constScanLine(from.y() + row)) + from.x();
            auto *dst = reinterpret_cast<quint32 *>(m_target->scanLine(dy + row)) + dx;
            for (int column = 0; column < from.width(); ++column)
                dst[column] = sourceOver(src[column], dst[column]);
        }
        changedDevice(QRect(dx, dy, from.width(), from.height()));
        return;
    }

    QPainter painter(m_target);
    DevicePixels::scalePainter(painter, *m_target);
    const qreal sourceRatio = chosen.ratio();
    if (ratio == 1.0 && sourceRatio == 1.0) {
        if (unscaled)
            painter.drawImage(QPoint(x, y), blended, QRect(sourceX, sourceY, sourceWidth, sourceHeight));
        else
            painter.drawImage(
                QRect(x, y, width, height), blended, QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    } else {
        // Scaled, or at another ratio than the surface's: resampled into the
        // logical rectangle (the painter maps it to the device pixels).
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(x, y, width, height), blended,
            QRectF(sourceX * sourceRatio, sourceY * sourceRatio, sourceWidth * sourceRatio,
                sourceHeight * sourceRatio));
    }
    changedDevice(area);
}

void Graphics::drawString(const QString &text, int x, int y)
{
    if (!target() || text.isEmpty())
        return;
    QPainter painter(m_target);
    DevicePixels::scalePainter(painter, *m_target);
    painter.setFont(m_font);
    painter.setPen(m_foreColor.toQColor());
    painter.drawText(QPoint(x, y), text);
    // The ink's bounds, in 64 bits: a baseline near the ends of the integer
    // range (a huge margin) must not overflow.
    const QFontMetrics &fm = metrics();
    const QRect ink = fm.boundingRect(text);
    const qint64 left = qMin<qint64>(qint64(x) + ink.left(), x);
    const qint64 top = qMin<qint64>(qint64(y) + ink.top(), qint64(y) - fm.ascent());
    const qint64 right = qMax<qint64>(qint64(x) + ink.left() + ink.width(), qint64(x) + 1);
    const qint64 bottom
        = qMax<qint64>(qint64(y) + ink.top() + ink.height(), qint64(y) - fm.ascent() + fm.height());
    changedLogical(left, top, right - left, bottom - top);
}
