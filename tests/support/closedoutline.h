#pragma once

// Whether the pixels of one colour draw a closed outline: what lies inside
// them, reached from the middle of their bounds without crossing that colour
// (moving up, down, left or right), never gets out of their bounds. A gap
// of a pixel, even at a corner, lets it out.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <vector>

namespace ClosedOutline {

// The bounds of the pixels of `colour` (empty when none).
inline QRect inkBounds(const QImage &image, QRgb colour)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

inline bool isClosed(const QImage &image, QRgb colour)
{
    const QRect ink = inkBounds(image, colour);
    if (ink.width() < 3 || ink.height() < 3)
        return false;
    const QRect inside = ink.adjusted(1, 1, -1, -1);
    const auto isInk = [&](const QPoint &p) {
        return (image.pixel(p) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
    };
    if (isInk(ink.center()))
        return false;
    std::vector<bool> seen(size_t(image.width()) * size_t(image.height()), false);
    std::vector<QPoint> todo = {ink.center()};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (isInk(p))
            continue;
        if (!inside.contains(p))
            return false;
        const size_t index = size_t(p.y()) * size_t(image.width()) + size_t(p.x());
        if (seen[index])
            continue;
        seen[index] = true;
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            todo.push_back(p + step);
    }
    return true;
}

} // namespace ClosedOutline
