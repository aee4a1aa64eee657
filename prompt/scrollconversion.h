#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

// The real-to-integer conversion of the scroll engine and navigation: truncation
// toward zero, the rounding the rest of the program uses for pixel positions.
// Values beyond the 32-bit range saturate and NaN gives 0, so that a wild
// position never becomes undefined behaviour.
namespace ScrollConversion {

inline qint32 integer(double x)
{
    if (std::isnan(x))
        return 0;
    if (x <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (x >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(x);
}

} // namespace ScrollConversion
