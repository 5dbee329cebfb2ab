#pragma once

#include "platform/base/Clock.h"

#include <compare>

namespace zx {

// A moment in time: seconds since 1970-01-01 00:00:00 UTC, with fractions.
// Stored dates and feed times are often counted from the reference date
// 2001-01-01 00:00:00 UTC instead; both views are offered. A Date carries no
// time zone: zones only matter when a moment is split into calendar fields
// (Calendar) or written as text (DateFormatter).
class Date {
public:
    // Seconds from 1970-01-01 to the reference date 2001-01-01, both UTC.
    static constexpr double kReferenceDateSince1970 = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970)
        : m_seconds(secondsSince1970)
    { }

    static Date now() { return Date(Clock::timeNow()); }
    static constexpr Date fromTimeIntervalSince1970(double seconds) { return Date(seconds); }
    static constexpr Date fromTimeIntervalSinceReferenceDate(double seconds)
    {
        return Date(seconds + kReferenceDateSince1970);
    }

    constexpr double timeIntervalSince1970() const { return m_seconds; }
    constexpr double timeIntervalSinceReferenceDate() const { return m_seconds - kReferenceDateSince1970; }
    constexpr double timeIntervalSinceDate(Date other) const { return m_seconds - other.m_seconds; }
    double timeIntervalSinceNow() const { return m_seconds - Clock::timeNow(); }
    constexpr Date addingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    double m_seconds { 0 };
};

} // namespace zx
