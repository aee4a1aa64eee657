#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <cmath>

// Logical pixels (the coordinates every caller uses) against the device
// pixels of an image whose device-pixel ratio is r. A logical coordinate v
// begins at device pixel edge(v): consecutive rectangles share their edges,
// so nothing drawn side by side leaves a seam or overlaps, at any ratio. An
// image holding n logical pixels has span(n) device pixels, never fewer than
// any n-pixel run of edges covers. At ratio 1 both are the identity.
namespace DevicePixels {

inline qint64 edge(qint64 v, qreal r)
{
    return r == 1.0 ? v : qint64(std::floor(double(v) * r + 0.5));
}

inline int span(int logical, qreal r)
{
    if (r == 1.0 || logical <= 0)
        return logical;
    return int(std::ceil(double(logical) * r - 1e-9));
}

inline QSize span(const QSize &logical, qreal r)
{
    return {span(logical.width(), r), span(logical.height(), r)};
}

// The logical pixels an image of `device` pixels holds (the inverse of span).
inline int logicalSpan(int device, qreal r)
{
    if (r == 1.0 || device <= 0)
        return device;
    return int(std::floor(double(device) / r + 1e-9));
}

} // namespace DevicePixels
