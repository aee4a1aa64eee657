#include "platform/glyphmasks.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextLayout>

#include <cmath>
#include <cstring>
#include <utility>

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

// Blends `ink` through the coverage, its top-left at `topLeft`, into the
// pixels of `image` within `bounds`.
void blend(QImage &image, const QImage &coverage, const QPoint &topLeft, quint32 ink, const QRect &bounds)
{
    const QRect place(topLeft, coverage.size());
    const QRect drawn = place.intersected(bounds);
    const bool opaque = qAlpha(ink) == 255;
    for (int row = drawn.top(); row <= drawn.bottom(); ++row) {
        const uchar *cover = coverage.constScanLine(row - place.top()) + (drawn.left() - place.left());
        auto *pixel = reinterpret_cast<quint32 *>(image.scanLine(row)) + drawn.left();
        for (int n = drawn.width(); n > 0; --n, ++cover, ++pixel) {
            const quint32 a = *cover;
            if (a == 0)
                continue;
            if (a == 255 && opaque) {
                *pixel = ink;
                continue;
            }
            const quint32 src = a == 255 ? ink : byteMul(ink, a);
            *pixel = src + byteMul(*pixel, qAlpha(~src));
        }
    }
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

GlyphMasks::GlyphMasks() = default;

GlyphMasks::~GlyphMasks() = default;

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

GlyphMasks::Mask GlyphMasks::makeMask(const Key &key)
{
    Mask mask;
    QPainterPath outline = key.font.pathForGlyph(key.glyph);
    if (outline.isEmpty()) {
        // Ink with no outline is drawn by Qt from something else.
        mask.qtOnly = !key.font.boundingRect(key.glyph).isEmpty();
        return mask;
    }
    outline.setFillRule(Qt::WindingFill);
    const QTransform place = QTransform::fromScale(key.scale, key.scale)
        * QTransform::fromTranslate(qreal(key.x) / Steps, qreal(key.y) / Steps);
    // Scaled and moved only, so the outline's bounds map as a rectangle.
    const QRectF bounds = place.mapRect(outline.boundingRect());
    // Whole pixels around every partly covered one.
    const QPoint topLeft(int(std::floor(bounds.left())), int(std::floor(bounds.top())));
    const QSize size(
        int(std::ceil(bounds.right())) - topLeft.x(), int(std::ceil(bounds.bottom())) - topLeft.y());
    if (size.isEmpty())
        return mask;
    // One pixel more each way, cleared with the rest: an edge's coverage
    // rounded outwards lands there, not in the next glyph's mask.
    if (m_scratch.width() <= size.width() || m_scratch.height() <= size.height()) {
        if (m_filler.isActive())
            m_filler.end();
        // Grown in large steps: each new one costs a new paint engine.
        const auto grown = [](int had, int needs) {
            return std::max(had, (needs + 1 + 255) / 256 * 256);
        };
        m_scratch = QImage(grown(m_scratch.width(), size.width()), grown(m_scratch.height(), size.height()),
            QImage::Format_ARGB32_Premultiplied);
        if (m_scratch.isNull()) {
            mask.qtOnly = true;
            return mask;
        }
        m_scratch.fill(0);
        m_filler.begin(&m_scratch);
        m_filler.setRenderHint(QPainter::Antialiasing);
        m_filler.setPen(Qt::NoPen);
        m_filler.setBrush(Qt::white);
    }
    // Filled as Qt fills a large glyph's outline: the same rasterizer, at the same place within a pixel.
    m_filler.setTransform(place * QTransform::fromTranslate(-topLeft.x(), -topLeft.y()));
    m_filler.drawPath(outline);
    mask.coverage = QImage(size, QImage::Format_Alpha8);
    mask.offset = topLeft;
    mask.qtOnly = mask.coverage.isNull();
    // White over nothing: the coverage is the alpha. The scratch is cleared as it is read.
    for (int y = 0; y <= size.height(); ++y) {
        auto *from = reinterpret_cast<quint32 *>(m_scratch.scanLine(y));
        if (y < size.height() && !mask.qtOnly) {
            uchar *to = mask.coverage.scanLine(y);
            for (int x = 0; x < size.width(); ++x)
                to[x] = uchar(from[x] >> 24);
        }
        std::memset(from, 0, size_t(size.width() + 1) * sizeof(quint32));
    }
    return mask;
}

GlyphMasks::Mask GlyphMasks::mask(const Key &key)
{
    if (const auto found = m_masks.find(key); found != m_masks.end()) {
        m_recent.splice(m_recent.begin(), m_recent, found->second);
        return found->second->mask;
    }
    Mask made = makeMask(key);
    // Its pixels, its list entry and its place in the map.
    const qsizetype bytes = (made.coverage.isNull() ? 0 : made.coverage.sizeInBytes())
        + qsizetype(sizeof(Entry) + sizeof(Key) + 6 * sizeof(void *));
    if (bytes > MaxBytes)
        return made;
    while (!m_recent.empty() && m_bytes + bytes > MaxBytes) {
        m_bytes -= m_recent.back().bytes;
        m_masks.erase(m_recent.back().key);
        m_recent.pop_back();
    }
    m_recent.push_front({key, made, bytes});
    m_masks.emplace(key, m_recent.begin());
    m_bytes += bytes;
    return made;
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
    // Every glyph's mask before any is drawn: one that only Qt draws leaves
    // the line to Qt. They are held here while masks made after them may
    // push them out of the cache.
    m_placed.clear();
    for (const auto &[run, colour] : runs) {
        const QRawFont font = run.rawFont();
        const quint32 ink = qPremultiply(colour.rgba());
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QPointF at = transform.map(origin + positions[i]);
            const auto [x, stepX] = split(at.x());
            const auto [y, stepY] = split(at.y());
            Mask glyph = mask({font, glyphs[i], scale, stepX, stepY});
            if (glyph.qtOnly) {
                m_placed.clear();
                return false;
            }
            if (!glyph.coverage.isNull())
                m_placed.push_back({std::move(glyph.coverage), QPoint(x, y) + glyph.offset, ink});
        }
    }
    for (const Placed &glyph : m_placed)
        blend(image, glyph.coverage, glyph.topLeft, glyph.ink, bounds);
    m_placed.clear();
    return true;
}
