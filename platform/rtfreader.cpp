#include "platform/rtfreader.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Real documents nest a few dozen groups at most; deeper groups share their parent's state.
constexpr int kMaxDepth = 256;
constexpr int kMaxFallback = 16;
constexpr int kMaxWordLength = 32;
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 20000;
constexpr qint64 kParamLimit = 1'000'000'000;
// Qt's format collection hashes every list of font families alike, so each new family is compared
// with all before it. Real scripts use a handful; runs beyond this many take the default font.
constexpr qsizetype kMaxFamilies = 256;

// Windows-1252 for 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decode1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        *dst++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray codePageName(int codePage)
{
    switch (codePage) {
    case 437:
        return QByteArrayLiteral("IBM437");
    case 850:
        return QByteArrayLiteral("IBM850");
    case 10000:
        return QByteArrayLiteral("x-mac-roman");
    case 65001:
        return QByteArrayLiteral("UTF-8");
    default:
        return "cp" + QByteArray::number(codePage);
    }
}

// The system's converters for code pages other than 1252, made once per code page and thread.
QStringDecoder *decoderFor(int codePage)
{
    thread_local std::map<int, std::optional<QStringDecoder>> cache;
    auto it = cache.find(codePage);
    if (it == cache.end()) {
        QStringDecoder decoder(codePageName(codePage).constData(), QStringConverter::Flag::Stateless);
        it = cache.emplace(codePage, decoder.isValid() ? std::optional(std::move(decoder)) : std::nullopt)
                 .first;
    }
    return it->second ? &*it->second : nullptr;
}

// Code page of a font's \fcharset; 0 means the document's code page.
int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: // ANSI
    case 2: // Symbol
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

enum class Destination : quint8
{
    Normal,
    Skip,
    FontTable,
    ColorTable,
    Capture, // a field's instruction or a bookmark's name, kept to tell what the document loses
    StyleSheet,
    CharStyle // a character style's entry in the style sheet
};

struct CharState
{
    int font = -1; // -1: the document's default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    int foreground = 0; // colour table index; 0 is the automatic colour
    int background = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hidden = false;
    bool deleted = false; // a tracked deletion: the author no longer sees it

    bool operator==(const CharState &) const = default;
};

struct State
{
    Destination dest = Destination::Normal;
    CharState chars;
    Qt::Alignment align = Qt::AlignLeft;
    int fallback = 1; // \uc: characters that stand in for each \u
};

struct Font
{
    QString name;
    int codePage = 0;
};

enum class Kw : quint8
{
    SkipDest, // value: the kind of content it holds, when the document's own
    FieldInstruction,
    BookmarkStart,
    Note, // a mark of content that is skipped or flattened; value: its kind
    FontTable,
    ColorTable,
    StyleSheet,
    CharStyle,
    Char,
    Par,
    Cell,
    Row,
    Plain,
    Font,
    FontSize,
    Foreground,
    Background,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Hidden,
    Deleted,
    Revised,
    Pard,
    Align,
    Unicode,
    UnicodeSkip,
    Bin,
    CharSet,
    AnsiCodePage,
    DefaultFont,
    FontCharSet,
    FontCodePage,
    Red,
    Green,
    Blue,
};

struct KwInfo
{
    Kw kind;
    int value = 0;
};

