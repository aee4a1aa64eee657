#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as Rich Text Format: per run the font family, size (pixels, written as
// half-points of the same number), text colour, background colour where set, bold, italic and
// underline; per paragraph the alignment. Text outside 7-bit ASCII goes out as \u with a
// Windows-1252 fallback, so the file is plain ASCII.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument &doc);
};
