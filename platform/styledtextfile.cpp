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

bool startsWithUtf16Mark(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The characters of a plain-text file, line ends as they are.
QString decodeBytes(QByteArrayView bytes)
{
    if (startsWithUtf16Mark(bytes)) {
        QStringDecoder utf16(QStringConverter::Utf16);
        return utf16.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = RtfReader::decodeCodePage(bytes, 1252);
    return text;
}

// False for what no text file holds: a NUL, or control codes other than white space (and the
// escape and end-of-file codes old text keeps) in more than one character in twenty. Pictures,
// programs and word processors' own documents hold both; a Latin-1 text holds neither.
bool isText(QStringView text)
{
    qsizetype controls = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0)
            return false;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != u'\v' && u != 0x1A
            && u != 0x1B)
            ++controls;
    }
    return controls * 20 <= text.size();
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
    return normalised(decodeBytes(bytes));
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
    const QString text = decodeBytes(data);
    if (!isText(text)) {
        setReason(reason,
            QStringLiteral("It is not a text file: it holds bytes that are no text (NUL bytes or control "
                           "codes), as a picture, a program or a word processor's own document does"));
        return false;
    }
    found.plainText = true;
    found.byteOrderMark = startsWithUtf16Mark(data) || data.startsWith("\xEF\xBB\xBF");
    const qsizetype lineEnd = text.indexOf(u'\n');
    found.crlf = lineEnd > 0 && text.at(lineEnd - 1) == u'\r';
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
    QString text;
    text.reserve(raw.size() + (form.crlf ? doc.blockCount() : 0));
    for (const QChar c : raw) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case u'\n':
            if (form.crlf)
                text += u'\r';
            text += u'\n';
            break;
        case 0xFDD0: // frame marks
        case 0xFDD1:
        case QChar::ObjectReplacementCharacter:
            break;
        default:
            text += c;
        }
    }
    return (form.byteOrderMark ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

bool savePlainText(const QString &path, const QTextDocument &doc, const ScriptFileForm &form, QString *reason)
{
    return saveBytes(path, plainTextBytes(doc, form), reason);
}
