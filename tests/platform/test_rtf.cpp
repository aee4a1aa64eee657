// The RTF writer and reader: what we write reads back with the same text and style runs, what
// common word processors write reads with its text and key styles, and no input brings the reader
// down.
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include "../support/filebytes.h"
#include "../support/qstringprinter.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <vector>

namespace {

// One style run with the values in effect (document defaults filled in).
struct StyleRun
{
    QString text;
    QString family;
    int size = 0;
    QString foreground; // "#rrggbb", or empty for the automatic colour
    QString background;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const StyleRun &) const = default;
};

struct Paragraph
{
    int align = 0;
    std::vector<StyleRun> runs; // an empty paragraph has one empty run with its own style

    bool operator==(const Paragraph &) const = default;
};

void PrintTo(const StyleRun &r, std::ostream *os)
{
    *os << '"' << r.text.toStdString() << "\" " << r.family.toStdString() << ' ' << r.size << " fg"
        << r.foreground.toStdString() << " bg" << r.background.toStdString() << (r.bold ? " b" : "")
        << (r.italic ? " i" : "") << (r.underline ? " u" : "");
}

void PrintTo(const Paragraph &p, std::ostream *os)
{
    *os << "align " << p.align << ':';
    for (const StyleRun &r : p.runs) {
        *os << "\n    ";
        PrintTo(r, os);
    }
}

QString brushName(const QTextFormat &format, int property)
{
    if (!format.hasProperty(property) || format.brushProperty(property).style() == Qt::NoBrush)
        return {};
    return format.brushProperty(property).color().name();
}

StyleRun runOf(const QTextDocument &doc, const QTextCharFormat &f, const QString &text)
{
    StyleRun run;
    run.text = text;
    const QStringList families = f.fontFamilies().toStringList();
    run.family = families.isEmpty() ? doc.defaultFont().family() : families.first();
    run.size = f.hasProperty(QTextFormat::FontPixelSize) ? f.intProperty(QTextFormat::FontPixelSize)
        : f.hasProperty(QTextFormat::FontPointSize) ? qRound(f.doubleProperty(QTextFormat::FontPointSize))
                                                    : qRound(doc.defaultFont().pointSizeF());
    run.foreground = brushName(f, QTextFormat::ForegroundBrush);
    run.background = brushName(f, QTextFormat::BackgroundBrush);
    run.bold = f.fontWeight() >= QFont::DemiBold;
    run.italic = f.fontItalic();
    run.underline = f.fontUnderline();
    return run;
}

// The document as paragraphs of maximal style runs.
std::vector<Paragraph> describe(const QTextDocument &doc)
{
    std::vector<Paragraph> out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        Paragraph p;
        p.align = int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            StyleRun run = runOf(doc, it.fragment().charFormat(), it.fragment().text());
            if (!p.runs.empty()) {
                StyleRun &last = p.runs.back();
                StyleRun probe = run;
                probe.text = last.text;
                if (probe == last) {
                    last.text += run.text;
                    continue;
                }
            }
            p.runs.push_back(run);
        }
        if (p.runs.empty())
            p.runs.push_back(runOf(doc, block.charFormat(), QString()));
        out.push_back(p);
    }
    return out;
}

// The paragraphs' texts joined by '\n' (line separators and other characters kept as they are).
QString blockTexts(const QTextDocument &doc)
{
    QStringList texts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        texts << block.text();
    return texts.join(u'\n');
}

QTextCharFormat style(const QString &family, int size, QColor fg = {}, QColor bg = {}, bool bold = false,
    bool italic = false, bool underline = false)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setProperty(QTextFormat::FontPixelSize, size);
    if (fg.isValid())
        f.setForeground(fg);
    if (bg.isValid())
        f.setBackground(bg);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    return f;
}

// Builds a document paragraph by paragraph; the first call fills the document's first block.
class Builder
{
public:
    explicit Builder(QTextDocument &doc)
        : m_cursor(&doc)
    { }

    Builder &paragraph(Qt::Alignment align, const QTextCharFormat &blockStyle = {})
    {
        QTextBlockFormat bf;
        bf.setAlignment(align);
        if (m_first) {
            m_cursor.setBlockFormat(bf);
            m_cursor.setBlockCharFormat(blockStyle);
        } else {
            m_cursor.insertBlock(bf, blockStyle);
        }
        m_first = false;
        return *this;
    }

    Builder &text(const QString &s, const QTextCharFormat &f)
    {
        m_cursor.insertText(s, f);
        return *this;
    }

private:
    QTextCursor m_cursor;
    bool m_first = true;
};

QByteArray roundTripBytes(const QTextDocument &doc, QTextDocument &back)
{
    const QByteArray rtf = RtfWriter::write(doc);
    EXPECT_TRUE(RtfReader::read(rtf, back));
    return rtf;
}

