#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

// The one conversion of a real value to a pixel position, size or count, so
// that values computed the same way in two places agree. It truncates toward
// zero; values beyond the 32-bit range give its nearest end and NaN gives 0,
// where a plain cast would be undefined.
inline qint32 integer(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (x <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(x);
}
