#pragma once

#include <cstdint>

// The 64-bit name of one picture download: preload flag (bit 63), frame
// index (bits 48-62), image size (bits 32-47), tiles per side (bits 16-23),
// column (bits 8-15) and row (bits 0-7). A negative tiles-per-side value
// leaves the low 32 bits 0. The all-ones value is reserved: it stands for
// every download where a tile's load states are cleared.
class frameCookie {
public:
    static constexpr std::int64_t kAll = -1;

    static std::int64_t makeCookie(int frame, int dimension, int x, int y, int zoom, bool preload);
    static bool preloadFromCookie(std::int64_t cookie);
    static int FrameFromCookie(std::int64_t cookie);
    static int ZoomFromCookie(std::int64_t cookie);
    static int DimensionFromCookie(std::int64_t cookie);
    static int XFromCookie(std::int64_t cookie);
    static int YFromCookie(std::int64_t cookie);
};