const std::unordered_map<std::string_view, KwInfo> &keywords()
{
    static const std::unordered_map<std::string_view, KwInfo> table = [] {
        std::unordered_map<std::string_view, KwInfo> t;
        // Destinations whose content is not text of the document.
        for (const char *word : {"info", "bkmkend", "filetbl", "listtable", "listoverridetable", "revtbl",
                 "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles", "datastore",
                 "xmlnstbl", "pgdsctbl", "template", "docvar", "userprops", "fchars", "lchars", "pnseclvl",
                 "pn", "pntxta", "pntxtb", "objdata", "objclass", "objname", "falt", "panose", "private",
                 "mmathPr", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "expandedcolortbl",
                 "operator", "comment", "title", "subject", "author", "keywords", "doccomm"})
            t.emplace(word, KwInfo {Kw::SkipDest});
        // Destinations that hold the document's own content, which it does not take.
        const auto content = [&t](RtfReader::Skip kind, std::initializer_list<const char *> words) {
            for (const char *word : words)
                t.emplace(word, KwInfo {Kw::SkipDest, int(kind)});
        };
        // TextEdit refers to an attached picture by its file name, beside the RTF in its bundle.
        content(RtfReader::Skip::Pictures, {"pict", "shppict", "nonshppict", "shpinst", "NeXTGraphic"});
        content(RtfReader::Skip::Footnotes, {"footnote"});
        content(RtfReader::Skip::Comments, {"annotation", "atnid", "atnauthor"});
        content(RtfReader::Skip::HeadersAndFooters,
            {"header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf"});
        content(RtfReader::Skip::IndexEntries, {"xe", "tc", "txe", "rxe"});
        // An equation, and the picture that stands in for it where equations are not read.
        content(RtfReader::Skip::Equations, {"mmath", "mmathPict"});
        t.emplace("fldinst", KwInfo {Kw::FieldInstruction});
        t.emplace("bkmkstart", KwInfo {Kw::BookmarkStart});
        t.emplace("object", KwInfo {Kw::Note, int(RtfReader::Skip::Objects)});
        t.emplace("trowd", KwInfo {Kw::Note, int(RtfReader::Skip::Tables)});
        t.emplace("intbl", KwInfo {Kw::Note, int(RtfReader::Skip::Tables)});
        t.emplace("fonttbl", KwInfo {Kw::FontTable});
        t.emplace("colortbl", KwInfo {Kw::ColorTable});
        t.emplace("stylesheet", KwInfo {Kw::StyleSheet});
        t.emplace("cs", KwInfo {Kw::CharStyle});
        const std::pair<const char *, char16_t> chars[] = {
            {"tab", u'\t'},
            {"line", 0x2028},
            {"emdash", 0x2014},
            {"endash", 0x2013},
            {"emspace", 0x2003},
            {"enspace", 0x2002},
            {"qmspace", 0x2005},
            {"bullet", 0x2022},
            {"lquote", 0x2018},
            {"rquote", 0x2019},
            {"ldblquote", 0x201C},
            {"rdblquote", 0x201D},
            {"zwj", 0x200D},
            {"zwnj", 0x200C},
            {"ltrmark", 0x200E},
            {"rtlmark", 0x200F},
            {"zwbo", 0x200B},
            {"zwnbo", 0x2060},
        };
        for (const auto &[word, ch] : chars)
            t.emplace(word, KwInfo {Kw::Char, int(ch)});
        for (const char *word : {"par", "sect", "page"})
            t.emplace(word, KwInfo {Kw::Par});
        // A table's cells become text separated by tabs, its rows paragraphs.
        for (const char *word : {"cell", "nestcell"})
            t.emplace(word, KwInfo {Kw::Cell, u'\t'});
        for (const char *word : {"row", "nestrow"})
            t.emplace(word, KwInfo {Kw::Row});
        for (const char *word :
            {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
                "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(word, KwInfo {Kw::Underline});
        t.emplace("ulnone", KwInfo {Kw::UnderlineNone});
        t.emplace("plain", KwInfo {Kw::Plain});
        t.emplace("f", KwInfo {Kw::Font});
        t.emplace("fs", KwInfo {Kw::FontSize});
        t.emplace("cf", KwInfo {Kw::Foreground});
        t.emplace("cb", KwInfo {Kw::Background});
        t.emplace("chcbpat", KwInfo {Kw::Background});
        t.emplace("highlight", KwInfo {Kw::Background});
        t.emplace("b", KwInfo {Kw::Bold});
        t.emplace("i", KwInfo {Kw::Italic});
        t.emplace("v", KwInfo {Kw::Hidden});
        t.emplace("webhidden", KwInfo {Kw::Hidden});
        t.emplace("deleted", KwInfo {Kw::Deleted});
        t.emplace("revised", KwInfo {Kw::Revised});
        t.emplace("pard", KwInfo {Kw::Pard});
        t.emplace("ql", KwInfo {Kw::Align, int(Qt::AlignLeft)});
        t.emplace("qc", KwInfo {Kw::Align, int(Qt::AlignHCenter)});
        t.emplace("qr", KwInfo {Kw::Align, int(Qt::AlignRight)});
        t.emplace("qj", KwInfo {Kw::Align, int(Qt::AlignJustify)});
        t.emplace("qd", KwInfo {Kw::Align, int(Qt::AlignJustify)});
        t.emplace("u", KwInfo {Kw::Unicode});
        t.emplace("uc", KwInfo {Kw::UnicodeSkip});
        t.emplace("bin", KwInfo {Kw::Bin});
        t.emplace("ansi", KwInfo {Kw::CharSet, 1252});
        t.emplace("mac", KwInfo {Kw::CharSet, 10000});
        t.emplace("pc", KwInfo {Kw::CharSet, 437});
        t.emplace("pca", KwInfo {Kw::CharSet, 850});
        t.emplace("ansicpg", KwInfo {Kw::AnsiCodePage});
        t.emplace("deff", KwInfo {Kw::DefaultFont});
        t.emplace("fcharset", KwInfo {Kw::FontCharSet});
        t.emplace("cpg", KwInfo {Kw::FontCodePage});
        t.emplace("red", KwInfo {Kw::Red});
        t.emplace("green", KwInfo {Kw::Green});
        t.emplace("blue", KwInfo {Kw::Blue});
        return t;
    }();
    return table;
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters that would make structure in a QTextDocument (block and frame marks, objects) or that
// cannot stand alone (unpaired surrogates) are dropped or replaced.
void sanitize(QString &text)
{
    const auto needsWork = [](char16_t c) {
        return c == u'\n' || c == u'\r' || c == 0 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC
            || QChar::isSurrogate(c);
    };
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return needsWork(c.unicode()); }))
        return;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += text.at(i);
            out += text.at(++i);
        } else if (QChar::isSurrogate(c)) {
            out += QChar(QChar::ReplacementCharacter);
        } else if (!needsWork(c)) {
            out += QChar(c);
        }
    }
    text = out;
}

