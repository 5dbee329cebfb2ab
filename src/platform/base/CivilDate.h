#pragma once

#include <cstdint>

namespace zx {

// Day arithmetic of the proleptic Gregorian calendar, free of time zones.
// Days are counted from 1970-01-01 (day 0); months are 1 to 12.
struct CivilDate {
    int year { 1970 };
    int month { 1 };
    int day { 1 };
};

// Floor division, for splitting seconds into days and seconds of the day.
constexpr std::int64_t floorDiv(std::int64_t value, std::int64_t divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

constexpr bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int daysInMonth(int year, int month)
{
    constexpr int lengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : lengths[(month - 1) % 12];
}

// Day number of a date; a month outside 1..12 or a day outside the month
// rolls over into the neighbouring months and years.
constexpr std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    const std::int64_t carry = floorDiv(month - 1, 12);
    year += carry;
    month -= 12 * carry;
    // H. Hinnant's days_from_civil, with the day added afterwards so that it may overflow the month.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

constexpr CivilDate civilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return { static_cast<int>(yearOfEra + era * 400 + (month <= 2)), month, day };
}

// 1 = Sunday ... 7 = Saturday.
constexpr int weekdayFromDays(std::int64_t days)
{
    return static_cast<int>(((days % 7) + 11) % 7) + 1;
}

} // namespace zx
