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

std::optional<int> parseCountArgument(std::string_view text, int lowest, int highest)
{
    // from_chars takes a leading '-': a count has no sign at all.
    if (text.empty() || text.front() == '-')
        return std::nullopt;
    int count = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, count);
    if (error != std::errc() || stop != end || count < lowest || count > highest)
        return std::nullopt;
    return count;
}

} // namespace zx
