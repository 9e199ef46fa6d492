#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace VX::Util
{
// Rounds to the nearest integer with halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2): the one
// rounding used wherever a result must not depend on the direction of a tie. Relies on the default
// floating-point rounding mode, which nothing in the program changes.
inline double roundHalfToEven(double value)
{
    return std::nearbyint(value);
}

// The same as a 32-bit int. A value beyond the int range gives the nearest end of the range, NaN gives 0.
inline std::int32_t roundHalfToEvenToInt(double value)
{
    const double rounded = roundHalfToEven(value);
    if (std::isnan(rounded))
        return 0;
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}
} // namespace VX::Util
