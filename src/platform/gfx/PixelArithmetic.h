#pragma once

// The 8-bit arithmetic cairo composites premultiplied pixels with, for
// painters that do its work themselves and must come out the same.

namespace zx::pixels {

// (x * y) / 255 rounded, for 8-bit x and y.
inline int multiply255(int x, int y)
{
    int t = x * y + 0x80;
    return (t * 0x101) >> 16;
}

// A paint's fade as cairo hands it to its solid mask: 16 bits kept, the top
// 8 used; 255 leaves the paint as it is.
inline int fadeOf(double alpha)
{
    if (alpha >= 1)
        return 255;
    return int(alpha * (65536.0 - 1e-5)) >> 8;
}

} // namespace zx::pixels
