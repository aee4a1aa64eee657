#include "platform/styledtextfile.h"

#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "platform/savefile.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {

// A script is a few hundred kilobytes; anything far beyond is not one and would only exhaust memory.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// The file's bytes, or nothing when it holds more than kMaxFileSize or cannot be read. Memory follows
// what the file holds, never the limit.
std::optional<QByteArray> readWhole(QFile &file)
{
    // One byte beyond the size shows a file that has grown since, or one that reports no size.
    qint64 ask = std::min(file.size(), kMaxFileSize) + 1;
    QByteArray data;
    for (;;) {
        const QByteArray part = file.read(std::min(ask, kMaxFileSize + 1 - data.size()));
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (part.isEmpty())
            return data;
        data += part;
        if (data.size() > kMaxFileSize)
            return std::nullopt;
        // A short read is the end of a plain file, which a small read confirms; a full one means more.
        ask = part.size() < ask ? 4096 : data.size();
    }
}

} // namespace

QString decodePlainText(QByteArrayView bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16);
        text = utf16.decode(bytes);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = RtfReader::decodeCodePage(bytes, 1252);
    }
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

bool loadStyledText(const QString &path, QTextDocument &doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    const std::optional<QByteArray> bytes = readWhole(file);
    if (!bytes)
        return false;
    const QByteArray &data = *bytes;
    if (RtfReader::read(data, doc))
        return true;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.setPlainText(decodePlainText(data));
    doc.setUndoRedoEnabled(undo);
    return true;
}

bool saveStyledText(const QString &path, const QTextDocument &doc)
{
    return saveFileWhole(path, RtfWriter::write(doc));
}
