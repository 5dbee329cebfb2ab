#pragma once

#include <cstdint>
#include <string>

// The two formatters every tide event writes its texts with: the time of day
// (short time style) and the day ("MMM dd"). They are shared by all threads,
// each used under its own lock, and set to the event's own zone for each text.
// A new tide document drops them so that they follow the current locale.
class tideEventFormatters {
public:
    static std::string timeText(double secondsSince1970, int32_t secondsFromUTC);
    static std::string dayText(double secondsSince1970, int32_t secondsFromUTC);
    static void reset();
};
