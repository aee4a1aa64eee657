#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRawFont>
#include <QtGlobal>

#include <list>
#include <unordered_map>
#include <vector>

class QPointF;
class QRect;
class QTextBlock;
class QTextLine;

// Draws a laid-out line's glyphs from coverage masks made once per font,
// glyph, scale and quarter-pixel position, so a long text of large type is
// rasterized glyph by glyph rather than line by line. Qt caches glyph images
// only up to 64 device pixels and fills every larger glyph's outline anew at
// each drawing; the masks here are those same outlines, filled by Qt once.
class GlyphMasks
{
public:
    // Positions are kept to a quarter of a device pixel each way.
    static constexpr int Steps = 4;
    // Masks held at most, their bookkeeping included, in bytes; past it the
    // least recently used are let go.
    static constexpr qsizetype MaxBytes = 24 * 1024 * 1024;
    // Glyphs of this size or less (device pixels per em) Qt caches itself,
    // and larger than the largest here are left to Qt.
    static constexpr qreal QtCachedEm = 64;
    static constexpr qreal MaxEm = 512;

    GlyphMasks();
    ~GlyphMasks();
    GlyphMasks(const GlyphMasks &) = delete;
    GlyphMasks &operator=(const GlyphMasks &) = delete;

    // Draws `line` of `block`, the layout's origin at `origin` (logical), clipped
    // to `clip` (logical), in `textColor` where a character has no colour of
    // its own. False, having drawn nothing, when the line holds what only Qt
    // draws (decorations, backgrounds, outlines, objects, glyphs of colour or
    // bitmap fonts, any glyph with ink but no outline) or the painter is not
    // plain, or its type small enough for Qt's own cache: then Qt draws it.
    bool draw(QPainter &painter, const QTextBlock &block, const QTextLine &line, const QPointF &origin,
        const QRect &clip, const QColor &textColor);

    // The bytes of the masks held, their bookkeeping included.
    qsizetype bytes() const { return m_bytes; }

private:
    struct Key
    {
        QRawFont font;
        quint32 glyph = 0;
        qreal scale = 1;
        int x = 0;
        int y = 0;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const;
    };
    struct FontHash
    {
        size_t operator()(const QRawFont &font) const;
    };
    struct Mask
    {
        QImage coverage; // Format_Alpha8; null for a glyph with no ink
        QPoint offset; // of its top-left from the glyph's whole-pixel origin
        bool qtOnly = false; // ink Qt draws from something other than an outline
    };
    struct Entry
    {
        Key key;
        Mask mask;
        qsizetype bytes = 0;
    };
    // A glyph to draw: its mask (shared with the cache) at its whole-pixel origin.
    struct Placed
    {
        QImage coverage;
        QPoint topLeft;
        quint32 ink = 0;
    };

    // The glyph's mask from the cache, made and held when missing.
    Mask mask(const Key &key);
    Mask makeMask(const Key &key);
    // Whether Qt draws the font's glyphs from pictures, not outlines (colour
    // glyphs, bitmap fonts); asked once per font.
    bool isQtOnly(const QRawFont &font);

    // Most recently used first.
    std::list<Entry> m_recent;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_masks;
    qsizetype m_bytes = 0;
    std::unordered_map<QRawFont, bool, FontHash> m_qtOnlyFonts;
    // Where outlines are filled: Qt fills 32-bit premultiplied pixels many
    // times faster than 8-bit ones. Kept clear between masks.
    QImage m_scratch;
    QPainter m_filler;
    std::vector<Placed> m_placed;
};
