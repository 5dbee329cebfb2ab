#pragma once

#include "platform/base/Date.h"

#include <string>

// The clock's date and time texts in the user's language: month names and the
// AM/PM marks come from the translator, and the clock's own time-format
// setting (1 12-hour, 2 24-hour, else the locale's) decides the hours.
class clockTimeText {
public:
    static std::string timeText(zx::Date date, int timeFormat);
    // The day and the month's short name ("15 Jun", "15 июн", "6月15日").
    static std::string dateText(zx::Date date);
    // Whether the chosen language writes its AM/PM mark before the hour.
    static bool markLeads();
};
