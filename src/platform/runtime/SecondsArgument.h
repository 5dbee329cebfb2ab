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

// A count given on a command line (--hours): the whole text decimal digits,
// within [lowest, highest]. A sign, a fraction, trailing text, white space,
// the empty text and a number out of the range are refused (nullopt).
std::optional<int> parseCountArgument(std::string_view text, int lowest, int highest);

} // namespace zx
