#pragma once

#include <cmath>

// Rounds to the nearest whole number, a half to the even neighbour (21.5 and
// 22.5 both give 22), whatever the floating-point environment's rounding mode.
inline double roundHalfEven(double value)
{
    double rounded = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5)
        rounded = 2.0 * std::round(value / 2.0);
    return rounded;
}