TEST(RtfRoundTrip, StyledDocumentReadsBackTheSameRuns)
{
    QTextDocument doc;
    const QString unicode
        = QStringLiteral("Gr\u00FC\u00DFe \u2013 \u201Cquoted\u201D \u20AC \u65E5\u672C\u8A9E ")
        + QString::fromUcs4(U"\U0001F600 \U0001D11E") + QStringLiteral(" \u00E9\u00FF\u0100 \u0416");
    Builder(doc)
        .paragraph(Qt::AlignLeft)
        .text(QStringLiteral("Plain text at size one hundred."), style(QStringLiteral("Arial"), 100))
        .paragraph(Qt::AlignHCenter)
        .text(QStringLiteral("Bold red "), style(QStringLiteral("Arial"), 100, Qt::red, {}, true))
        .text(QStringLiteral("italic on yellow "),
            style(QStringLiteral("Arial"), 100, QColor(0, 128, 0), Qt::yellow, false, true))
        .text(QStringLiteral("underlined"), style(QStringLiteral("Arial"), 100, {}, {}, false, false, true))
        .text(QStringLiteral(" all three"),
            style(QStringLiteral("Arial"), 100, QColor(1, 2, 3), QColor(250, 251, 252), true, true, true))
        .paragraph(Qt::AlignRight)
        .text(unicode, style(QStringLiteral("DejaVu Sans"), 48))
        .paragraph(Qt::AlignJustify)
        .text(QStringLiteral("a\tb\tc line one\u2028line two"), style(QStringLiteral("Liberation Serif"), 7))
        .paragraph(Qt::AlignLeft, style(QStringLiteral("Arial"), 40))
        .paragraph(Qt::AlignHCenter)
        .text(QStringLiteral("Escapes \\ { } ; ? \\par {\\b not bold}"), style(QStringLiteral("Arial"), 1))
        .paragraph(Qt::AlignLeft)
        .text(QStringLiteral("   leading blanks and  double  spaces "), style(QStringLiteral("Arial"), 100))
        .paragraph(Qt::AlignRight, style(QStringLiteral("DejaVu Sans"), 30, Qt::blue));

    QTextDocument back;
    const QByteArray rtf = roundTripBytes(doc, back);
    EXPECT_EQ(describe(back), describe(doc));
    EXPECT_EQ(blockTexts(back), blockTexts(doc));
    EXPECT_EQ(back.blockCount(), 8);
    for (const char c : rtf)
        ASSERT_TRUE(uchar(c) < 0x80) << "the file is 7-bit ASCII";
    // Writing what was read gives the same file: nothing drifts from save to save.
    EXPECT_EQ(RtfWriter::write(back), rtf);
}

TEST(RtfRoundTrip, ParagraphStructureIsKept)
{
    // Paragraph texts (joined by '\n'), including empty first, middle and last paragraphs.
    const QString cases[] = {
        QString(),
        QStringLiteral("one"),
        QStringLiteral("\n"),
        QStringLiteral("\n\n\n"),
        QStringLiteral("one\n"),
        QStringLiteral("\none"),
        QStringLiteral("one\n\ntwo\n"),
        QStringLiteral("\t\n\t"),
        QStringLiteral("\u2028"),
    };
    for (const QString &text : cases) {
        QTextDocument doc;
        doc.setPlainText(text);
        QTextDocument back;
        roundTripBytes(doc, back);
        EXPECT_EQ(blockTexts(back), text) << text.toStdString();
        EXPECT_EQ(describe(back), describe(doc)) << text.toStdString();
    }
}

TEST(RtfRoundTrip, ReadReplacesContentAndClearsHistory)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old text"));
    QTextCursor(&doc).insertText(QStringLiteral("edit "));
    ASSERT_TRUE(doc.isUndoAvailable());
    ASSERT_TRUE(RtfReader::read(QByteArrayLiteral("{\\rtf1 new}"), doc));
    EXPECT_EQ(blockTexts(doc), QStringLiteral("new"));
    EXPECT_FALSE(doc.isUndoAvailable());
    EXPECT_TRUE(doc.isUndoRedoEnabled());

    EXPECT_FALSE(RtfReader::read(QByteArrayLiteral("not rtf {\\rtf1 x}"), doc));
    EXPECT_EQ(blockTexts(doc), QStringLiteral("new")) << "not RTF leaves the document alone";
}

// RTF begins "{\rtf", after a UTF-8 byte-order mark and white space, which some editors write before
// it; a UTF-16 text that begins so is told apart by its own mark and stays plain text, and so does
// a UTF-8 text whose first character, after its mark, is a second mark.
TEST(RtfReader, BeginsAsRtfAfterAMarkAndWhiteSpace)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool rtf;
    } cases[] = {
        {"RTF", "{\\rtf1 x}", true},
        {"a UTF-8 mark first", "\xEF\xBB\xBF{\\rtf1 x}", true},
        {"white space first", " \r\n\t{\\rtf1 x}", true},
        {"a mark and white space", "\xEF\xBB\xBF\r\n {\\rtf1 x}", true},
        {"almost RTF", "{\\rt", false},
        {"text first", "not rtf {\\rtf1 x}", false},
        {"white space before a mark", " \xEF\xBB\xBF{\\rtf1 x}", false},
        {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF{\\rtf1 x}", false},
        {"UTF-16", utf16Bytes(QStringLiteral("{\\rtf1 x}"), QStringConverter::Utf16LE), false},
        {"UTF-16, big-endian", utf16Bytes(QStringLiteral("{\\rtf1 x}"), QStringConverter::Utf16BE), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RtfReader::isRtf(c.bytes), c.rtf);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("before"));
        EXPECT_EQ(RtfReader::read(c.bytes, doc), c.rtf);
        EXPECT_EQ(blockTexts(doc), c.rtf ? QStringLiteral("x") : QStringLiteral("before"));
    }
}

