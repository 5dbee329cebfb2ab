#pragma once

#include <functional>
#include <string>

namespace zx {

// One thing a program plugs into its libraries at start (a factory, a
// provider, a registered screen): what it is, for a message, and whether it
// is set now. A program's wiring lists its hooks so that a test can check
// that the wiring leaves none unset.
struct WiringHook {
    std::string name;
    std::function<bool()> isSet;
};

} // namespace zx