class Parser
{
public:
    Parser(QByteArrayView data, QTextDocument &doc)
        : m_p(data.data())
        , m_end(data.data() + data.size())
        , m_cursor(&doc)
    { }

    void run();
    RtfReader::Skipped skipped() const { return m_skipped; }

private:
    void openGroup();
    void closeGroup();
    void controlToken();
    void controlWord(std::string_view word, bool hasParam, int param);
    void controlSymbol(char c);
    void text(const char *begin, const char *end);
    void unicode(int value);
    void specialChar(char16_t c);
    void skipBinary(int count);
    bool opensInText(bool starred) const;
    bool opensStyleEntry(bool starred) const;
    void noteCaptured();
    void noteInText(RtfReader::Skip kind);

    void flushBytes();
    void appendText(QStringView s);
    void flushText();
    void realizeBreak();
    void paragraphMark();
    void finishParagraph();
    void applyBlockFormat(Qt::Alignment align);
    void commitFont();
    void commitColor();
    int codePage() const;
    const Font *fontFor(int number) const;
    QString familyFor(int number);
    const QTextCharFormat &formatFor(const CharState &chars);

    const char *m_p;
    const char *m_end;
    QTextCursor m_cursor;

    State m_state;
    std::vector<State> m_stack;
    int m_overflow = 0; // groups opened beyond kMaxDepth
    bool m_done = false;
    int m_skip = 0; // fallback characters still to skip after \u
    bool m_starred = false; // the last token was \*
    RtfReader::Skipped m_skipped;
    Kw m_captureKind = Kw::FieldInstruction;
    QByteArray m_captured; // the start of a field's instruction or of a bookmark's name

