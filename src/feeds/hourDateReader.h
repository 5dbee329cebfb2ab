#pragma once

#include "platform/base/Calendar.h"
#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/TimeZone.h"

#include <optional>
#include <string_view>

// Reads the dates of a feed's hour items, "M/d/yy h:mm a" on the wall clock of
// one zone (the device's). A feed carries hundreds of them, all written the
// same way ("12/31/25 3:00 PM"), so a text in exactly that form is read
// directly; any other text (other spacing, letter case, more digits, ...) goes
// to the general date formatter, which answers every text as before. Both give
// the same date for every text.
//
// The two-digit year is placed in the formatter's window (the 100 years from
// 80 years ago), taken when the reader is made: one reader reads one feed.
class hourDateReader {
public:
    static constexpr std::string_view kPattern = "M/d/yy h:mm a";

    explicit hourDateReader(zx::TimeZone zone = zx::TimeZone::local());

    std::optional<zx::Date> dateFromString(std::string_view text);

    // The date of a text in the feed's own form; nullopt when the text is in
    // any other form (not when it is in that form but names no date).
    struct Fields {
        int year;
        int month;
        int day;
        int hour;
        int minute;
    };
    static std::optional<Fields> canonicalFields(std::string_view text);

private:
    std::optional<zx::Date> dateFromFields(const Fields& fields);
    zx::Date dateFromWallClock(double wallSeconds);

    zx::Calendar m_calendar;
    int m_windowStart;
    std::optional<zx::DateFormatter> m_formatter;
    // A span of moments over which the zone's offset does not change: the
    // hours of a feed follow each other, and most of them fall in one such
    // span, where a wall clock time is a moment at one offset.
    struct SteadyOffset {
        double from { 0 };
        double to { -1 };
        int offset { 0 };
    };
    SteadyOffset m_steady;
};
