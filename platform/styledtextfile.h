#pragma once

#include "platform/filereference.h"
#include "platform/rtfreader.h"

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>

class QTextDocument;

// Script files: styled text on disk, as RTF or as plain text.

// How a script file was written, as its load found it.
struct ScriptFileForm
{
    bool plainText = false; // plain text, not RTF
    bool byteOrderMark = false; // plain text that began with a byte-order mark
    // Plain text: how its lines end, as its first line ends.
    enum class LineEnd : quint8
    {
        Lf,
        CrLf,
        Cr
    };
    LineEnd lineEnd = LineEnd::Lf;
    // Plain text: UTF-16 in its own byte order, else UTF-8 (which Latin-1 becomes).
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    RtfReader::Skipped skipped; // content of the RTF that the document did not take
};

// Loads a file into the document, replacing its content. RTF when the file's bytes start with
// "{\rtf" (after a UTF-8 byte-order mark and white space, if any), whatever its name; otherwise plain text
// (UTF-16 with a byte-order mark, UTF-8 when valid or after its byte-order mark, else Windows-1252; the mark
// is never text). Returns false, leaving the document untouched, when the file cannot be read or is not text
// (NUL bytes, control codes throughout), with the reason in `reason` when given, as a sentence for the
// operator; `form`, when given, gets how the file was written. Only a regular file is read: a folder, a pipe,
// a socket or a device is refused without waiting on it.
bool loadStyledText(
    const QString &path, QTextDocument &doc, QString *reason = nullptr, ScriptFileForm *form = nullptr);

// Writes the document as RTF, whole (a temporary file renamed over the target). Returns false when
// the file could not be written, with the reason in `reason` when given, as a sentence for the
// operator; the old file is then unchanged.
bool saveStyledText(const QString &path, const QTextDocument &doc, QString *reason = nullptr);

// Writes the document's text as plain text, whole, in the encoding, byte-order mark and line ends of
// `form`; no style is written. What it writes opens again as plain text with the same characters:
// a UTF-8 text that would hold more control codes than a text file does gets a byte-order mark, one
// that would begin "{\rtf" (after white space, if any) is written in UTF-16 with its mark. Returns
// false as saveStyledText does.
bool savePlainText(
    const QString &path, const QTextDocument &doc, const ScriptFileForm &form, QString *reason = nullptr);

// The bytes savePlainText writes: paragraph and line breaks become line ends, frame marks and
// objects, which are no text, are left out.
QByteArray plainTextBytes(const QTextDocument &doc, const ScriptFileForm &form);

// Why an item of `kind` holds no script, as a sentence for the operator ("It is a folder, not a
// file."); empty for a File or None.
QString kindReason(FileReference::Kind kind);

// A size in bytes as the operator reads it ("68.0 MB").
QString dataSizeText(qint64 bytes);
// The same, told apart from the `other` size it is shown with: in whole bytes ("67,108,874 bytes")
// where the two would read alike rounded.
QString dataSizeText(qint64 bytes, qint64 other);

// Decodes the bytes of a plain-text file as loadStyledText does, line ends made '\n'.
QString decodePlainText(QByteArrayView bytes);
