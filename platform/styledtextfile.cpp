#include "platform/styledtextfile.h"

#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "platform/savefile.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <unistd.h>

namespace {

// A script is a few hundred kilobytes; anything far beyond is not one and would only exhaust memory.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// A system's reason ("Permission denied") as a sentence.
QString asSentence(QString reason)
{
    if (reason.isEmpty())
        reason = QStringLiteral("The system gave no reason");
    reason[0] = reason[0].toUpper();
    if (!reason.endsWith(u'.'))
        reason += u'.';
    return reason;
}

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = asSentence(text);
}

QString tooLarge(qint64 size)
{
    if (size <= kMaxFileSize) // grown since it was measured, or of no size the system tells
        return QStringLiteral("It holds more than the %1 a script may hold").arg(dataSizeText(kMaxFileSize));
    return QStringLiteral("It holds %1, more than the %2 a script may hold")
        .arg(dataSizeText(size, kMaxFileSize), dataSizeText(kMaxFileSize, size));
}

// The file's bytes, or nothing when it holds more than kMaxFileSize or cannot be read. Memory follows
// what the file holds, never the limit.
std::optional<QByteArray> readWhole(QFile &file, QString *reason)
{
    // One byte beyond the size shows a file that has grown since, or one that reports no size.
    qint64 ask = std::min(file.size(), kMaxFileSize) + 1;
    QByteArray data;
    for (;;) {
        const QByteArray part = file.read(std::min(ask, kMaxFileSize + 1 - data.size()));
        if (file.error() != QFileDevice::NoError) {
            setReason(reason, file.errorString());
            return std::nullopt;
        }
        if (part.isEmpty())
            return data;
        data += part;
        if (data.size() > kMaxFileSize) {
            setReason(reason, tooLarge(file.size()));
            return std::nullopt;
        }
        // A short read is the end of a plain file, which a small read confirms; a full one means more.
        ask = part.size() < ask ? 4096 : data.size();
    }
}

bool saveBytes(const QString &path, const QByteArray &bytes, QString *reason)
{
    QString why;
    if (saveFileWhole(path, bytes, &why))
        return true;
    setReason(reason, why);
    return false;
}

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// What a plain-text file's bytes read as.
struct Decoded
{
    QString text; // line ends as they are
    QStringConverter::Encoding encoding = QStringConverter::Utf8; // the encoding a save writes
    bool byteOrderMark = false;
    bool declared = false; // a byte-order mark, and valid in the encoding it names
};

