#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFlags>
#include <QString>

class QTextDocument;

// Reads Rich Text Format as common word processors write it into a QTextDocument: the text with its
// font, size (half-points become pixels), text and background colour, bold, italic, underline and
// paragraph alignment. Tracked changes read as accepted: text marked deleted is left out. Hidden text is left
// out, whether hidden inline or by its character style in the style sheet. Everything else (the rest of the
// style sheet, pictures, field codes, document info, unknown destinations) is skipped; a read tells which
// kinds of the document's own content it skipped, as a save cannot give them back. Any byte sequence is safe:
// nesting is bounded, nothing recurses on the input, and memory grows only with the input.
class RtfReader
{
public:
    // Kinds of a document's content that a read skips, or keeps only the text of.
    enum class Skip : quint16
    {
        Pictures = 0x1, // pictures, drawings and text boxes
        Objects = 0x2, // embedded objects (their picture is skipped too)
        Tables = 0x4, // the text stays, cells separated by tabs, rows as paragraphs
        Footnotes = 0x8, // footnotes and endnotes
        Links = 0x10, // hyperlinks: the text stays, the address goes
        Fields = 0x20, // other fields (dates, page numbers): the text they show stays
        Bookmarks = 0x40, // bookmarks the writer made (not a word processor's hidden ones)
        Comments = 0x80,
        HeadersAndFooters = 0x100,
        HiddenText = 0x200,
        IndexEntries = 0x400, // index and table-of-contents entries
        TrackedChanges = 0x800, // revisions: the inserted text stays, the deleted text goes
        Equations = 0x1000, // a word processor's equations (their fallback picture too)
    };
    Q_DECLARE_FLAGS(Skipped, Skip)

    // True when the bytes start with "{\rtf", after a UTF-8 byte-order mark and white space if any. A
    // UTF-16 text that begins so is plain text: its own mark tells it apart.
    static bool isRtf(QByteArrayView data);

    // Replaces the document's content with the RTF's text and styles; returns false, leaving the
    // document untouched, when the bytes are not RTF. The undo history is cleared. `skipped`, when
    // given, gets the kinds of content the document did not take.
    static bool read(QByteArrayView data, QTextDocument &doc, Skipped *skipped = nullptr);

    // Decodes 8-bit text in a Windows code page (1252 is built in; others come from the system's
    // converters; an unknown code page decodes as 1252).
    static QString decodeCodePage(QByteArrayView bytes, int codePage);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RtfReader::Skipped)
