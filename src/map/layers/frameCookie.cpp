/*
 * Packs the numbers that identify one picture download into a single 64-bit integer and takes them
 * out again. makeCookie masks and shifts each number into its own bit range, and the readers undo
 * that with the same shifts and masks, so both sides must change together.
 */
#include "map/layers/frameCookie.h"

namespace {

// Readers shift an unsigned copy because a cookie with the preload flag is negative, and zeros
// must enter from the left.
std::uint64_t bits(std::int64_t cookie)
{
    return static_cast<std::uint64_t>(cookie);
}

} // namespace

std::int64_t frameCookie::makeCookie(int frame, int dimension, int x, int y, int zoom, bool preload)
{
    // Frame 3, size 256, 4 tiles per side, column 2, row 1 without preload gives
    // 0x0003010000040201. Bits 24 to 31 stay 0, so no result equals kAll.
    std::uint64_t value = (preload ? 1ull : 0ull) << 63;
    value |= (static_cast<std::uint64_t>(frame) & 0x7FFF) << 48;
    value |= (static_cast<std::uint64_t>(zoom) & 0xFFFF) << 32;
    if (dimension >= 0) {
        value |= (static_cast<std::uint64_t>(dimension) & 0xFF) << 16;
        value |= (static_cast<std::uint64_t>(x) & 0xFF) << 8;
        value |= static_cast<std::uint64_t>(y) & 0xFF;
    }
    return static_cast<std::int64_t>(value);
}

bool frameCookie::preloadFromCookie(std::int64_t cookie)
{
    return (bits(cookie) >> 63) != 0;
}
int frameCookie::FrameFromCookie(std::int64_t cookie)
{
    return static_cast<int>((bits(cookie) >> 48) & 0x7FFF);
}
int frameCookie::ZoomFromCookie(std::int64_t cookie)
{
    return static_cast<int>((bits(cookie) >> 32) & 0xFFFF);
}
int frameCookie::DimensionFromCookie(std::int64_t cookie)
{
    return static_cast<int>((bits(cookie) >> 16) & 0xFF);
}
int frameCookie::XFromCookie(std::int64_t cookie)
{
    return static_cast<int>((bits(cookie) >> 8) & 0xFF);
}
int frameCookie::YFromCookie(std::int64_t cookie)
{
    return static_cast<int>(bits(cookie) & 0xFF);
}
