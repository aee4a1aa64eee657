#include "platform/blockprinter.h"

#include "platform/styledtextfield.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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

} // namespace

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
    painter.save();
    painter.setClipRect(QRect(x, y, m_width, height > 0 ? height : blockHeight(index)), Qt::IntersectClip);
    painter.translate(x, y - top);
    // Characters without a colour of their own take the pen's.
    painter.setPen(m_textColor);
    text.draw(&painter, layout->position());
    painter.restore();
}

void BlockPrinter::drawBlock(QImage &image, int index, int x, int y, int height) const
{
    QPainter painter(&image);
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
    drawNextBlock(painter, x, y, height);
}
