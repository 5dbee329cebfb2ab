#pragma once

// How near the tests of views want a pixel of a drawn window to the colour
// they expect: its red, green and blue apart by less than `limit` together
// (0.1 unless a test allows more), alpha aside, as edges are smoothed and
// views laid over others.

#include "platform/color/Color.h"

#include <cmath>

namespace viewtest {

inline bool near(const zx::Color& a, const zx::Color& b, double limit = 0.1)
{
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < limit;
}

} // namespace viewtest
