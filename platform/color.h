#pragma once

#include <QColor>

// A 24-bit RGB colour held as the integer RRGGBB (red in bits 16 to 23), the
// form the settings file and the system's globals use.
struct Color
{
    quint32 value = 0;

    constexpr Color() = default;
    constexpr explicit Color(quint32 rrggbb) : value(rrggbb & 0xFFFFFFu) { }

    static constexpr Color RGB(int red, int green, int blue)
    {
        return Color((quint32(red & 0xFF) << 16) | (quint32(green & 0xFF) << 8) | quint32(blue & 0xFF));
    }

    constexpr int red() const { return int((value >> 16) & 0xFF); }
    constexpr int green() const { return int((value >> 8) & 0xFF); }
    constexpr int blue() const { return int(value & 0xFF); }

    QColor toQColor() const { return QColor(red(), green(), blue()); }
    static Color fromQColor(const QColor &c) { return RGB(c.red(), c.green(), c.blue()); }

    friend constexpr bool operator==(Color a, Color b) = default;
};
