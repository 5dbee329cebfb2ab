#pragma once

#include "platform/base/DateFormatter.h"

#include <cstdint>
#include <string>
#include <string_view>

// The tide page's dates, times and levels in the interface language, each
// date in the zone of the station it belongs to (never the computer's): a
// tide at 03:00 at the station reads 03:00 wherever the user is.
namespace tideDateTexts {

// A formatter of `pattern` in the interface language at a fixed offset from UTC.
zx::DateFormatter formatter(std::string_view pattern, int32_t secondsFromUTC);
// The interface language's short time ("3:00 ص", "3:00", "午前3:00").
zx::DateFormatter timeFormatter(int32_t secondsFromUTC);

std::string timeText(double secondsSince1970, int32_t secondsFromUTC);
// The day and the month's short name ("Jun 15", "июн 15", "6月 15").
std::string dayText(double secondsSince1970, int32_t secondsFromUTC);

// A level with two decimals and its unit, as the tide tables write it in
// every language: "1.25m", or "4.10ft" for size units 2.
std::string levelText(double metres, int32_t sizeUnits);

} // namespace tideDateTexts
