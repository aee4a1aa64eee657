#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace Artwork {

// One picture of the program's resources: its number, its name in the
// program and how to draw it.
struct CatalogueEntry
{
    int number;
    QString name;
    std::function<QImage()> draw;
};

// Every picture, in resource order (168 to 236).
const std::vector<CatalogueEntry> &catalogue();

constexpr int FirstNumber = 168;
constexpr int PictureCount = 69;

} // namespace Artwork
