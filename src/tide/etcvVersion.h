#pragma once

#include <cstdint>

// The two versions of the tide page: the full page with its chart, and the
// compact one of the map popover (no chart, only the present level and the
// detail tiles).
enum etcvVersion : int32_t {
    etcvFull = 0,
    etcvCompact = 1,
};