    int m_docCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    QSet<QString> m_families; // applied to the document so far
    QSet<int> m_hiddenStyles; // character styles whose entry in the style sheet hides their text
    int m_styleNumber = 0; // of the style sheet's entry being read
    int m_entryNumber = 0;
    int m_entryCodePage = 0;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_hasColor = false;

    QByteArray m_bytes; // 8-bit text not yet decoded
    QString m_text; // decoded text not yet in the document, all in m_textState
    CharState m_textState;
    bool m_pendingBreak = false; // a paragraph ended; its successor starts with the next content
    Qt::Alignment m_lastAlign = Qt::AlignLeft;

    std::optional<CharState> m_cachedState;
    QTextCharFormat m_cachedFormat;
};

void Parser::run()
{
    while (m_p < m_end && !m_done) {
        switch (*m_p) {
        case '{':
            ++m_p;
            openGroup();
            break;
        case '}':
            ++m_p;
            closeGroup();
            break;
        case '\\':
            ++m_p;
            controlToken();
            break;
        case '\r':
        case '\n':
            ++m_p;
            break;
        default: {
            const char *start = m_p;
            while (m_p < m_end && *m_p != '{' && *m_p != '}' && *m_p != '\\' && *m_p != '\r' && *m_p != '\n')
                ++m_p;
            text(start, m_p);
        }
        }
    }
    // A truncated file keeps what it had; a paragraph mark at the end closes the last paragraph
    // rather than opening an empty one.
    flushBytes();
    flushText();
    if (!m_pendingBreak)
        applyBlockFormat(m_lastAlign);
}

void Parser::openGroup()
{
    flushBytes();
    m_starred = false;
    m_skip = 0;
    if (m_stack.size() < kMaxDepth)
        m_stack.push_back(m_state);
    else
        ++m_overflow;
}

void Parser::closeGroup()
{
    flushBytes();
    m_starred = false;
    if (m_state.dest == Destination::Capture && m_overflow == 0 && !m_stack.empty()
        && m_stack.back().dest != Destination::Capture)
        noteCaptured();
    if (m_state.dest == Destination::FontTable && !m_fontName.isEmpty())
        commitFont();
    if (m_state.dest == Destination::CharStyle && m_overflow == 0 && !m_stack.empty()
        && m_stack.back().dest == Destination::StyleSheet) {
        if (m_state.chars.hidden)
            m_hiddenStyles.insert(m_styleNumber);
        else
            m_hiddenStyles.remove(m_styleNumber);
    }
    m_skip = 0;
    if (m_overflow > 0) {
        --m_overflow;
    } else if (!m_stack.empty()) {
        m_state = m_stack.back();
        m_stack.pop_back();
        m_done = m_stack.empty();
    }
}

void Parser::controlToken()
{
    if (m_p >= m_end)
        return;
    if (!isAlpha(*m_p)) {
        controlSymbol(*m_p++);
        return;
    }
    const char *wordStart = m_p;
    while (m_p < m_end && isAlpha(*m_p))
        ++m_p;
    // Overlong words match nothing.
    const std::string_view word(wordStart, std::min<size_t>(size_t(m_p - wordStart), kMaxWordLength + 1));
    bool negative = false;
    if (m_p + 1 < m_end && *m_p == '-' && isDigit(m_p[1])) {
        negative = true;
        ++m_p;
    }
    bool hasParam = false;
    qint64 param = 0;
    while (m_p < m_end && isDigit(*m_p)) {
        hasParam = true;
        if (param < kParamLimit)
            param = param * 10 + (*m_p - '0');
        ++m_p;
    }
    if (m_p < m_end && *m_p == ' ')
        ++m_p;
    param = std::min(param, kParamLimit);
    controlWord(word, hasParam, int(negative ? -param : param));
}

