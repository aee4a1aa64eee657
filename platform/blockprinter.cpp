#include "platform/blockprinter.h"

#include "platform/devicepixels.h"
#include "platform/glyphmasks.h"
#include "platform/styledtextfield.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace TextLines {

namespace {

int linesIn(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    return layout ? std::max(1, layout->lineCount()) : 1;
}

QTextLine textLine(const Line &line)
{
    const QTextLayout *layout = line.block.layout();
    return layout ? layout->lineAt(line.index) : QTextLine();
}

// What a character adds at least to the width of the line it stands on, in
// any of `fonts`, where that can be told from the character alone: the
// narrowest of its advances, less what rounding, kerning and ligatures take
// off. Spaces may hang past a line's end, marks and format characters take
// no room, and the scripts whose shapes join or reorder, and characters
// outside the Basic Multilingual Plane, are counted as taking none.
qreal leastAdvance(QChar c, const QList<QFontMetricsF> &fonts)
{
    static constexpr qreal KerningShare = 0.85;
    switch (c.category()) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Other:
        break;
    default:
        return 0;
    }
    if (c == QChar::ObjectReplacementCharacter)
        return 0;
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        break;
    case QChar::Script_Hangul:
        // Whole syllables only: jamo join into them.
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3)
            break;
        return 0;
    default:
        return 0;
    }
    qreal least = std::numeric_limits<qreal>::max();
    for (const QFontMetricsF &font : fonts)
        least = std::min(least, font.horizontalAdvance(c));
    return std::max<qreal>(0, (least - 0.5) * KerningShare);
}

} // namespace

qreal leastHeight(const QTextDocument &document, qreal width)
{
    // Upright and slanted, not bold: bold only widens.
    QFont upright = document.defaultFont();
    upright.setBold(false);
    upright.setItalic(false);
    QFont slanted = upright;
    slanted.setItalic(true);
    const QList<QFontMetricsF> fonts {QFontMetricsF(upright), QFontMetricsF(slanted)};
    const qreal lineHeight = std::min(fonts[0].height(), fonts[1].height());
    width = std::max<qreal>(width, 1);

    // A line holds no more than its width of visible characters. Where the
    // width holds few of them Qt stops breaking at all, and sets whole words
    // wider than it on a line: such a paragraph is counted as one line. The
    // advances are asked once per character.
    std::vector<float> advances(0x10000, -1);
    const QString text = document.toRawText();
    qint64 lines = 0;
    qreal filled = 0;
    qreal widest = 0;
    const auto endParagraph = [&] {
        const bool breaks = widest * 4 <= width;
        lines += breaks ? std::max<qint64>(1, qint64(std::ceil(filled / width))) : 1;
        filled = 0;
        widest = 0;
    };
    for (const QChar c : text) {
        if (c == QChar::ParagraphSeparator) {
            endParagraph();
            continue;
        }
        float &advance = advances[c.unicode()];
        if (advance < 0)
            advance = float(leastAdvance(c, fonts));
        filled += advance;
        widest = std::max<qreal>(widest, advance);
    }
    endParagraph();
    return qreal(lines) * lineHeight;
}

void setLayoutWidth(QTextDocument &document, qreal width)
{
    const QSizeF page(width, MaxHeight);
    if (document.pageSize() != page)
        document.setPageSize(page);
}

bool fitsHeight(const QTextDocument &document)
{
    ensureLaidOut(document);
    // Past the fixed-point range the positions wrap around: a paragraph above
    // the one before it, or one below the limit, tells.
    qreal bottom = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        const QRectF rect = layout->boundingRect().translated(layout->position());
        if (rect.top() < bottom - 1 || rect.bottom() > MaxHeight)
            return false;
        bottom = std::max(bottom, rect.bottom());
    }
    return true;
}

void ensureLaidOut(const QTextDocument &document)
{
    // The layout works lazily on long texts; asking for the last block's
    // rectangle lays out everything up to it.
    document.documentLayout()->blockBoundingRect(document.lastBlock());
}

int count(const QTextDocument &document)
{
    ensureLaidOut(document);
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += linesIn(block);
    return std::max(1, lines);
}

Line find(const QTextDocument &document, int line)
{
    ensureLaidOut(document);
    if (line < 0)
        return {};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int n = linesIn(block);
        if (line < n)
            return {block, line};
        line -= n;
    }
    return {};
}

int lineOfPosition(const QTextDocument &document, int position)
{
    ensureLaidOut(document);
    position = std::clamp(position, 0, std::max(0, document.characterCount() - 1));
    const QTextBlock target = document.findBlock(position);
    int before = 0;
    for (QTextBlock block = document.begin(); block.isValid() && block != target; block = block.next())
        before += linesIn(block);
    if (!target.isValid())
        return std::max(0, before - 1);
    const QTextLayout *layout = target.layout();
    const int offset = position - target.position();
    int index = 0;
    for (int i = 1; layout && i < layout->lineCount(); ++i) {
        if (layout->lineAt(i).textStart() <= offset)
            index = i;
    }
    return before + index;
}