// The length of the UTF-8 sequence at `i`, its code point in `code`; 0 where no valid sequence
// starts there: a stray byte, an overlong form (C0 AF for '/'), a surrogate, a code point beyond
// U+10FFFF, or a sequence cut short by the end of the bytes.
int utf8SequenceAt(QByteArrayView bytes, qsizetype i, char32_t &code)
{
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const uchar lead = uchar(bytes[i]);
    const int length = lead < 0x80     ? 1
        : lead >= 0xC2 && lead <= 0xDF ? 2
        : lead >= 0xE0 && lead <= 0xEF ? 3
        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                       : 0;
    if (length == 0 || length > bytes.size() - i)
        return 0;
    code = length > 1 ? lead & (0x7F >> length) : lead;
    for (int k = 1; k < length; ++k) {
        const uchar next = uchar(bytes[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    const bool valid = code >= kLeast[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    return valid ? length : 0;
}

// True when the bytes are UTF-8 throughout. Our own check: Qt's decoder keeps a sequence cut short
// at the end for more input that never comes, and reports no error.
bool isUtf8(QByteArrayView bytes)
{
    char32_t code = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        if (uchar(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8SequenceAt(bytes, i, code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// True when the bytes after a UTF-16 mark are UTF-16: whole code units, every surrogate paired.
bool isUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    if (bytes.size() % 2 != 0)
        return false;
    const bool little = encoding == QStringConverter::Utf16LE;
    const auto unit = [&](qsizetype i) {
        const char16_t a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
        return char16_t(little ? b << 8 | a : a << 8 | b);
    };
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        if (QChar::isHighSurrogate(u) && i + 2 < bytes.size() && QChar::isLowSurrogate(unit(i + 2)))
            i += 2;
        else if (QChar::isSurrogate(u))
            return false;
    }
    return true;
}

// UTF-8 whose stray bytes, not part of a valid sequence, are read as Windows-1252: a file that says
// it is UTF-8 keeps its characters, whatever one mistyped byte.
QString decodeUtf8Leniently(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        if (const int length = utf8SequenceAt(bytes, i, code)) {
            out += QString::fromUcs4(&code, 1);
            i += length;
        } else {
            out += RtfReader::decodeCodePage(bytes.sliced(i, 1), 1252);
            ++i;
        }
    }
    return out;
}

// The characters of a plain-text file. A byte-order mark is no text: it tells the encoding.
Decoded decodeBytes(QByteArrayView bytes)
{
    Decoded found;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        found.encoding = bytes.front() == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        found.byteOrderMark = true;
        const QByteArrayView body = bytes.sliced(2);
        QStringDecoder utf16(found.encoding, QStringConverter::Flag::ConvertInitialBom);
        found.text = utf16.decode(body);
        found.declared = isUtf16(body, found.encoding);
        return found;
    }
    found.byteOrderMark = bytes.startsWith(kUtf8Mark);
    const QByteArrayView body = found.byteOrderMark ? bytes.sliced(3) : bytes;
    if (isUtf8(body)) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        found.text = utf8.decode(body);
        found.declared = found.byteOrderMark;
    } else {
        found.text = found.byteOrderMark ? decodeUtf8Leniently(body) : RtfReader::decodeCodePage(body, 1252);
    }
    return found;
}

// False for what no text file holds: a NUL, or control codes other than white space (and the
// escape and end-of-file codes old text keeps) in more than one character in twenty. Pictures,
// programs and word processors' own documents hold both; a Latin-1 text holds neither. Every line
// end counts as two characters, as CR LF does, so a save that changes how lines end changes nothing
// here and no file that opened before is refused. A file with a byte-order mark that is valid in its
// encoding (`declared`) says itself that it is text.
bool isText(QStringView text, bool declared)
{
    qsizetype controls = 0;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == 0)
            return false;
        if (u == u'\r' || u == u'\n') {
            characters += 2;
            if (u == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            continue;
        }
        ++characters;
        if (u < 0x20 && u != u'\t' && u != u'\f' && u != u'\v' && u != 0x1A && u != 0x1B)
            ++controls;
    }
    return declared || controls * 20 <= characters;
}

// The text with its line ends as '\n'.
QString normalised(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    // Characters the document would take for structure (frames, embedded objects) are not text.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u == 0 || u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace

QString decodePlainText(QByteArrayView bytes)
{
    return normalised(decodeBytes(bytes).text);
}

QString dataSizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString dataSizeText(qint64 bytes, qint64 other)
{
    if (bytes == other || dataSizeText(bytes) != dataSizeText(other))
        return dataSizeText(bytes);
    return QStringLiteral("%1 bytes").arg(QLocale(QLocale::English).toString(bytes));
}

QString kindReason(FileReference::Kind kind)
{
    switch (kind) {
    case FileReference::Kind::None:
    case FileReference::Kind::File:
        break;
    case FileReference::Kind::Folder:
        return QStringLiteral("It is a folder, not a file.");
    case FileReference::Kind::Pipe:
        return QStringLiteral("It is a named pipe, not a file.");
    case FileReference::Kind::Socket:
        return QStringLiteral("It is a socket, not a file.");
    case FileReference::Kind::Device:
        return QStringLiteral("It is a device, not a file.");
    case FileReference::Kind::Loop:
        return QStringLiteral("It is a symbolic link that leads round in a loop, to no file.");
    }
    return QString();
}

bool loadStyledText(const QString &path, QTextDocument &doc, QString *reason, ScriptFileForm *form)
{
    const OpenedFile opened = openRegularFile(path);
    if (opened.fd < 0) {
        const FileReference::Kind kind = opened.error == ELOOP ? FileReference::Kind::Loop
            : opened.mode != 0                                 ? FileReference::kindOfMode(opened.mode)
                                                               : FileReference::Kind::None;
        const QString what = kindReason(kind);
        setReason(reason, what.isEmpty() ? qt_error_string(opened.error) : what);
        return false;
    }
    const int fd = opened.fd;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setReason(reason, file.errorString());
        return false;
    }
    if (file.size() > kMaxFileSize) {
        setReason(reason, tooLarge(file.size()));
        return false;
    }
    const std::optional<QByteArray> bytes = readWhole(file, reason);
    if (!bytes)
        return false;
    const QByteArray &data = *bytes;
    ScriptFileForm found;
    if (RtfReader::read(data, doc, &found.skipped)) {
        if (form)
            *form = found;
        return true;
    }
    const Decoded decoded = decodeBytes(data);
    const QString &text = decoded.text;
    if (!isText(text, decoded.declared)) {
        setReason(reason,
            QStringLiteral("It is not a text file: it holds bytes that are no text (NUL bytes or control "
                           "codes), as a picture, a program or a word processor's own document does"));
        return false;
    }
    found.plainText = true;
    found.byteOrderMark = decoded.byteOrderMark;
    found.encoding = decoded.encoding;
    const auto lineEnd
        = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    if (lineEnd != text.cend() && *lineEnd == u'\r')
        found.lineEnd = lineEnd + 1 != text.cend() && lineEnd[1] == u'\n' ? ScriptFileForm::LineEnd::CrLf
                                                                          : ScriptFileForm::LineEnd::Cr;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.setPlainText(normalised(text));
    doc.setUndoRedoEnabled(undo);
    if (form)
        *form = found;
    return true;
}

bool saveStyledText(const QString &path, const QTextDocument &doc, QString *reason)
{
    return saveBytes(path, RtfWriter::write(doc), reason);
}

QByteArray plainTextBytes(const QTextDocument &doc, const ScriptFileForm &form)
{
    const QString raw = doc.toRawText();
    const QStringView lineEnd = form.lineEnd == ScriptFileForm::LineEnd::CrLf ? u"\r\n"
        : form.lineEnd == ScriptFileForm::LineEnd::Cr                         ? u"\r"
                                                                              : u"\n";
    QString text;
    text.reserve(raw.size() + doc.blockCount() * (lineEnd.size() - 1));
    for (const QChar c : raw) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case u'\n':
            text += lineEnd;
            break;
        case 0xFDD0: // frame marks
        case 0xFDD1:
        case QChar::ObjectReplacementCharacter:
            break;
        case 0: // would make the file no text at its next open
            text += QChar(QChar::ReplacementCharacter);
            break;
        default:
            text += c;
        }
    }
    // UTF-16 stays UTF-16, in its own byte order, which its mark tells.
    const auto utf16 = [&text](QStringConverter::Encoding encoding) -> QByteArray {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    };
    if (form.encoding == QStringConverter::Utf16LE || form.encoding == QStringConverter::Utf16BE)
        return utf16(form.encoding);
    QByteArray bytes = text.toUtf8();
    // What it writes, it opens again as the same text: a mark keeps a text that holds control codes
    // beyond a text file's share plain text. UTF-8 that would begin as RTF does, mark or not, opens
    // as RTF: such a text is written in UTF-16, which its own mark tells apart.
    if (form.byteOrderMark || !isText(text, false))
        bytes.prepend(kUtf8Mark);
    if (RtfReader::isRtf(bytes))
        return utf16(QStringConverter::Utf16LE);
    return bytes;
}

bool savePlainText(const QString &path, const QTextDocument &doc, const ScriptFileForm &form, QString *reason)
{
    return saveBytes(path, plainTextBytes(doc, form), reason);
}
