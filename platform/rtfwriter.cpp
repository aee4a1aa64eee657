/*
 * Turns a QTextDocument into RTF text: each block becomes a paragraph, and each text fragment's
 * character format is reduced to a RunStyle, of which only the changes from the previous run are
 * written. Fonts and colours get table indexes as the body is written, in order of first use. The
 * header with the font and colour tables is assembled only after the whole body exists, then
 * placed before it. A Writer keeps what it has already written between calls, so each one serves a
 * single write().
 */
#include "platform/rtfwriter.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace {

// Used when the default font gives neither a positive pixel size nor a positive point size.
constexpr int kFallbackSize = 12;

// Every field is -1 until set, so a fresh RunStyle differs from any real style. Bold, italic and
// underline hold 0 or 1 once set.
struct RunStyle
{
    int font = -1;
    int size = -1;
    int foreground = -1; // colour table index; 0 is the automatic colour
    int background = -1;
    int bold = -1;
    int italic = -1;
    int underline = -1;
};

class Writer
{
public:
    explicit Writer(const QTextDocument &doc);
    QByteArray write();

private:
    RunStyle styleOf(const QTextCharFormat &format);
    int fontIndex(const QString &family);
    int colorIndex(const QTextFormat &format, int property);
    void writeStyle(const RunStyle &style);
    void word(const char *control, int value);
    void word(const char *control);

    const QTextDocument &m_doc;
    QString m_defaultFamily;
    int m_defaultSize;
    QHash<QString, int> m_fontIndex;
    QStringList m_fonts;
    QHash<QRgb, int> m_colorIndex;
    std::vector<QRgb> m_colors;
    QByteArray m_body;
    // Set after a control word, so that a following literal character is separated from it by a
    // space.
    bool m_needDelimiter = false;
    // Starts all -1, so the first run writes every property.
    RunStyle m_written;
};

// Appends text as RTF: 7-bit ASCII as is with \ { } escaped, everything else as \uN (signed 16-bit,
// surrogate pairs as two) followed by one fallback character for readers without Unicode.
void appendText(QByteArray &out, QStringView text, bool &needDelimiter)
{
    const auto delimit = [&] {
        if (needDelimiter) {
            out += ' ';
            needDelimiter = false;
        }
    };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x80) {
            delimit();
            if (c == u'\\' || c == u'{' || c == u'}')
                out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab";
            needDelimiter = true;
        } else if (c == 0x2028) {
            out += "\\line";
            needDelimiter = true;
        } else if (c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC) {
            // Block and frame marks and embedded objects are not text.
        } else {
            out += "\\u";
            out += QByteArray::number(c > 0x7FFF ? int(c) - 0x10000 : int(c));
            if (c >= 0xA0 && c <= 0xFF) {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\'";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += '?';
            }
            needDelimiter = false;
        }
    }
}

Writer::Writer(const QTextDocument &doc)
    : m_doc(doc)
{
    const QFont font = doc.defaultFont();
    m_defaultFamily = font.family();
    // Prefers the pixel size, then the point size rounded, taken as pixels.
    m_defaultSize = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF());
    if (m_defaultSize <= 0)
        m_defaultSize = kFallbackSize;
}

RunStyle Writer::styleOf(const QTextCharFormat &format)
{
    RunStyle style;
    const QStringList families = format.fontFamilies().toStringList();
    // An empty family list or an empty first family falls back to the document's default family.
    style.font
        = fontIndex(families.isEmpty() || families.first().isEmpty() ? m_defaultFamily : families.first());
    // The system's font sizes are pixel sizes; a point size is taken as the same number of pixels.
    if (format.hasProperty(QTextFormat::FontPixelSize))
        style.size = format.intProperty(QTextFormat::FontPixelSize);
    else if (format.hasProperty(QTextFormat::FontPointSize))
        style.size = qRound(format.doubleProperty(QTextFormat::FontPointSize));
    // A zero or negative size, like a missing one, takes the document default.
    if (style.size <= 0)
        style.size = m_defaultSize;
    style.foreground = colorIndex(format, QTextFormat::ForegroundBrush);
    style.background = colorIndex(format, QTextFormat::BackgroundBrush);
    style.bold = format.fontWeight() >= QFont::DemiBold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    return style;
}

