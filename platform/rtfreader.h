#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QTextDocument;

// Reads Rich Text Format as common word processors write it into a QTextDocument: the text with its
// font, size (half-points become pixels), text and background colour, bold, italic, underline and
// paragraph alignment. Everything else (style sheets, pictures, field codes, document info, unknown
// destinations) is skipped. Any byte sequence is safe: nesting is bounded, nothing recurses on the
// input, and memory grows only with the input.
class RtfReader
{
public:
    // True when the bytes start with "{\rtf" (after an optional UTF-8 byte-order mark and white space).
    static bool isRtf(QByteArrayView data);

    // Replaces the document's content with the RTF's text and styles; returns false, leaving the
    // document untouched, when the bytes are not RTF. The undo history is cleared.
    static bool read(QByteArrayView data, QTextDocument &doc);

    // Decodes 8-bit text in a Windows code page (1252 is built in; others come from the system's
    // converters; an unknown code page decodes as 1252).
    static QString decodeCodePage(QByteArrayView bytes, int codePage);
};