// --- What other programs write -------------------------------------------------------------------

struct Sample
{
    const char *name;
    QByteArray rtf;
    QString text; // paragraphs joined by '\n'
    std::function<void(const std::vector<Paragraph> &)> check;
};

const StyleRun *findRun(const std::vector<Paragraph> &doc, const QString &text)
{
    for (const Paragraph &p : doc) {
        for (const StyleRun &r : p.runs) {
            if (r.text.contains(text))
                return &r;
        }
    }
    return nullptr;
}

#define EXPECT_RUN(doc, text, predicate)                                                                     \
    do {                                                                                                     \
        const StyleRun *r = findRun(doc, QStringLiteral(text));                                              \
        ASSERT_NE(r, nullptr) << "no run with " << text;                                                     \
        EXPECT_TRUE(predicate) << text;                                                                      \
    } while (false)

std::vector<Sample> samples()
{
    std::vector<Sample> s;
    s.push_back({"WordPad",
        QByteArrayLiteral(
            R"({\rtf1\ansi\ansicpg1252\deff0\nouicompat\deflang1033{\fonttbl{\f0\fnil\fcharset0 Calibri;}{\f1\fnil\fcharset204 Arial CYR;}}
{\colortbl ;\red255\green0\blue0;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\f0\fs22\lang9 Caf\'e9 \'80 \b bold\b0  \cf1 red\cf0\par
\pard\qc\f1\fs28\lang1049 \'cf\'f0\'e8\'e2\'e5\'f2\f0\fs22\lang9\par
}
)"),
        QStringLiteral("Caf\u00E9 \u20AC bold red\n\u041F\u0440\u0438\u0432\u0435\u0442"),
        [](const std::vector<Paragraph> &d) {
            EXPECT_RUN(d, "Caf", r->family == QStringLiteral("Calibri") && r->size == 11 && !r->bold);
            EXPECT_RUN(d, "bold", r->bold && r->foreground.isEmpty());
            EXPECT_RUN(d, "red", r->foreground == QStringLiteral("#ff0000") && !r->bold);
            EXPECT_RUN(d, "\u041F\u0440", r->family == QStringLiteral("Arial CYR") && r->size == 14);
            EXPECT_EQ(d[0].align, int(Qt::AlignLeft));
            EXPECT_EQ(d[1].align, int(Qt::AlignHCenter));
        }});
    s.push_back({"TextEdit", QByteArrayLiteral(R"({\rtf1\ansi\ansicpg1252\cocoartf2639
\cocoatextscaling0\cocoaplatform0{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1\fswiss\fcharset0 Helvetica-Bold;}
{\colortbl;\red255\green255\blue255;\red0\green0\blue255;}
{\*\expandedcolortbl;;\cssrgb\c0\c0\c100000;}
\paperw11900\paperh16840\margl1440\margr1440\vieww11520\viewh8400\viewkind0
\pard\tx566\tx1133\pardirnatural\qc\partightenfactor0

\f0\fs24 \cf0 Centered line\
\pard\tx566\pardirnatural\partightenfactor0

\f1\b \cf2 \expnd0\expndtw0\kerning0
Blue bold\uc0\u8217 s \'e9t\'e9\
\
Last}
)"),
        QStringLiteral("Centered line\nBlue bold\u2019s \u00E9t\u00E9\n\nLast"),
        [](const std::vector<Paragraph> &d) {
            EXPECT_EQ(d[0].align, int(Qt::AlignHCenter));
            EXPECT_EQ(d[1].align, int(Qt::AlignLeft));
            EXPECT_RUN(d, "Centered",
                r->family == QStringLiteral("Helvetica") && r->size == 12 && r->foreground.isEmpty());
            EXPECT_RUN(d, "Blue bold",
                r->family == QStringLiteral("Helvetica-Bold") && r->bold
                    && r->foreground == QStringLiteral("#0000ff"));
        }});
    s.push_back({"LibreOffice", QByteArrayLiteral(R"({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fswiss\fprq2\fcharset0 Liberation Sans;}}
{\colortbl;\red0\green0\blue0;\red255\green0\blue0;\red0\green128\blue0;}
{\stylesheet{\s0\snext0\dbch\af5\langfe2052\dbch\af6\afs24\alang1081\loch\f3\fs24\lang2057 Normal;}
{\s15\sbasedon0\snext16\dbch\af5\langfe2052\dbch\af6\afs28\loch\f4\fs28 Heading;}
}{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}{\info{\creatim\yr2024\mo1\dy2\hr10\min5}{\revtim\yr2024\mo1\dy2\hr10\min6}{\printim\yr0\mo0\dy0\hr0\min0}}{\*\userprops}\deftab709
\hyphauto1\viewscale100
{\*\pgdsctbl
{\pgdsc0\pgdscuse451\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\pgdscnxt0 Default Page Style;}}
\formshade\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s0\widctlpar\hyphpar0\ltrpar\cf1\kerning1\dbch\af7\langfe2052\dbch\af8\afs24\alang1081\loch\f3\hich\af3\fs24\lang2057{\cf2\i\loch
Red italic}{\loch
 and }{\b\ul\loch\fs36 big}
\par \pard\plain \s0\widctlpar\hyphpar0\ltrpar\cf1\kerning1\dbch\af7\langfe2052\dbch\af8\afs24\alang1081\loch\f3\hich\af3\fs24\lang2057\qr{\loch
Right \u8364\'80 sign}
\par }
)"),
        QStringLiteral("Red italic and big\nRight \u20AC sign"), [](const std::vector<Paragraph> &d) {
            EXPECT_RUN(d, "Red italic",
                r->family == QStringLiteral("Liberation Serif") && r->italic
                    && r->foreground == QStringLiteral("#ff0000"));
            EXPECT_RUN(d, "and", !r->italic && r->foreground == QStringLiteral("#000000"));
            EXPECT_RUN(d, "big", r->bold && r->underline && r->size == 18);
            EXPECT_EQ(d[1].align, int(Qt::AlignRight));
        }});
    s.push_back({"Word",
        QByteArrayLiteral(
            R"({\rtf1\adeflang1025\ansi\ansicpg1252\uc1\adeff31507\deff0\stshfdbch31505\stshfloch31506\stshfhich31506\stshfbi31507\deflang1033\deflangfe1033\themelang1033\themelangfe0\themelangcs0{\fonttbl{\f0\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}{\f1\fbidi \fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Arial;}
{\flomajor\f31500\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}}{\colortbl;\red0\green0\blue0;\red0\green0\blue255;}{\*\defchp \fs22\loch\af31506\hich\af31506\dbch\af31505 }{\*\defpap \ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 }\noqfpromote {\stylesheet{\ql \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \fs22\lang1033\langfe1033\loch\f31506\hich\af31506\dbch\af31505\cgrid\langnp1033\langfenp1033 \snext0 \sqformat \spriority0 Normal;}}
{\*\rsidtbl \rsid1004015\rsid6041370}{\mmathPr\mmathFont34\mbrkBin0}{\info{\title Script}{\author Someone}{\operator Someone}{\creatim\yr2024\mo3\dy4\hr9\min12}{\version2}{\edminutes1}{\nofpages1}{\nofwords3}{\nofchars20}{\vern113}}{\*\xmlnstbl {\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}
\paperw12240\paperh15840\margl1440\margr1440\margt1440\margb1440\gutter0\ltrsect 
\pard\plain \ltrpar\qj \li0\ri0\sa160\sl259\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0\pararsid6041370 \rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \fs22\lang1033\langfe1033\loch\af31506\hich\af31506\dbch\af31505\cgrid\langnp1033\langfenp1033 {\rtlch\fcs1 \af1 \ltrch\fcs0 \f1\insrsid6041370 See }{\field{\*\fldinst {\rtlch\fcs1 \af1 \ltrch\fcs0 \f1\insrsid6041370  HYPERLINK "http://example.com/" }}{\fldrslt {\rtlch\fcs1 \af1 \ltrch\fcs0 \cs15\f1\ul\cf2\insrsid6041370 the site}}}\sectd \ltrsect\linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\rtlch\fcs1 \af1 \ltrch\fcs0 \f1\insrsid6041370 {\*\bkmkstart mark}now{\*\bkmkend mark}\tab done\emdash ok}{\rtlch\fcs1 \af1 \ltrch\fcs0 \f1\insrsid6041370 
\par }{\*\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e74}{\*\latentstyles\lsdstimax376\lsdlockeddef0 {\*\lsdlockedexcept \lsdqformat1 \lsdpriority0 \lsdlocked0 Normal;}}{\*\datastore 01050000}}
)"),
        QStringLiteral("See the sitenow\tdone\u2014ok"), [](const std::vector<Paragraph> &d) {
            EXPECT_EQ(d[0].align, int(Qt::AlignJustify));
            EXPECT_RUN(d, "See", r->family == QStringLiteral("Arial") && r->size == 11 && !r->underline);
            EXPECT_RUN(d, "the site", r->underline && r->foreground == QStringLiteral("#0000ff"));
        }});
    s.push_back({"pictures and binary data",
        QByteArrayLiteral(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Before{\\*\\shppict{\\pict\\pngblip"
            "\\picw10\\pich10 89504e470d0a1a0a0000}}{\\nonshppict{\\pict\\wmetafile8 0100090000}}"
            "{\\pict\\wmetafile8\\bin5 }}}{{}{\\object{\\*\\objdata 0105}}After\\par}"),
        QStringLiteral("BeforeAfter"), [](const std::vector<Paragraph> &d) {
            EXPECT_RUN(d, "Before", r->family == QStringLiteral("Arial"));
        }});
    s.push_back({"Unicode with \\uc0 and \\uc2",
        QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\uc0\\u26085\\u26412 "
                          "{\\uc2\\u8364\\'80\\'80x\\u-10179??\\u-8704??}y\\u233?z}"),
        QStringLiteral("\u65E5\u672C\u20ACx") + QString::fromUcs4(U"\U0001F600")
            + QStringLiteral("y\u00E9?z"),
        nullptr});
    s.push_back({"code pages per document and per font",
        QByteArrayLiteral(
            "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fcharset128 MS "
            "Mincho;}{\\f2\\fcharset238 Arial CE;}{\\f3\\fcharset0 Arial;}}\\f0 \\'c4\\'e0 \\f1 "
            "\\'82\\'a0 \\f2 \\'b9 \\f3 \\'e9 \\f0 \\'e9}"),
        QStringLiteral("\u0414\u0430 \u3042 \u0105 \u00E9 \u0439"), nullptr});
    s.push_back({"special characters and hidden text",
        QByteArrayLiteral("{\\rtf1 a\\~b\\_c\\-d\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote"
                          "\\bullet\\{\\}\\\\{\\v hidden}\\line e\\tab f\\cell g\\row h\r\n\\\r\ni\\par}"),
        QStringLiteral("a\u00A0b\u2011cd\u2014\u2013\u2018\u2019\u201C\u201D\u2022{}\\\u2028e\tf\tg\nh\ni"),
        nullptr});
    s.push_back({"plain, pard and switches off",
        QByteArrayLiteral(
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl;\\red9\\green8\\blue7;}"
            "\\f1\\fs40\\b\\i\\ul\\cf1\\qc one\\plain two \\b1 three\\b0  four\\ul  five\\ul0  six"
            "\\ulw  seven\\ulnone  eight\\par\\pard nine\\qr\\par}"),
        QStringLiteral("onetwo three four five six seven eight\nnine"), [](const std::vector<Paragraph> &d) {
            EXPECT_RUN(d, "one",
                r->family == QStringLiteral("Courier") && r->size == 20 && r->bold && r->italic
                    && r->underline && r->foreground == QStringLiteral("#090807"));
            EXPECT_RUN(d, "two",
                r->family == QStringLiteral("Arial") && r->size == 12 && !r->bold && !r->underline
                    && r->foreground.isEmpty());
            EXPECT_RUN(d, "three", r->bold);
            EXPECT_RUN(d, "four", !r->bold);
            EXPECT_RUN(d, "five", r->underline);
            EXPECT_RUN(d, "six", !r->underline);
            EXPECT_RUN(d, "seven", r->underline);
            EXPECT_RUN(d, "eight", !r->underline);
            EXPECT_EQ(d[0].align, int(Qt::AlignHCenter));
            EXPECT_EQ(d[1].align, int(Qt::AlignRight)) << "the state at the paragraph mark counts";
        }});
    return s;
}

