#include "platform/glyphmasks.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextLayout>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// x * a / 255 on each byte of a pixel, rounded as Qt's raster blends round.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// A whole-pixel position and a quarter-pixel step within it.
inline std::pair<int, int> split(qreal v)
{
    int whole = int(std::floor(v));
    int step = int(std::lround((v - whole) * GlyphMasks::Steps));
    if (step == GlyphMasks::Steps) {
        ++whole;
        step = 0;
    }
    return {whole, step};
}

// The colour a fragment's characters are drawn in, or an invalid colour when
// the fragment holds anything but plain, solid-coloured glyphs.
QColor plainColour(const QTextCharFormat &format, const QColor &textColor)
{
    if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject
        || format.background().style() != Qt::NoBrush || format.fontUnderline() || format.fontOverline()
        || format.fontStrikeOut() || format.underlineStyle() != QTextCharFormat::NoUnderline
        || format.textOutline().style() != Qt::NoPen
        || (format.font().styleStrategy() & QFont::NoAntialias) != 0)
        return {};
    const QBrush foreground = format.foreground();
    if (foreground.style() == Qt::NoBrush)
        return textColor;
    if (foreground.style() != Qt::SolidPattern)
        return {};
    return foreground.color();
}

} // namespace

size_t GlyphMasks::KeyHash::operator()(const Key &key) const
{
    size_t seed = qHash(key.font);
    seed = qHashMulti(seed, key.glyph, key.scale, key.x, key.y);
    return seed;
}

size_t GlyphMasks::FontHash::operator()(const QRawFont &font) const
{
    return qHash(font);
}

bool GlyphMasks::isQtOnly(const QRawFont &font)
{
    const auto [found, added] = m_qtOnlyFonts.try_emplace(font, false);
    if (added) {
        // Colour layers, colour bitmaps (CBLC locates CBDT's, and is far
        // smaller), Apple's bitmaps and SVG glyphs; and fonts of bitmaps only.
        bool qtOnly = !QFontDatabase::isSmoothlyScalable(font.familyName(), font.styleName());
        for (const char *table : {"COLR", "CBLC", "sbix", "SVG "})
            qtOnly = qtOnly || !font.fontTable(table).isEmpty();
        found->second = qtOnly;
    }
    return found->second;
}

const GlyphMasks::Mask &GlyphMasks::mask(const Key &key)
{
    if (const auto found = m_masks.find(key); found != m_masks.end())
        return found->second;
    if (m_bytes > MaxBytes) {
        m_masks.clear();
        m_bytes = 0;
    }
    Mask mask;
    QPainterPath outline = key.font.pathForGlyph(key.glyph);
    if (!outline.isEmpty()) {
        outline.setFillRule(Qt::WindingFill);
        const QTransform place = QTransform::fromScale(key.scale, key.scale)
            * QTransform::fromTranslate(qreal(key.x) / Steps, qreal(key.y) / Steps);
        const QRectF bounds = place.map(outline).boundingRect();
        // Whole pixels around every partly covered one.
        const QPoint topLeft(int(std::floor(bounds.left())), int(std::floor(bounds.top())));
        const QPoint bottomRight(int(std::ceil(bounds.right())), int(std::ceil(bounds.bottom())));
        mask.offset = topLeft;
        mask.coverage = QImage(QRect(topLeft, bottomRight).size(), QImage::Format_Alpha8);
        if (!mask.coverage.isNull()) {
            mask.coverage.fill(0);
            // Filled as Qt fills a large glyph's outline: the same rasterizer, at the same place within a
            // pixel.
            QPainter painter(&mask.coverage);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.setTransform(place * QTransform::fromTranslate(-topLeft.x(), -topLeft.y()));
            painter.drawPath(outline);
            painter.end();
            m_bytes += mask.coverage.sizeInBytes();
        }
    }
    return m_masks.emplace(key, std::move(mask)).first->second;
}

bool GlyphMasks::draw(QPainter &painter, const QTextBlock &block, const QTextLine &line,
    const QPointF &origin, const QRect &clip, const QColor &textColor)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.hasClipping() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || !painter.testRenderHint(QPainter::TextAntialiasing))
        return false;
    auto &image = *static_cast<QImage *>(device);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QTransform transform = painter.deviceTransform();
    const qreal scale = transform.m11();
    if (transform.type() > QTransform::TxScale || scale <= 0 || transform.m22() != scale)
        return false;
    if (block.layout() && !block.layout()->formats().isEmpty())
        return false;

    // Every run of the line and its colour, before anything is drawn.
    const int lineStart = block.position() + line.textStart();
    const int lineEnd = lineStart + line.textLength();
    std::vector<std::pair<QGlyphRun, QColor>> runs;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int from = std::max(fragment.position(), lineStart);
        const int to = std::min(fragment.position() + fragment.length(), lineEnd);
        if (!fragment.isValid() || from >= to)
            continue;
        const QColor colour = plainColour(fragment.charFormat(), textColor);
        if (!colour.isValid())
            return false;
        for (const QGlyphRun &run : line.glyphRuns(from - block.position(), to - from)) {
            // A colour font's glyphs are not even asked for their outlines:
            // asking leaves Qt's own copy of them blank.
            if (run.overline() || run.underline() || run.strikeOut() || !run.rawFont().isValid()
                || run.rawFont().pixelSize() * scale <= QtCachedEm
                || run.rawFont().pixelSize() * scale > MaxEm || isQtOnly(run.rawFont()))
                return false;
            runs.emplace_back(run, colour);
        }
    }

    // Clipped to the whole device pixels Qt clips the rectangle to.
    const QRect bounds = transform.mapRect(clip).intersected(image.rect());
    if (bounds.isEmpty())
        return true;
    for (const auto &[run, colour] : runs) {
        const QRawFont font = run.rawFont();
        const quint32 ink = qPremultiply(colour.rgba());
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QPointF at = transform.map(origin + positions[i]);
            const auto [x, stepX] = split(at.x());
            const auto [y, stepY] = split(at.y());
            const Mask &glyph = mask({font, glyphs[i], scale, stepX, stepY});
            if (glyph.coverage.isNull())
                continue;
            const QRect place(QPoint(x, y) + glyph.offset, glyph.coverage.size());
            const QRect drawn = place.intersected(bounds);
            for (int row = drawn.top(); row <= drawn.bottom(); ++row) {
                const uchar *cover
                    = glyph.coverage.constScanLine(row - place.top()) + (drawn.left() - place.left());
                auto *pixel = reinterpret_cast<quint32 *>(image.scanLine(row)) + drawn.left();
                for (int n = drawn.width(); n > 0; --n, ++cover, ++pixel) {
                    const quint32 a = *cover;
                    if (a == 0)
                        continue;
                    const quint32 src = a == 255 ? ink : byteMul(ink, a);
                    *pixel = src + byteMul(*pixel, qAlpha(~src));
                }
            }
        }
    }
    return true;
}