void Parser::controlSymbol(char c)
{
    m_starred = false;
    if (c == '\'') {
        const int high = m_p < m_end ? hexValue(*m_p) : -1;
        const int low = high >= 0 && m_p + 1 < m_end ? hexValue(m_p[1]) : -1;
        m_p += (high >= 0) + (low >= 0);
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        if (low >= 0) {
            const char byte = char(high * 16 + low);
            text(&byte, &byte + 1);
        }
        return;
    }
    if (c == '\\' || c == '{' || c == '}') {
        text(&c, &c + 1);
        return;
    }
    flushBytes();
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    switch (c) {
    case '*':
        m_state.dest = Destination::Skip;
        m_starred = true;
        return;
    case '~':
        specialChar(0x00A0);
        break;
    case '_':
        specialChar(0x2011);
        break;
    case '\r':
    case '\n':
        paragraphMark();
        break;
    default: // \- optional hyphen, \| \: index marks and unknown symbols
        break;
    }
}

void Parser::controlWord(std::string_view word, bool hasParam, int param)
{
    flushBytes();
    const bool starred = std::exchange(m_starred, false);
    const auto &table = keywords();
    const auto it = table.find(word);
    const bool isBin = it != table.end() && it->second.kind == Kw::Bin;
    if (isBin)
        skipBinary(param);
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    // A destination that opens in the document's text holds content of the document.
    if (it != table.end() && opensInText(starred)) {
        switch (it->second.kind) {
        case Kw::SkipDest:
            m_skipped |= RtfReader::Skip(it->second.value);
            break;
        case Kw::FieldInstruction:
        case Kw::BookmarkStart:
            m_state.dest = Destination::Capture;
            m_captureKind = it->second.kind;
            m_captured.clear();
            return;
        default:
            break;
        }
    }
    // A character style's entry: what it sets is read into a state of its own.
    if (it != table.end() && it->second.kind == Kw::CharStyle && opensStyleEntry(starred)) {
        m_state.dest = Destination::CharStyle;
        m_state.chars = CharState();
        m_styleNumber = param;
        return;
    }
    if (it == table.end() || isBin || m_state.dest == Destination::Skip)
        return;
    // Of the style sheet, only what hides a character style's text is read.
    const bool styleSheet = m_state.dest == Destination::StyleSheet || m_state.dest == Destination::CharStyle;
    if (styleSheet && it->second.kind != Kw::Hidden && it->second.kind != Kw::Plain)
        return;

    const KwInfo info = it->second;
    const bool on = !hasParam || param != 0;
    CharState &chars = m_state.chars;
    switch (info.kind) {
    case Kw::SkipDest:
    case Kw::FieldInstruction:
    case Kw::BookmarkStart:
        m_state.dest = Destination::Skip;
        break;
    case Kw::Note:
        noteInText(RtfReader::Skip(info.value));
        break;
    case Kw::FontTable:
        m_state.dest = Destination::FontTable;
        m_entryNumber = 0;
        m_entryCodePage = 0;
        break;
    case Kw::ColorTable:
        m_state.dest = Destination::ColorTable;
        m_hasColor = false;
        m_red = m_green = m_blue = 0;
        break;
    case Kw::StyleSheet:
        m_state.dest = Destination::StyleSheet;
        break;
    case Kw::CharStyle:
        // Writers repeat a style's formatting after it, but not all of them: text its style hides
        // is hidden as inline \v hides it, and what follows may show it again.
        if (hasParam && m_hiddenStyles.contains(param))
            chars.hidden = true;
        break;
    case Kw::Char:
        specialChar(char16_t(info.value));
        break;
    case Kw::Par:
        paragraphMark();
        break;
    case Kw::Cell:
        noteInText(RtfReader::Skip::Tables);
        specialChar(char16_t(info.value));
        break;
    case Kw::Row:
        noteInText(RtfReader::Skip::Tables);
        paragraphMark();
        break;
    case Kw::Plain:
        chars = CharState();
        break;
    case Kw::Font:
        if (m_state.dest == Destination::FontTable) {
            if (!m_fontName.isEmpty())
                commitFont();
            m_entryNumber = param;
            m_entryCodePage = 0;
        } else {
            chars.font = param;
        }
        break;
    case Kw::FontSize:
        chars.halfPoints = hasParam && param > 0 ? std::min(param, kMaxHalfPoints) : kDefaultHalfPoints;
        break;
    case Kw::Foreground:
        chars.foreground = std::max(param, 0);
        break;
    case Kw::Background:
        chars.background = std::max(param, 0);
        break;
    case Kw::Bold:
        chars.bold = on;
        break;
    case Kw::Italic:
        chars.italic = on;
        break;
    case Kw::Underline:
        chars.underline = on;
        break;
    case Kw::UnderlineNone:
        chars.underline = false;
        break;
    case Kw::Hidden:
        chars.hidden = on;
        break;
    case Kw::Deleted:
        chars.deleted = on;
        break;
    case Kw::Revised:
        if (on)
            noteInText(RtfReader::Skip::TrackedChanges);
        break;
    case Kw::Pard:
        m_state.align = Qt::AlignLeft;
        break;
    case Kw::Align:
        m_state.align = Qt::Alignment(info.value);
        break;
    case Kw::Unicode:
        if (hasParam)
            unicode(param);
        break;
    case Kw::UnicodeSkip:
        m_state.fallback = std::clamp(param, 0, kMaxFallback);
        break;
    case Kw::CharSet:
        m_docCodePage = info.value;
        break;
    case Kw::AnsiCodePage:
        if (param > 0)
            m_docCodePage = param;
        break;
    case Kw::DefaultFont:
        m_defaultFont = param;
        break;
    case Kw::FontCharSet:
        if (m_state.dest == Destination::FontTable)
            m_entryCodePage = codePageForCharset(param);
        break;
    case Kw::FontCodePage:
        if (m_state.dest == Destination::FontTable && param > 0)
            m_entryCodePage = param;
        break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        if (m_state.dest == Destination::ColorTable) {
            const int v = std::clamp(param, 0, 255);
            (info.kind == Kw::Red ? m_red : info.kind == Kw::Green ? m_green : m_blue) = v;
            m_hasColor = true;
        }
        break;
    case Kw::Bin:
        break;
    }
}

