#pragma once

// The 8-bit arithmetic cairo composites premultiplied pixels with, for
// painters that do its work themselves and must come out the same.

#include <algorithm>
#include <cstdint>

namespace zx::pixels {

// (x * y) / 255 rounded, for 8-bit x and y.
inline int multiply255(int x, int y)
{
    int t = x * y + 0x80;
    return (t * 0x101) >> 16;
}

// A paint's fade as cairo hands it to its solid mask: a 16-bit colour,
// rounded, of which pixman takes the high byte; 255 leaves the paint as it is.
inline int fadeOf(double alpha)
{
    return int(uint32_t(std::clamp(alpha, 0.0, 1.0) * 65535.0 + 0.5) >> 8);
}

} // namespace zx::pixels
