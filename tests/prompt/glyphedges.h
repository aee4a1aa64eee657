#pragma once

// How sharp text is on a surface: along each row, the run of in-between
// pixels where background turns into ink (or back). Text drawn at a surface's
// own device pixels has edges at most one device pixel wide; text drawn at
// logical pixels and enlarged twice has every pixel doubled, so its soft
// edges are two device pixels wide.

#include <QImage>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cstdlib>

namespace GlyphEdges {

struct Edges
{
    int count = 0; // transitions between background and ink
    int soft = 0; // of them, with in-between pixels
    int widest = 0; // most in-between pixels of one transition
};

inline bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 16 && std::abs(qGreen(a) - qGreen(b)) <= 16
        && std::abs(qBlue(a) - qBlue(b)) <= 16;
}

inline Edges measure(const QImage &image, const QRect &area, QRgb background, QRgb ink)
{
    Edges edges;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // 0 background, 1 ink, -1 in between; `last` is the last pure class seen.
        int last = -1;
        int between = 0;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int kind = near(pixel, background) ? 0 : near(pixel, ink) ? 1 : -1;
            if (kind < 0) {
                ++between;
                continue;
            }
            if (last >= 0 && kind != last) {
                ++edges.count;
                if (between > 0)
                    ++edges.soft;
                edges.widest = std::max(edges.widest, between);
            }
            last = kind;
            between = 0;
        }
    }
    return edges;
}

} // namespace GlyphEdges