void Parser::skipBinary(int count)
{
    m_p += std::clamp<qint64>(count, 0, m_end - m_p);
}

// True when the group being read opened in the document's text, and this is its first word after a
// \* or it has not left the text yet: a destination named here holds the document's own content.
bool Parser::opensInText(bool starred) const
{
    return m_overflow == 0 && !m_stack.empty() && m_stack.back().dest == Destination::Normal
        && (starred || m_state.dest == Destination::Normal);
}

// True when the group being read is an entry of the style sheet, and this is its first word after
// a \* or it has not named what it is yet.
bool Parser::opensStyleEntry(bool starred) const
{
    return m_overflow == 0 && !m_stack.empty() && m_stack.back().dest == Destination::StyleSheet
        && (starred || m_state.dest == Destination::StyleSheet);
}

void Parser::noteInText(RtfReader::Skip kind)
{
    if (m_state.dest == Destination::Normal)
        m_skipped |= kind;
}

void Parser::noteCaptured()
{
    const QByteArray words = m_captured.trimmed();
    if (words.isEmpty())
        return;
    if (m_captureKind == Kw::BookmarkStart) {
        // Word marks places of its own with bookmarks whose names start with an underscore (_GoBack,
        // _Toc...) and hides them from the writer; only the writer's own count.
        if (!words.startsWith('_'))
            m_skipped |= RtfReader::Skip::Bookmarks;
        return;
    }
    m_skipped |= words.toUpper().startsWith("HYPERLINK") ? RtfReader::Skip::Links : RtfReader::Skip::Fields;
}

