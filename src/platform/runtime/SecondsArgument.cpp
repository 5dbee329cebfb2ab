#include "platform/runtime/SecondsArgument.h"

#include <charconv>
#include <cmath>

namespace zx {

std::optional<double> parseSecondsArgument(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    double seconds = 0;
    const char* end = text.data() + text.size();
    // from_chars reads no sign but '-', no white space and never the locale's point.
    auto [stop, error] = std::from_chars(text.data(), end, seconds, std::chars_format::general);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    if (!std::isfinite(seconds) || std::signbit(seconds))
        return std::nullopt;
    return seconds;
}

} // namespace zx
