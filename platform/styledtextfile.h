#pragma once

#include "platform/filereference.h"

#include <QByteArrayView>
#include <QString>

class QTextDocument;

// Script files: styled text on disk.

// Loads a file into the document, replacing its content. RTF when the file starts with "{\rtf",
// whatever its name; otherwise plain text (UTF-16 with a byte-order mark, UTF-8 when valid, else
// Windows-1252). Returns false, leaving the document untouched, when the file cannot be read, with
// the reason in `reason` when given, as a sentence for the operator. Only a regular file is read: a
// folder, a pipe, a socket or a device is refused without waiting on it.
bool loadStyledText(const QString &path, QTextDocument &doc, QString *reason = nullptr);

// Writes the document as RTF, whole (a temporary file renamed over the target). Returns false when
// the file could not be written, with the reason in `reason` when given, as a sentence for the
// operator; the old file is then unchanged.
bool saveStyledText(const QString &path, const QTextDocument &doc, QString *reason = nullptr);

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
