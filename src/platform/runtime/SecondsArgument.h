#pragma once

#include <optional>
#include <string_view>

namespace zx {

// A number of seconds given on a command line (--wait, --refresh): the whole
// text one decimal number, '.' as its point whatever the locale, finite and
// not negative ("15", "2.5", "1e3"). Anything else is refused (nullopt): NaN
// and infinity, which no wait or timer can be built from, a minus sign,
// trailing text ("5s"), white space and the empty text.
std::optional<double> parseSecondsArgument(std::string_view text);

} // namespace zx
