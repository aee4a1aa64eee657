#pragma once

// Styles of single characters read from the text itself: selecting a
// character in the editor would give it the prompt font first.

#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

// The style of the character at `position` (counted from 0).
inline QTextCharFormat formatAt(const QTextDocument &doc, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&doc));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The font the character at `position` is shown in.
inline QFont fontAt(const QTextDocument &doc, int position)
{
    return formatAt(doc, position).font().resolve(doc.defaultFont());
}
