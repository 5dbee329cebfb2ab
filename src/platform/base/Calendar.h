#pragma once

#include "platform/base/Date.h"
#include "platform/base/TimeZone.h"

#include <cstdint>

namespace zx {

// The calendar fields of a moment in one time zone.
struct DateComponents {
    int year { 2001 };
    int month { 1 }; // 1 to 12
    int day { 1 }; // 1 to 31
    int hour { 0 };
    int minute { 0 };
    int second { 0 };
    int nanosecond { 0 };
    int weekday { 1 }; // 1 Sunday ... 7 Saturday; ignored by Calendar::date()
    int dayOfYear { 1 }; // 1 to 366; ignored by Calendar::date()
};

// The Gregorian calendar in one time zone (the device's zone by default).
// Cheap to copy; a const Calendar may be shared between threads.
class Calendar {
public:
    Calendar();
    explicit Calendar(TimeZone zone);

    // The device's calendar: Gregorian in the local zone at the time of the call.
    static Calendar current() { return Calendar(TimeZone::local()); }
    static Calendar gmt() { return Calendar(TimeZone::gmt()); }

    const TimeZone& timeZone() const { return m_zone; }
    void setTimeZone(TimeZone zone) { m_zone = std::move(zone); }

    DateComponents components(Date date) const;
    // Fields out of range roll over (month 13 is January of the next year,
    // day 0 the last day of the previous month, minute 90 is 1:30).
    Date date(const DateComponents& components) const;
    Date date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;

    // Midnight at the start of the date's day in this calendar's zone.
    Date startOfDay(Date date) const;
    // True when both moments fall on the same calendar day in this zone.
    bool isDateInSameDay(Date a, Date b) const;

private:
    TimeZone m_zone;
};

} // namespace zx