TEST(RtfReader, ReadsWhatWordProcessorsWrite)
{
    for (const Sample &sample : samples()) {
        SCOPED_TRACE(sample.name);
        QTextDocument doc;
        ASSERT_TRUE(RtfReader::read(sample.rtf, doc));
        EXPECT_EQ(blockTexts(doc), sample.text);
        if (sample.check)
            sample.check(describe(doc));
    }
}

// What a word processor's export held that the document does not take: the reader names each kind
// of the document's own content it skipped or flattened, wherever in the text it stands, and nothing
// of what only describes the document (style sheet, document info, Word's hidden bookmarks, fields of
// a header it skipped whole).
TEST(RtfReader, TellsWhichContentItSkipped)
{
    using Skip = RtfReader::Skip;
    using Skipped = RtfReader::Skipped;
    QTextDocument styled;
    QTextCursor cursor(&styled);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Bold"), bold);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("\ttab"));
    const QByteArray longInstruction
        = "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"" + QByteArray(100000, 'a') + "\"}{\\fldrslt long}}}";
    const struct
    {
        const char *what;
        QByteArray rtf;
        Skipped skipped;
        QString text;
    } cases[] = {
        {"what this program writes", RtfWriter::write(styled), {}, QStringLiteral("Bold\n\ttab")},
        {"descriptions of the document",
            "{\\rtf1{\\fonttbl{\\f0 Arial{\\*\\panose 0}{\\*\\falt Helvetica};}}{\\stylesheet{\\s0 Normal;}}"
            "{\\info{\\title T}{\\author A}{\\doccomm C}}{\\*\\generator G;}{\\*\\ftnsep\\chftnsep}"
            "{\\*\\themedata 00}{\\*\\listtable{\\list{\\listlevel}}}Text\\par}",
            {}, QStringLiteral("Text")},
        {"a picture", "{\\rtf1 a{\\pict\\pngblip 8950}b}", Skip::Pictures, QStringLiteral("ab")},
        {"a picture in its shape", "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip 8950}}{\\nonshppict{\\pict 01}}b}",
            Skip::Pictures, QStringLiteral("ab")},
        {"a picture TextEdit attached", readBytes(QStringLiteral(CORVEL_TEST_DATA "/textedit-picture.rtf")),
            Skip::Pictures, QStringLiteral("Good evening.\n\nThe red light means we are on air.")},
        {"an attachment in a line, its name with spaces",
            "{\\rtf1 a{{\\NeXTGraphic Pasted Graphic 1.tiff \\width200 \\height100 \\appleattachmentpadding0 "
            "\\appleembedtype0 \\appleaqc\n}\\uc0\\u65532 }b}",
            Skip::Pictures, QStringLiteral("ab")},
        {"a drawing", "{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}}}b}", Skip::Pictures,
            QStringLiteral("ab")},
        {"an embedded object and its picture",
            "{\\rtf1 a{\\object\\objemb{\\*\\objclass Excel.Sheet}{\\*\\objdata 0105}{\\result{\\pict "
            "01}}}b}",
            Skip::Objects | Skip::Pictures, QStringLiteral("ab")},
        {"a table", "{\\rtf1\\trowd\\cellx100\\cellx200\\pard\\intbl A\\cell B\\cell\\row\\pard After\\par}",
            Skip::Tables, QStringLiteral("A\tB\t\nAfter")},
        {"a footnote", "{\\rtf1 a{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} Note.}b}",
            Skip::Footnotes, QStringLiteral("ab")},
        {"an endnote, starred", "{\\rtf1 a{\\*\\footnote\\ftnalt Note.}b}", Skip::Footnotes,
            QStringLiteral("ab")},
        {"a link",
            "{\\rtf1 See {\\field{\\*\\fldinst {\\f0  HYPERLINK \"http://x/\" }}{\\fldrslt {\\ul site}}}.}",
            Skip::Links, QStringLiteral("See site.")},
        {"a link, unstarred and in lower case", "{\\rtf1{\\field{\\fldinst hyperlink x}{\\fldrslt site}}}",
            Skip::Links, QStringLiteral("site")},
        {"a link of a very long address", longInstruction, Skip::Links, QStringLiteral("long")},
        {"a date field", "{\\rtf1{\\field{\\*\\fldinst DATE \\\\@ \"d MMMM\"}{\\fldrslt 4 May}}}",
            Skip::Fields, QStringLiteral("4 May")},
        {"a bookmark", "{\\rtf1 {\\*\\bkmkstart Cue}{\\*\\bkmkend Cue}Text}", Skip::Bookmarks,
            QStringLiteral("Text")},
        {"Word's own bookmarks",
            "{\\rtf1 {\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}{\\*\\bkmkstart _Toc1}Text}", {},
            QStringLiteral("Text")},
        {"a comment", "{\\rtf1 Text{\\*\\atnid ED}{\\*\\atnauthor Ed}\\chatn{\\*\\annotation\\pard Cut?}.}",
            Skip::Comments, QStringLiteral("Text.")},
        {"headers and footers",
            "{\\rtf1{\\header Head}{\\headerl L}{\\headerr R}{\\headerf F}{\\footer Foot}{\\footerl L}"
            "{\\footerr R}{\\footerf F}Text}",
            Skip::HeadersAndFooters, QStringLiteral("Text")},
        {"a footer's field and bookmark count as the footer",
            "{\\rtf1{\\footer {\\*\\bkmkstart B}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}Text}",
            Skip::HeadersAndFooters, QStringLiteral("Text")},
        {"a footnote's link counts as the footnote",
            "{\\rtf1 a{\\footnote {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt y}}{\\pict 01}}}",
            Skip::Footnotes, QStringLiteral("a")},
        {"hidden text", "{\\rtf1 a{\\v hidden}b}", Skip::HiddenText, QStringLiteral("ab")},
        {"hidden Unicode", "{\\rtf1 a{\\v\\u233?}b}", Skip::HiddenText, QStringLiteral("ab")},
        {"text a character style hides",
            "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs15 \\additive \\v \\sbasedon10 Hidden;}}"
            "a{\\cs15 hidden}b}",
            Skip::HiddenText, QStringLiteral("ab")},
        {"a character style that hides nothing",
            "{\\rtf1{\\stylesheet{\\*\\cs15 \\additive \\v0 \\b Strong;}}a{\\cs15 b}c}", {},
            QStringLiteral("abc")},
        {"a character style shown again inline",
            "{\\rtf1{\\stylesheet{\\*\\cs15 \\v Hidden;}}a{\\cs15\\v0 b}c}", {}, QStringLiteral("abc")},
        {"a paragraph style numbered as the character style",
            "{\\rtf1{\\stylesheet{\\s15 \\v Hidden paragraph;}{\\*\\cs16 \\b Strong;}}a{\\cs15 b}c}", {},
            QStringLiteral("abc")},
        {"hidden spaces", "{\\rtf1 a{\\v   }b}", {}, QStringLiteral("ab")},
        {"index and contents entries", "{\\rtf1 a{\\xe {\\v term}}{\\tc Chapter}b}", Skip::IndexEntries,
            QStringLiteral("ab")},
        {"an equation and its picture, as Word writes them",
            "{\\rtf1{\\mmathPr\\mmathFont34\\mbrkBin0}Energy is {\\mmath{\\*\\moMathPara{\\*\\moMath"
            "{\\mr\\mscr0\\msty2 E}{\\mr\\mscr0\\msty0 =}{\\mr\\mscr0\\msty2 m}{\\*\\msSup{\\*\\msSupPr"
            "{\\mctrlPr}}{\\me{\\mr\\mscr0\\msty2 c}}{\\msup{\\mr\\mscr0\\msty0 2}}}}}}"
            "{\\*\\mmathPict{\\*\\shppict{\\pict\\wmetafile8 0100}}} as known.}",
            Skip::Equations, QStringLiteral("Energy is  as known.")},
        {"an equation's runs outside its starred groups, and an unstarred picture",
            "{\\rtf1 a{\\mmath{\\mr x}{\\mf{\\mnum{\\mr 1}}{\\mden{\\mr 2}}}}{\\mmathPict{\\pict 01}}b}",
            Skip::Equations, QStringLiteral("ab")},
        {"a tracked change", "{\\rtf1 a{\\deleted b}c}", Skip::TrackedChanges, QStringLiteral("ac")},
        {"a word processor's export", readBytes(QStringLiteral(CORVEL_TEST_DATA "/wordprocessor.rtf")),
            Skip::Pictures | Skip::Tables | Skip::Footnotes | Skip::Links | Skip::Bookmarks | Skip::Comments
                | Skip::HeadersAndFooters,
            QStringLiteral("Opening line of the script.\nSee the notes before reading.\nPicture: \n"
                           "Commented line.\nSPEAKER\tLINE\t\nHost\tWelcome back.\t\nClosing line.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        Skipped skipped = Skip::Comments; // replaced, not added to
        ASSERT_TRUE(RtfReader::read(c.rtf, doc, &skipped));
        EXPECT_EQ(skipped.toInt(), c.skipped.toInt());
        EXPECT_EQ(blockTexts(doc), c.text);
    }
}

// Tracked changes read as the author last saw them: text marked deleted is neither shown nor kept,
// inserted text stays, and the reader says the document held revisions, which a save makes final.
// \deleted is a character property: \deleted0 ends it, \plain clears it, a group's end restores it;
// a paragraph mark deleted with it joins the paragraphs.
TEST(RtfReader, TrackedChangesReadAsTheAuthorLastSawThem)
{
    const struct
    {
        const char *what;
        QByteArray rtf;
        QString text;
        bool revised = true;
    } cases[] = {
        // LibreOffice writes a deleted paragraph mark as a plain \par: the break stays.
        {"LibreOffice's own", readBytes(QStringLiteral(CORVEL_TEST_DATA "/tracked-libreoffice.rtf")),
            QStringLiteral("Good evening, and new words welcome.\nSecond line \nstays.\nThird line.")},
        {"LibreOffice from a .docx",
            readBytes(QStringLiteral(CORVEL_TEST_DATA "/tracked-libreoffice-docx.rtf")),
            QStringLiteral("Good evening, and new words welcome.\nSecond line \nstays.\nCaf\u00E9 closes.")},
        // Word marks the paragraph mark deleted too: the paragraphs join.
        {"Word's", readBytes(QStringLiteral(CORVEL_TEST_DATA "/tracked-word.rtf")),
            QStringLiteral("Good evening, and new words welcome.\nSecond line stays.\nEnergy is  as known.")},
        {"a toggle", "{\\rtf1 a\\deleted b\\deleted0 c\\deleted1 d\\plain e}", QStringLiteral("ace")},
        {"a group restores it", "{\\rtf1 {\\deleted x{\\deleted0 y}z}w}", QStringLiteral("yw")},
        {"special characters and Unicode", "{\\rtf1 a{\\deleted\\tab\\emdash\\'e9\\u8364?\\~\\line}b}",
            QStringLiteral("ab")},
        {"a deleted row of a table",
            "{\\rtf1\\trowd\\cellx100\\pard\\intbl Keep\\cell\\row{\\deleted\\trowd\\cellx100\\pard\\intbl "
            "Cut\\cell\\row}\\pard After\\par}",
            QStringLiteral("Keep\t\nAfter")},
        {"in a field's result", "{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt {\\deleted 3}4}}}",
            QStringLiteral("4")},
        {"inserted only", "{\\rtf1 a{\\revised\\revauth1\\revdttm1 new}b}", QStringLiteral("anewb")},
        {"no deletion at all", "{\\rtf1 a{\\deleted0 b}c}", QStringLiteral("abc"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        RtfReader::Skipped skipped;
        ASSERT_TRUE(RtfReader::read(c.rtf, doc, &skipped));
        EXPECT_EQ(blockTexts(doc), c.text);
        EXPECT_EQ(skipped.testFlag(RtfReader::Skip::TrackedChanges), c.revised);
    }
}

// One paragraph per font of the table, each in its own font: "Arial" (the default) and "Family 1" on.
QByteArray rtfWithFonts(int fonts)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}";
    for (int f = 1; f < fonts; ++f)
        rtf += "{\\f" + QByteArray::number(f) + " Family " + QByteArray::number(f) + ";}";
    rtf += "}";
    for (int f = 0; f < fonts; ++f)
        rtf += "\\f" + QByteArray::number(f) + " run" + QByteArray::number(f) + "\\par ";
    return rtf + "}";
}

// Each new family costs Qt a comparison with every earlier one, so the families one file applies
// are bounded far above what scripts use; beyond the bound runs take the default font.
TEST(RtfReader, DistinctFontFamiliesAreBounded)
{
    for (const int fonts : {100, 3000}) {
        SCOPED_TRACE(fonts);
        QTextDocument doc;
        ASSERT_TRUE(RtfReader::read(rtfWithFonts(fonts), doc));
        const std::vector<Paragraph> d = describe(doc);
        ASSERT_EQ(d.size(), size_t(fonts));
        QSet<QString> families;
        for (const Paragraph &p : d)
            families.insert(p.runs.front().family);
        EXPECT_RUN(d, "run1", r->family == QStringLiteral("Family 1"));
        if (fonts == 100) {
            EXPECT_EQ(families.size(), fonts) << "a hundred fonts all keep their own";
            EXPECT_RUN(d, "run99", r->family == QStringLiteral("Family 99"));
        } else {
            EXPECT_LE(families.size(), 300);
            EXPECT_GE(families.size(), 200);
            EXPECT_RUN(d, "run2999", r->family == QStringLiteral("Arial"));
        }
    }
}

// --- Bad input -----------------------------------------------------------------------------------

TEST(RtfReader, MalformedInputReturns)
{
    const QByteArray deep = QByteArray(200000, '{') + "deep" + QByteArray(200000, '}');
    const struct
    {
        const char *name;
        QByteArray rtf;
        const char *expect; // text the result must contain, or nullptr
    } cases[] = {
        {"unbalanced open", "{\\rtf1 one {{{ two {\\b three", "three"},
        {"unbalanced close", "{\\rtf1 one}}}}} after", "one"},
        {"truncated font table", "{\\rtf1\\ansi{\\fonttbl{\\f0 Ari", nullptr},
        {"truncated control word", "{\\rtf1 text\\", "text"},
        {"truncated hex", "{\\rtf1 text\\'", "text"},
        {"bad hex", "{\\rtf1 a\\'zzb\\'4", "a"},
        {"huge numbers",
            "{\\rtf1 \\fs99999999999999999999 big \\u99999999999 \\uc999999999 x \\cf-999999999999 "
            "\\f99999999999999 y \\bin99999999999999999}",
            "big"},
        {"negative sizes", "{\\rtf1 \\fs-5 a\\fs0 b\\uc-3 \\u-99999 c}", "a"},
        {"long control word", "{\\rtf1 \\" + QByteArray(100000, 'x') + "123 after}", "after"},
        {"deep nesting", "{\\rtf1 " + deep + " tail}", "deep"},
        {"lone surrogates", "{\\rtf1 a\\u-10179?b\\u-8704?c}", "a"},
        {"structure characters", "{\\rtf1 a\\u10?b\\u13?c\\u8233?d\\u-560?e\\u-4?f\\u0?}", "a"},
        {"nul and binary", QByteArray("{\\rtf1 a") + '\0' + "b\x01\xff\xfe}", "a"},
        {"colour table abuse", "{\\rtf1{\\colortbl\\red999\\green-1;;;;}\\cf9999 x\\cb3 y}", "x"},
        {"star everywhere", "{\\rtf1{\\*{\\*\\*}} z {\\*\\fonttbl{\\f0 x;}}}", "z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ASSERT_TRUE(RtfReader::read(c.rtf, doc));
        if (c.expect) {
            EXPECT_TRUE(doc.toPlainText().contains(QLatin1String(c.expect)))
                << doc.toPlainText().toStdString();
        }
    }
}

TEST(RtfReader, GroupsBeyondTheDepthLimitShareTheirParentsState)
{
    const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 " + QByteArray(300, '{') + "\\b\\qc deep\\par"
        + QByteArray(300, '}') + " shallow}";
    QTextDocument doc;
    ASSERT_TRUE(RtfReader::read(rtf, doc));
    const std::vector<Paragraph> d = describe(doc);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_RUN(d, "deep", r->bold);
    EXPECT_EQ(d[0].align, int(Qt::AlignHCenter));
    EXPECT_RUN(d, "shallow", !r->bold && r->family == QStringLiteral("Arial"));
    EXPECT_EQ(d[1].align, int(Qt::AlignLeft));
}

TEST(RtfReader, SurvivesMutatedFiles)
{
    std::vector<QByteArray> seeds;
    for (const Sample &sample : samples())
        seeds.push_back(sample.rtf);
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("Some \u00E9 text\n\tand more ") + QString::fromUcs4(U"\U0001F600"));
        seeds.push_back(RtfWriter::write(doc));
    }
    seeds.push_back(readBytes(QStringLiteral(CORVEL_TEST_DATA "/wordprocessor.rtf")));
    static const char *const tokens[] = {"{", "}", "\\", "\\u", "\\uc", "\\bin", "\\'", "\\*", "\\par ",
        "\\fonttbl", "\\colortbl", "\\f", "\\fs", "\\pict", "-", "9999999999", "\\u-10179", ";", "{\\*\\",
        "\\plain", "{\\field{\\*\\fldinst ", "{\\*\\bkmkstart ", "\\cell ", "\\row ", "\\v ", "{\\footnote "};
    std::mt19937 random(20240501u);
    const auto pick = [&](size_t n) {
        return size_t(random() % n);
    };
    for (int iteration = 0; iteration < 4000; ++iteration) {
        QByteArray data = seeds[pick(seeds.size())];
        if (iteration % 4 == 0) { // token soup
            data = "{\\rtf1 ";
            for (int t = int(pick(400)); t > 0; --t) {
                if (pick(3) == 0)
                    data += char(random());
                else
                    data += tokens[pick(std::size(tokens))];
            }
        }
        const int edits = 1 + int(pick(8));
        for (int e = 0; e < edits && !data.isEmpty(); ++e) {
            const qsizetype at = qsizetype(pick(size_t(data.size())));
            switch (pick(5)) {
            case 0:
                data[at] = char(random());
                break;
            case 1:
                data.insert(at, tokens[pick(std::size(tokens))]);
                break;
            case 2:
                data.remove(at, qsizetype(pick(64)));
                break;
            case 3:
                data.truncate(at);
                break;
            default:
                data.insert(at, data.mid(qsizetype(pick(size_t(data.size()))), qsizetype(pick(200))));
                break;
            }
        }
        QTextDocument doc;
        RtfReader::Skipped skipped;
        RtfReader::read(data, doc, &skipped);
        ASSERT_GE(doc.blockCount(), 1);
    }
}

} // namespace
