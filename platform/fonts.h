#pragma once

#include <QString>
#include <QStringList>

class QFont;

// The installed font families, as the desktop's font database lists them
// (in its order, sorted by name). Asked afresh on every call, so a font
// installed while the program runs is counted at once.
namespace Fonts {

int count();
// The family's name; empty for an index out of range.
QString name(int index);
// The database's names with each family once: a family from several foundries, which the
// database names "Family [foundry]" once per foundry, becomes one "Family".
QStringList withoutFoundries(const QStringList &families);

// Text made smaller to fit the room the design gives it stops at this size.
constexpr int SmallestFittedPixelSize = 9;
// The font's size in pixels, also for a font whose size is set in points.
int pixelSizeOf(const QFont &font);

} // namespace Fonts
