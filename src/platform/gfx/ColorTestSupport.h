#pragma once

// How near the tests of drawings want a pixel to the colour they expect.

#include "platform/color/Color.h"

#include <cmath>

namespace colortest {

// Every channel, alpha too, within `tolerance` of the other colour's.
inline bool near(const zx::Color& a, const zx::Color& b, double tolerance = 0.03)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance
        && std::abs(a.a - b.a) <= tolerance;
}

} // namespace colortest
