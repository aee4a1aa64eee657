#include "platform/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QStringList families()
{
    QStringList names = QFontDatabase::families();
    // Families the desktop keeps for itself are no choice for the operator.
    names.removeIf([](const QString &family) { return QFontDatabase::isPrivateFamily(family); });
    return Fonts::withoutFoundries(names);
}

} // namespace

namespace Fonts {

QStringList withoutFoundries(const QStringList &families)
{
    // A family that several foundries supply is listed once per foundry, as "Family [foundry]"
    // (ghostscript's fonts do this on most desktops); the operator picks a family, which Qt resolves
    // by its plain name, so each is listed once.
    QStringList names;
    for (const QString &family : families) {
        QString name = family;
        if (name.endsWith(u']')) {
            const qsizetype open = name.lastIndexOf(u" ["_s);
            if (open > 0)
                name.truncate(open);
        }
        if (names.isEmpty() || names.constLast().compare(name, Qt::CaseInsensitive) != 0)
            names << name;
    }
    return names;
}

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
