#pragma once

// How near the tests of map views want a pixel of a drawn map to the colour
// they expect: its red, green and blue apart by less than 0.08 together,
// alpha aside.

#include "platform/color/Color.h"

#include <cmath>

namespace maptest {

inline bool near(const zx::Color& a, const zx::Color& b)
{
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.08;
}

} // namespace maptest
