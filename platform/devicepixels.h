#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <algorithm>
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

// A painter just begun on `image`, made to paint its logical pixels at the
// image's ratio: Qt scales a painter by an image's ratio only above 1.
inline void scalePainter(QPainter &painter, const QImage &image)
{
    const qreal r = image.devicePixelRatio();
    if (r != 1.0 && painter.isActive() && painter.deviceTransform().isIdentity())
        painter.scale(r, r);
}

// A frame of `frame` logical pixels shown in an area of `area` logical pixels
// at ratio r: scaled uniformly, as large as the area allows, and centred.
// `ratio` is the device pixels per frame pixel, `device` the device pixels of
// the area that the frame covers. A frame of the area's own size keeps its
// ratio and covers it whole; an empty frame or area covers nothing.
struct Fit
{
    qreal ratio = 1.0;
    QRect device;
};

inline Fit fit(const QSize &frame, const QSize &area, qreal r)
{
    if (frame.isEmpty() || area.isEmpty())
        return {r, {}};
    const QSize whole = span(area, r);
    if (frame == area)
        return {r, QRect(QPoint(0, 0), whole)};
    const qreal ratio = r
        * std::min(double(area.width()) / double(frame.width()), double(area.height()) / double(frame.height()));
    const QSize covered = span(frame, ratio).boundedTo(whole);
    const QPoint corner((whole.width() - covered.width()) / 2, (whole.height() - covered.height()) / 2);
    return {ratio, QRect(corner, covered)};
}

} // namespace DevicePixels