void Parser::text(const char *begin, const char *end)
{
    if (m_skip > 0) {
        const int n = int(std::min<qint64>(m_skip, end - begin));
        begin += n;
        m_skip -= n;
    }
    switch (m_state.dest) {
    case Destination::Skip:
    case Destination::StyleSheet:
    case Destination::CharStyle:
        return;
    case Destination::Capture:
        m_captured.append(
            begin, std::min<qsizetype>(end - begin, std::max<qsizetype>(0, 64 - m_captured.size())));
        return;
    case Destination::ColorTable:
        for (const char *p = begin; p < end; ++p) {
            if (*p == ';')
                commitColor();
        }
        return;
    case Destination::FontTable:
        for (const char *p = begin; p < end; ++p) {
            if (*p == ';') {
                flushBytes();
                commitFont();
            } else if (uchar(*p) >= 0x20) {
                m_bytes += *p;
            }
        }
        return;
    case Destination::Normal:
        if (m_state.chars.deleted) {
            if (begin < end)
                m_skipped |= RtfReader::Skip::TrackedChanges;
            return;
        }
        if (m_state.chars.hidden) {
            if (std::any_of(begin, end, [](char c) { return uchar(c) > ' '; }))
                m_skipped |= RtfReader::Skip::HiddenText;
            return;
        }
        // RTF ignores raw control characters other than the tab.
        for (const char *p = begin; p < end;) {
            const char *run = p;
            while (p < end && (uchar(*p) >= 0x20 || *p == '\t'))
                ++p;
            m_bytes.append(run, p - run);
            while (p < end && uchar(*p) < 0x20 && *p != '\t')
                ++p;
        }
        return;
    }
}

void Parser::unicode(int value)
{
    if (value < 0)
        value += 65536;
    const char16_t c
        = value >= 0 && value <= 0xFFFF ? char16_t(value) : char16_t(QChar::ReplacementCharacter);
    if (c != 0) {
        if (m_state.dest == Destination::FontTable)
            m_fontName += QChar(c);
        else
            specialChar(c);
    }
    m_skip = m_state.fallback;
}

void Parser::specialChar(char16_t c)
{
    if (m_state.dest != Destination::Normal)
        return;
    if (m_state.chars.deleted)
        m_skipped |= RtfReader::Skip::TrackedChanges;
    else if (!m_state.chars.hidden)
        appendText(QStringView(&c, 1));
    else if (!QChar::isSpace(c))
        m_skipped |= RtfReader::Skip::HiddenText;
}

int Parser::codePage() const
{
    int cp = 0;
    if (m_state.dest == Destination::FontTable) {
        cp = m_entryCodePage;
    } else if (const Font *font = fontFor(m_state.chars.font)) {
        cp = font->codePage;
    }
    return cp != 0 ? cp : m_docCodePage;
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString decoded = RtfReader::decodeCodePage(m_bytes, codePage());
    m_bytes.clear();
    if (m_state.dest == Destination::FontTable)
        m_fontName += decoded;
    else if (m_state.dest == Destination::Normal)
        appendText(decoded);
}

void Parser::appendText(QStringView s)
{
    if (!m_text.isEmpty() && !(m_textState == m_state.chars))
        flushText();
    if (m_text.isEmpty())
        m_textState = m_state.chars;
    m_text += s;
    m_lastAlign = m_state.align;
}

void Parser::flushText()
{
    if (m_text.isEmpty())
        return;
    sanitize(m_text);
    if (!m_text.isEmpty()) {
        realizeBreak();
        m_cursor.insertText(m_text, formatFor(m_textState));
    }
    m_text.clear();
}

void Parser::realizeBreak()
{
    if (m_pendingBreak) {
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_pendingBreak = false;
    }
}

