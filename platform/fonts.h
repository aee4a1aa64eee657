#pragma once

#include <QString>

// The installed font families, as the desktop's font database lists them
// (in its order, sorted by name). Asked afresh on every call, so a font
// installed while the program runs is counted at once.
namespace Fonts {

int count();
// The family's name; empty for an index out of range.
QString name(int index);

} // namespace Fonts
