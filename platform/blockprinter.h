#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextBlock>

#include <memory>
#include <vector>

class GlyphMasks;
class QImage;
class QPainter;
class QTextDocument;
class StyledTextField;

// The one place where wrapped lines are counted. A line is a laid-out line of
// the document (a paragraph wraps into several; an empty paragraph is one), so
// the styled text field and the block printer agree on every break as long as
// their documents are laid out at the same width.
namespace TextLines {

// The tallest text, in pixels, that Qt's document layout can place: it keeps
// positions in a fixed-point type that ends at 2^25 pixels, and lines beyond
// that land at wrapped-around places.
constexpr qreal MaxHeight = 32'000'000;

// Lays the document out at `width`, on one page MaxHeight tall. With no page
// height Qt stands in a page of 2^23 pixels whose end it cannot pass, and its
// layout of a longer text never finishes.
void setLayoutWidth(QTextDocument &document, qreal width);
// Whether every laid-out line lies within MaxHeight, in order.
bool fitsHeight(const QTextDocument &document);
// A height the document's lines cannot stay below once laid out at `width` in
// its default font at any weight and slant, found from its characters without
// laying anything out: every paragraph is one line at least, and a long one at
// least as many as the widths of its visible characters fill, where the
// width holds several of the widest.
qreal leastHeight(const QTextDocument &document, qreal width);

// One wrapped line: its paragraph and its index among the paragraph's lines.
struct Line
{
    QTextBlock block;
    int index = 0;
    bool isValid() const { return block.isValid(); }
};

// Finishes any layout the document left for later, so every line exists.
void ensureLaidOut(const QTextDocument &document);
// Number of wrapped lines; at least 1 (an empty text is one empty line).
int count(const QTextDocument &document);
// Line `line` (0-based), or an invalid Line when out of range.
Line find(const QTextDocument &document, int line);
// The line holding character `position`; the end of the text is on the last line.
int lineOfPosition(const QTextDocument &document, int position);
// Position of the first character of `line`; 0 before the first, the text's length after the last.
int lineStart(const QTextDocument &document, int line);
// The line's rectangle in document coordinates.
QRectF rect(const Line &line);
// The line whose vertical extent holds `y` (document coordinates), clamped to the first and last.
int lineAtY(const QTextDocument &document, qreal y);
// The document's characters, one per position, with paragraph and line ends as '\n'.
QString text(const QTextDocument &document);
// The characters of `line`, its line end included (as '\n').
QString lineText(const QTextDocument &document, int line);

} // namespace TextLines

// Lays a copy of a styled text out at a given width and draws it one wrapped
// line (block) at a time: block i is exactly line i of a styled text field that
// wraps at that width. The slide renderer draws each block into a line picture.
class BlockPrinter
{
public:
    // Copies the field's styled text, its document margin and its own text
    // colour (for characters without a colour of their own), laid out at `width`.
    BlockPrinter(const StyledTextField &field, int width);
    BlockPrinter(const QTextDocument &document, int width, const QColor &textColor = Qt::black);
    ~BlockPrinter();
    BlockPrinter(const BlockPrinter &) = delete;
    BlockPrinter &operator=(const BlockPrinter &) = delete;

    int width() const { return m_width; }
    // Number of blocks; 0 for an empty text, else the number of wrapped lines.
    int blockCount() const { return int(m_lines.size()); }
    // The bytes of the glyph masks held for large type (at most GlyphMasks::MaxBytes).
    qsizetype glyphMaskBytes() const;
    // Height in pixels of block `index` as laid out (its tallest run decides), rounded up.
    int blockHeight(int index) const;
    QString blockText(int index) const;
    // The blocks whose characters include `c`, in order (one pass over the text).
    std::vector<int> blocksHolding(QChar c) const;

    // Draws block `index` with the left edge of the layout at x and the top of
    // the line at y, clipped to width() x height (height <= 0: the block's own).
    void drawBlock(QPainter &painter, int index, int x, int y, int height = -1) const;
    void drawBlock(QImage &image, int index, int x, int y, int height = -1) const;

    // Sequential printing, as the renderer walks the text: the next block is
    // drawn and the printer moves on; atEnd() once every block was drawn.
    bool atEnd() const { return m_next >= blockCount(); }
    int nextBlock() const { return m_next; }
    void drawNextBlock(QPainter &painter, int x, int y, int height = -1);
    void drawNextBlock(QImage &image, int x, int y, int height = -1);

private:
    void layOut();

    std::unique_ptr<QTextDocument> m_document;
    int m_width = 1;
    QColor m_textColor;
    QList<TextLines::Line> m_lines;
    int m_next = 0;
    // Large type's glyphs, each rasterized once for every line drawn after.
    std::unique_ptr<GlyphMasks> m_glyphs;
};