// A paragraph mark the author deleted joins its paragraph to the next.
void Parser::paragraphMark()
{
    if (m_state.dest != Destination::Normal)
        return;
    if (m_state.chars.deleted)
        m_skipped |= RtfReader::Skip::TrackedChanges;
    else
        finishParagraph();
}

void Parser::finishParagraph()
{
    flushText();
    realizeBreak();
    applyBlockFormat(m_state.align);
    // An empty paragraph's height comes from its block character format.
    if (m_cursor.block().length() == 1)
        m_cursor.setBlockCharFormat(formatFor(m_state.chars));
    m_pendingBreak = true;
}

void Parser::applyBlockFormat(Qt::Alignment align)
{
    QTextBlockFormat format;
    if (align != Qt::AlignLeft)
        format.setAlignment(align);
    m_cursor.setBlockFormat(format);
}

void Parser::commitFont()
{
    m_fonts.insert(m_entryNumber, Font {m_fontName.trimmed(), m_entryCodePage});
    m_fontName.clear();
}

void Parser::commitColor()
{
    m_colors.push_back(m_hasColor ? QColor(m_red, m_green, m_blue) : QColor());
    m_hasColor = false;
    m_red = m_green = m_blue = 0;
}

const Font *Parser::fontFor(int number) const
{
    const auto it = m_fonts.constFind(number < 0 ? m_defaultFont : number);
    return it == m_fonts.cend() ? nullptr : &*it;
}

QString Parser::familyFor(int number)
{
    const Font *font = fontFor(number);
    if (font && m_families.size() >= kMaxFamilies && !m_families.contains(font->name))
        font = fontFor(-1);
    if (!font || font->name.isEmpty())
        return {};
    m_families.insert(font->name);
    return font->name;
}

const QTextCharFormat &Parser::formatFor(const CharState &chars)
{
    if (m_cachedState && *m_cachedState == chars)
        return m_cachedFormat;
    QTextCharFormat format;
    if (const QString family = familyFor(chars.font); !family.isEmpty())
        format.setFontFamilies({family});
    format.setProperty(QTextFormat::FontPixelSize, std::max(1, (chars.halfPoints + 1) / 2));
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    const auto color = [this](int index) {
        return index > 0 && size_t(index) < m_colors.size() ? m_colors[size_t(index)] : QColor();
    };
    if (const QColor fg = color(chars.foreground); fg.isValid())
        format.setForeground(fg);
    if (const QColor bg = color(chars.background); bg.isValid())
        format.setBackground(bg);
    m_cachedState = chars;
    m_cachedFormat = format;
    return m_cachedFormat;
}

// The bytes from where RTF would begin: past a UTF-8 byte-order mark and white space, which some
// editors write before "{\rtf" in a file that is RTF all the same.
QByteArrayView pastLeadIn(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    while (!data.isEmpty()
        && (data.front() == ' ' || data.front() == '\t' || data.front() == '\r' || data.front() == '\n'))
        data = data.sliced(1);
    return data;
}

} // namespace

bool RtfReader::isRtf(QByteArrayView data)
{
    return pastLeadIn(data).startsWith("{\\rtf");
}

bool RtfReader::read(QByteArrayView data, QTextDocument &doc, Skipped *skipped)
{
    data = pastLeadIn(data);
    if (!data.startsWith("{\\rtf"))
        return false;

    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    {
        Parser parser(data, doc);
        QTextCursor batch(&doc);
        batch.beginEditBlock(); // one layout update at the end, not one per run
        parser.run();
        batch.endEditBlock();
        if (skipped)
            *skipped = parser.skipped();
    }
    doc.setUndoRedoEnabled(undo);
    return true;
}

QString RtfReader::decodeCodePage(QByteArrayView bytes, int codePage)
{
    if (codePage != 1252
        && std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; })) {
        if (QStringDecoder *decoder = decoderFor(codePage))
            return decoder->decode(bytes);
    }
    return decode1252(bytes);
}
