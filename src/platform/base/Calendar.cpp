/*
 * Converts between moments and calendar fields in one time zone. Both directions pass through
 * wall-clock seconds, split into a day number and a second of the day; the day arithmetic itself
 * knows nothing of zones. The day helpers build on these two conversions.
 */
#include "platform/base/Calendar.h"

#include "platform/base/CivilDate.h"

#include <algorithm>
#include <cmath>

namespace zx {

Calendar::Calendar()
    : m_zone(TimeZone::local())
{ }

Calendar::Calendar(TimeZone zone)
    : m_zone(std::move(zone))
{ }

DateComponents Calendar::components(Date date) const
{
    double seconds = date.timeIntervalSince1970();
    if (!std::isfinite(seconds))
        seconds = 0;
    // Bounds the value so that the cast to a 64-bit integer and the year as an int stay in range.
    seconds = std::clamp(seconds, -1e15, 1e15);
    double wall = seconds + m_zone.secondsFromGMT(date);
    // Floor rather than truncation keeps the fraction positive before 1970: -0.25 in GMT gives
    // second -1 and 0.75, which is 1969-12-31 23:59:59.75.
    double whole = std::floor(wall);
    auto total = static_cast<std::int64_t>(whole);
    std::int64_t days = floorDiv(total, 86400);
    std::int64_t secondOfDay = total - days * 86400;
    CivilDate civil = civilFromDays(days);

    DateComponents result;
    result.year = civil.year;
    result.month = civil.month;
    result.day = civil.day;
    result.hour = static_cast<int>(secondOfDay / 3600);
    result.minute = static_cast<int>(secondOfDay / 60 % 60);
    result.second = static_cast<int>(secondOfDay % 60);
    // A fraction just below 1 can round up to a full second, which the cap prevents.
    result.nanosecond = std::min(999'999'999, static_cast<int>(std::round((wall - whole) * 1e9)));
    result.weekday = weekdayFromDays(days);
    result.dayOfYear = static_cast<int>(days - daysFromCivil(civil.year, 1, 1)) + 1;
    return result;
}

Date Calendar::date(const DateComponents& c) const
{
    std::int64_t days = daysFromCivil(c.year, c.month, c.day);
    // Hours, minutes and seconds are simply added, so minute 90 gives 5400 seconds without any
    // normalizing.
    double wall
        = static_cast<double>(days) * 86400.0 + c.hour * 3600.0 + c.minute * 60.0 + c.second + c.nanosecond / 1e9;
    return m_zone.dateFromWallClock(wall);
}

Date Calendar::date(int year, int month, int day, int hour, int minute, int second) const
{
    DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return date(c);
}

Date Calendar::startOfDay(Date moment) const
{
    DateComponents c = components(moment);
    return date(c.year, c.month, c.day);
}

bool Calendar::isDateInSameDay(Date a, Date b) const
{
    DateComponents x = components(a);
    DateComponents y = components(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

} // namespace zx