int lineStart(const QTextDocument &document, int line)
{
    if (line < 0)
        return 0;
    const Line found = find(document, line);
    if (!found.isValid())
        return std::max(0, document.characterCount() - 1);
    const QTextLine text = textLine(found);
    return found.block.position() + (text.isValid() ? text.textStart() : 0);
}

QRectF rect(const Line &line)
{
    if (!line.isValid())
        return {};
    const QTextLine text = textLine(line);
    const QPointF origin = line.block.layout()->position();
    if (!text.isValid())
        return QRectF(origin, QSizeF(0, 0));
    return text.rect().translated(origin);
}

int lineAtY(const QTextDocument &document, qreal y)
{
    // Laid out only as far as the line found: each paragraph's rectangle lays
    // out the text up to it.
    const QAbstractTextDocumentLayout *layout = document.documentLayout();
    int number = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);
        const int n = linesIn(block);
        for (int i = 0; i < n; ++i, ++number) {
            if (y < rect({block, i}).bottom())
                return number;
        }
    }
    return std::max(0, number - 1);
}

QString text(const QTextDocument &document)
{
    QString raw = document.toRawText();
    for (QChar &c : raw) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // frame start
        case 0xFDD1: // frame end
            c = u'\n';
            break;
        default:
            break;
        }
    }
    return raw;
}

QString lineText(const QTextDocument &document, int line)
{
    const int start = lineStart(document, line);
    const int end = line + 1 < count(document) ? lineStart(document, line + 1)
                                               : std::max(0, document.characterCount() - 1);
    return text(document).mid(start, end - start);
}

} // namespace TextLines

BlockPrinter::BlockPrinter(const StyledTextField &field, int width)
    : BlockPrinter(*field.document(), width, field.fieldTextColor().toQColor())
{ }

BlockPrinter::BlockPrinter(const QTextDocument &document, int width, const QColor &textColor)
    : m_document(document.clone())
    , m_width(std::max(1, width))
    , m_textColor(textColor)
    , m_glyphs(std::make_unique<GlyphMasks>())
{
    layOut();
}

BlockPrinter::~BlockPrinter() = default;

void BlockPrinter::layOut()
{
    // The same page width a field wrapping at this width gives its document;
    // the clone carries the margin, default font and text options.
    TextLines::setLayoutWidth(*m_document, m_width);
    m_lines.clear();
    if (m_document->isEmpty())
        return;
    const int lines = TextLines::count(*m_document);
    m_lines.reserve(lines);
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const int n = TextLines::linesIn(block);
        for (int i = 0; i < n; ++i)
            m_lines.append({block, i});
    }
}

int BlockPrinter::blockHeight(int index) const
{
    if (index < 0 || index >= blockCount())
        return 0;
    return int(std::ceil(TextLines::rect(m_lines.at(index)).height()));
}

QString BlockPrinter::blockText(int index) const
{
    if (index < 0 || index >= blockCount())
        return {};
    return TextLines::lineText(*m_document, index);
}

std::vector<int> BlockPrinter::blocksHolding(QChar c) const
{
    std::vector<int> blocks;
    QTextBlock current;
    QString text;
    for (int index = 0; index < blockCount(); ++index) {
        const TextLines::Line &line = m_lines.at(index);
        if (line.block != current) {
            current = line.block;
            text = current.text();
            // Most paragraphs hold none: their lines are passed over at once.
            if (!text.contains(c))
                text.clear();
        }
        if (text.isEmpty())
            continue;
        const QTextLine laidOut = current.layout()->lineAt(line.index);
        if (laidOut.isValid() && QStringView(text).mid(laidOut.textStart(), laidOut.textLength()).contains(c))
            blocks.push_back(index);
    }
    return blocks;
}

qsizetype BlockPrinter::glyphMaskBytes() const
{
    return m_glyphs->bytes();
}

void BlockPrinter::drawBlock(QPainter &painter, int index, int x, int y, int height) const
{
    if (index < 0 || index >= blockCount())
        return;
    const TextLines::Line &line = m_lines.at(index);
    const QTextLayout *layout = line.block.layout();
    const QTextLine text = layout->lineAt(line.index);
    if (!text.isValid())
        return;
    const qreal top = TextLines::rect(line).top();
    const QRect band(x, y, m_width, height > 0 ? height : blockHeight(index));
    if (m_glyphs->draw(
            painter, line.block, text, layout->position() + QPointF(x, y - top), band, m_textColor))
        return;
    painter.save();
    painter.setClipRect(band, Qt::IntersectClip);
    painter.translate(x, y - top);
    // Characters without a colour of their own take the pen's.
    painter.setPen(m_textColor);
    text.draw(&painter, layout->position());
    painter.restore();
}

void BlockPrinter::drawBlock(QImage &image, int index, int x, int y, int height) const
{
    QPainter painter(&image);
    DevicePixels::scalePainter(painter, image);
    drawBlock(painter, index, x, y, height);
}

void BlockPrinter::drawNextBlock(QPainter &painter, int x, int y, int height)
{
    if (atEnd())
        return;
    drawBlock(painter, m_next, x, y, height);
    ++m_next;
}

void BlockPrinter::drawNextBlock(QImage &image, int x, int y, int height)
{
    QPainter painter(&image);
    DevicePixels::scalePainter(painter, image);
    drawNextBlock(painter, x, y, height);
}
