#pragma once

#include <QString>

#include <ostream>

// Failures show a QString (and lists of them) as its text, not as its bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
