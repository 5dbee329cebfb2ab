#pragma once

namespace zx {

// True for '0' to '9' only, whatever the C locale: the digits of formats,
// dates and numbers the readers of this library scan.
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace zx
