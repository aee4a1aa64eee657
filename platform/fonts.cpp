#include "platform/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace {

QStringList families()
{
    QStringList names = QFontDatabase::families();
    // Families the desktop keeps for itself are no choice for the operator.
    names.removeIf([](const QString &family) { return QFontDatabase::isPrivateFamily(family); });
    return names;
}

} // namespace

namespace Fonts {

int count()
{
    return int(families().size());
}

QString name(int index)
{
    return families().value(index);
}

int pixelSizeOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace Fonts
