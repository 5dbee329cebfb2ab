#pragma once

#include <cstdlib>
#include <string>

namespace zx {

// The value of an environment variable; empty when it is not set.
inline std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace zx
