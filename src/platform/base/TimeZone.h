#pragma once

#include "platform/base/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

// A time zone: the offset from GMT at any moment, with daylight-saving time.
// Named zones are read from the system's zone files (TZif, $TZDIR or
// /usr/share/zoneinfo), including the rule for moments beyond the files'
// table; fixed offsets and POSIX rule texts ("CET-1CEST,M3.5.0,M10.5.0/3")
// need no files. A TimeZone is an immutable shared value: cheap to copy and
// safe to use from several threads.
class TimeZone {
public:
    // GMT, offset 0.
    TimeZone();

    static TimeZone gmt();
    // A zone at a constant offset east of GMT, named as "GMT+0530"; clamped to ±18 hours.
    static TimeZone fixed(int secondsFromGMT);
    // "Europe/Berlin", "GMT", "UTC", a fixed offset such as "GMT+05:30",
    // "UTC-3" or "+0530", or a POSIX rule text. nullopt when unknown.
    static std::optional<TimeZone> named(std::string_view name);
    static std::optional<TimeZone> fromPosixRule(std::string_view rule);

    // The device's zone: an installed override (tests), else $TZ, else
    // /etc/localtime, else GMT. Re-read when $TZ changes.
    static TimeZone local();
    static void setLocalOverride(std::optional<TimeZone> zone);

    const std::string& name() const;
    int secondsFromGMT(Date date) const;
    int secondsFromGMT() const { return secondsFromGMT(Date::now()); }
    // "CET", "EDT", or "GMT+5:30" where the zone has no abbreviation of its own.
    std::string abbreviation(Date date) const;
    bool isDaylightSavingTime(Date date) const;
    // Whether secondsFromGMT differs anywhere between the two moments (both
    // included, in either order). A caller converting many nearby times can
    // take one offset for all of them when it does not. Moments that are not
    // finite, and spans of more than ten years under the zone's rule (beyond
    // its file's table) or 100,000 years away, answer true without looking.
    bool offsetChangesBetween(Date from, Date to) const;

    // The moment at which this zone's wall clock shows `wallSeconds`
    // (seconds since 1970-01-01 00:00 on that clock). A wall time that occurs
    // twice takes the earlier moment; one skipped by a change to summer time
    // is read with the offset before the change (02:30 becomes 03:30).
    Date dateFromWallClock(double wallSeconds) const;

    bool operator==(const TimeZone& other) const;

    struct Rules;

private:
    explicit TimeZone(std::shared_ptr<const Rules> rules);

    std::shared_ptr<const Rules> m_rules;
};

// Installs a local time zone for the lifetime of the guard (tests).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(TimeZone zone) { TimeZone::setLocalOverride(std::move(zone)); }
    ~ScopedTimeZone() { TimeZone::setLocalOverride(std::nullopt); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
};

} // namespace zx