int Writer::fontIndex(const QString &family)
{
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.cend())
        return *it;
    m_fonts.append(family);
    // The index is the family's position in m_fonts, so the first family met becomes \f0.
    return *m_fontIndex.insert(family, int(m_fonts.size() - 1));
}

int Writer::colorIndex(const QTextFormat &format, int property)
{
    if (!format.hasProperty(property))
        return 0;
    const QBrush brush = format.brushProperty(property);
    if (brush.style() == Qt::NoBrush)
        return 0;
    // Alpha is forced opaque, so colours that differ only in alpha share one table entry.
    const QRgb rgb = brush.color().rgb() | 0xFF000000u;
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.cend())
        return *it;
    m_colors.push_back(rgb);
    // Indexes start at 1: entry 0 of the colour table is the empty, automatic colour.
    return *m_colorIndex.insert(rgb, int(m_colors.size()));
}

void Writer::word(const char *control)
{
    m_body += '\\';
    m_body += control;
    m_needDelimiter = true;
}

void Writer::word(const char *control, int value)
{
    word(control);
    // The number follows the word directly; m_needDelimiter stays set by the call above.
    m_body += QByteArray::number(value);
}

void Writer::writeStyle(const RunStyle &style)
{
    // Character properties carry over from run to run and paragraph to paragraph, so only changes
    // are written.
    if (style.font != m_written.font)
        word("f", style.font);
    if (style.size != m_written.size)
        word("fs", style.size * 2);
    if (style.foreground != m_written.foreground)
        word("cf", style.foreground);
    if (style.background != m_written.background) {
        word("cb", style.background); // read by Cocoa
        word("chcbpat", style.background); // read by Word
    }
    if (style.bold != m_written.bold)
        word(style.bold ? "b" : "b0");
    if (style.italic != m_written.italic)
        word(style.italic ? "i" : "i0");
    if (style.underline != m_written.underline)
        word(style.underline ? "ul" : "ulnone");
    m_written = style;
}

QByteArray Writer::write()
{
    m_body.reserve(m_doc.characterCount() + m_doc.characterCount() / 4 + 256);
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
        // \pard resets paragraph properties such as alignment, but not character properties, which
        // is why m_written survives from block to block.
        word("pard");
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // Centre is tested before justify and right. Trailing is written as right. Left and no
        // alignment write nothing.
        if (align & Qt::AlignHCenter)
            word("qc");
        else if (align & Qt::AlignJustify)
            word("qj");
        else if (align & (Qt::AlignRight | Qt::AlignTrailing))
            word("qr");
        bool empty = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Invalid or empty fragments are skipped, so they never emit style words.
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            writeStyle(styleOf(fragment.charFormat()));
            appendText(m_body, fragment.text(), m_needDelimiter);
            empty = false;
        }
        // An empty paragraph keeps its own style: it sets the line's height.
        if (empty)
            writeStyle(styleOf(block.charFormat()));
        word("par");
        m_body += '\n';
        // The newline already ends the \par word.
        m_needDelimiter = false;
    }

    QByteArray out;
    // The reservation is only an estimate of the output size.
    out.reserve(m_body.size() + 256 + m_fonts.size() * 40 + qsizetype(m_colors.size()) * 32);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        // The font table keeps its own delimiter state, separate from the body's.
        bool needDelimiter = false;
        QString name = m_fonts.at(i);
        // A semicolon ends a font table entry, so it cannot appear inside a name.
        name.remove(u';');
        appendText(out, name, needDelimiter);
        out += ";}";
    }
    // The leading ';' is the empty entry 0, which stands for the automatic colour.
    out += "}\n{\\colortbl;";
    for (const QRgb rgb : m_colors) {
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb))
            + "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
    }
    out += "}\n";
    out += m_body;
    out += "}\n";
    return out;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument &doc)
{
    // A fresh Writer is built for each call, so no tables or style state carry over between
    // documents.
    return Writer(doc).write();
}
