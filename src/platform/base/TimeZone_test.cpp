/*
 * Checks time zones from three sources, namely zone files, POSIX rule texts and fixed offsets, by
 * comparing offset, daylight flag and abbreviation at chosen moments. Cases that need zone files
 * look the zone up through a helper and are skipped or left out when it is not installed, while
 * the rule texts are tested regardless. Wall-clock conversion goes through Calendar, and
 * offsetChangesBetween is compared with changes found by scanning secondsFromGMT. The local-zone
 * test alters process-wide state, both $TZ and the override, so it relies on guards that undo this
 * at scope exit.
 */
#include "platform/base/Calendar.h"
#include "platform/base/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using zx::Date;
using zx::TimeZone;

namespace {

// A zone that comes back under another name counts as not installed, so a test never compares its
// figures with a different zone.
std::optional<TimeZone> installedZone(const char* name)
{
    auto zone = TimeZone::named(name);
    return zone && zone->name() == name ? zone : std::nullopt;
}

// Restores $TZ when a test changes it.
class TzVariable {
public:
    TzVariable()
    {
        // The text is copied at once, because the pointer from getenv may no longer hold after a
        // later setenv.
        if (const char* value = std::getenv("TZ"))
            m_saved = value;
    }
    ~TzVariable()
    {
        // A variable that was unset is removed again rather than set to an empty text, since the
        // two are different states.
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
    }

private:
    // Holds nullopt when $TZ was not set at construction.
    std::optional<std::string> m_saved;
};

// One expected answer: the moment in seconds since 1970 UTC, and the offset in seconds east of
// GMT.
struct Offsets {
    double moment;
    int offset;
    bool daylight;
    const char* abbreviation;
};

void expectOffsets(const TimeZone& zone, std::initializer_list<Offsets> cases)
{
    for (const Offsets& c : cases) {
        Date date(c.moment);
        EXPECT_EQ(zone.secondsFromGMT(date), c.offset) << zone.name() << " at " << c.moment;
        EXPECT_EQ(zone.isDaylightSavingTime(date), c.daylight) << zone.name() << " at " << c.moment;
        EXPECT_EQ(zone.abbreviation(date), c.abbreviation) << zone.name() << " at " << c.moment;
    }
}

// 2020-03-29 01:00 and 2020-10-25 01:00 UTC: the European changes of 2020.
constexpr double kEuropeSpring2020 = 1585443600;
constexpr double kEuropeAutumn2020 = 1603587600;
// 2100-03-28 12:00 UTC, beyond the zone files' tables.
constexpr double kSpring2100 = 4109918400;

} // namespace

TEST(TimeZone, DaylightSavingEitherSideOfTheChangesFromZoneFiles)
{
    auto berlin = installedZone("Europe/Berlin");
    auto newYork = installedZone("America/New_York");
    if (!berlin || !newYork)
        GTEST_SKIP() << "zone files are not installed";
    // Each change is tested at its last second before and its first second after. The 2100 pair
    // lies a day apart: 28 March 2100 is the last Sunday of the month, so noon UTC that day is
    // already summer time and noon the day before is not.
    expectOffsets(*berlin,
        { { kEuropeSpring2020 - 1, 3600, false, "CET" }, { kEuropeSpring2020, 7200, true, "CEST" },
            { kEuropeAutumn2020 - 1, 7200, true, "CEST" }, { kEuropeAutumn2020, 3600, false, "CET" },
            { kSpring2100 - 86400, 3600, false, "CET" }, { kSpring2100, 7200, true, "CEST" } });
    // 2020-03-08 07:00 and 2020-11-01 06:00 UTC.
    expectOffsets(*newYork,
        { { 1583650799, -18000, false, "EST" }, { 1583650800, -14400, true, "EDT" },
            { 1604210399, -14400, true, "EDT" }, { 1604210400, -18000, false, "EST" } });
}

TEST(TimeZone, PosixRulesNeedNoZoneFiles)
{
    // The sign in a POSIX rule counts westwards, so "CET-1" is one hour east, 3600. The spring
    // change has no time and takes the default 02:00, which is 01:00 UTC in CET; the autumn one at
    // 03:00 CEST is 01:00 UTC as well.
    auto berlin = TimeZone::fromPosixRule("CET-1CEST,M3.5.0,M10.5.0/3");
    ASSERT_TRUE(berlin);
    expectOffsets(*berlin,
        { { kEuropeSpring2020 - 1, 3600, false, "CET" }, { kEuropeSpring2020, 7200, true, "CEST" },
            { kEuropeAutumn2020 - 1, 7200, true, "CEST" }, { kEuropeAutumn2020, 3600, false, "CET" },
            { kSpring2100, 7200, true, "CEST" } });
    // Southern hemisphere, half-hour offsets, summer across the new year:
    // 2021-04-04 03:00 ACDT and 2021-10-03 02:00 ACST.
    auto adelaide = TimeZone::fromPosixRule("ACST-9:30ACDT,M10.1.0,M4.1.0/3");
    ASSERT_TRUE(adelaide);
    // The first moment is 2021-01-01 00:00 UTC, inside a summer that starts in October and ends in
    // April. Both changes fall at 16:30 UTC on the day before the local date: 03:00 less 10:30,
    // and 02:00 less 9:30.
    expectOffsets(*adelaide,
        { { 1609459200, 37800, true, "ACDT" }, { 1617467399, 37800, true, "ACDT" },
            { 1617467400, 34200, false, "ACST" }, { 1633192199, 34200, false, "ACST" },
            { 1633192200, 37800, true, "ACDT" } });
    // Without dates, the United States rule applies.
    auto eastern = TimeZone::fromPosixRule("EST5EDT");
    ASSERT_TRUE(eastern);
    // 2020-03-08 07:00 UTC is 02:00 EST on the second Sunday of March, the first second of EDT.
    EXPECT_EQ(eastern->secondsFromGMT(Date(1583650800)), -14400);
    // In order: no text, a name that is too short, a name without an offset, a month 13, a missing
    // end date, and a change time that is not a number.
    for (const char* bad :
        { "", "E5", "EST", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.2.0", "CET-1CEST,M3.5.0,M10.5.0/x" })
        EXPECT_FALSE(TimeZone::fromPosixRule(bad)) << bad;
}

TEST(TimeZone, HalfHourAndFixedOffsets)
{
    // Depends on zone files, so it is left out when they are missing; the remaining cases still
    // run.
    if (auto kolkata = installedZone("Asia/Kolkata")) {
        EXPECT_EQ(kolkata->secondsFromGMT(Date(1589496787)), 19800);
        EXPECT_EQ(kolkata->abbreviation(Date(1589496787)), "IST");
    }
    struct Case {
        const char* name;
        int offset;
        const char* canonical;
        const char* abbreviation;
    };
    // Here a plus sign means east, the reverse of a POSIX rule: "UTC-3" is -10800. The canonical
    // name pads hours and minutes to four digits, while the abbreviation drops the leading zero
    // and any zero minutes. "UTC" keeps its name but is abbreviated as "GMT".
    const Case cases[] = {
        { "GMT+05:30", 19800, "GMT+0530", "GMT+5:30" },
        { "+0530", 19800, "GMT+0530", "GMT+5:30" },
        { "UTC-3", -10800, "GMT-0300", "GMT-3" },
        { "GMT-9:30", -34200, "GMT-0930", "GMT-9:30" },
        { "GMT", 0, "GMT", "GMT" },
        { "UTC", 0, "UTC", "GMT" },
    };
    for (const Case& c : cases) {
        auto zone = TimeZone::named(c.name);
        ASSERT_TRUE(zone) << c.name;
        EXPECT_EQ(zone->secondsFromGMT(Date(0)), c.offset) << c.name;
        EXPECT_EQ(zone->name(), c.canonical) << c.name;
        EXPECT_EQ(zone->abbreviation(Date(0)), c.abbreviation) << c.name;
    }
    EXPECT_EQ(TimeZone::fixed(19800).name(), "GMT+0530");
    // 99 hours are clamped to 18, giving 64800 seconds.
    EXPECT_EQ(TimeZone::fixed(99 * 3600).secondsFromGMT(Date(0)), 18 * 3600);
    // An unknown zone, two file paths that are not zone names, an hour beyond the range and a
    // minute count above 59 are all refused.
    for (const char* bad : { "Nowhere/Atlantis", "../../etc/passwd", "/etc/localtime", "GMT+25", "GMT+5:75" })
        EXPECT_FALSE(TimeZone::named(bad)) << bad;
}

TEST(TimeZone, LocalZoneFollowsTzAndTheOverride)
{
    // Must come before the first setenv, so that it saves the value from outside the test.
    TzVariable restore;
    setenv("TZ", "IST-5:30", 1);
    EXPECT_EQ(TimeZone::local().secondsFromGMT(Date(0)), 19800);
    setenv("TZ", "", 1);
    EXPECT_EQ(TimeZone::local().secondsFromGMT(Date(0)), 0);
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    EXPECT_EQ(TimeZone::local().secondsFromGMT(Date(kEuropeSpring2020)), 7200);
    {
        zx::ScopedTimeZone fixed(TimeZone::fixed(-3600));
        EXPECT_EQ(TimeZone::local().secondsFromGMT(Date(0)), -3600);
        // A Calendar built without a zone takes the local one, the override included.
        EXPECT_EQ(zx::Calendar().timeZone().name(), "GMT-0100");
    }
    // The guard has cleared the override, so $TZ answers again; it still holds the CET rule, and
    // moment 0 lies in January, hence 3600.
    EXPECT_EQ(TimeZone::local().secondsFromGMT(Date(0)), 3600);
}

TEST(TimeZone, WallClockTimesAroundTheChanges)
{
    auto berlin = TimeZone::fromPosixRule("CET-1CEST,M3.5.0,M10.5.0/3");
    ASSERT_TRUE(berlin);
    zx::Calendar calendar(*berlin);
    // 02:30 does not exist on 2020-03-29 and is read as 03:30 CEST.
    EXPECT_EQ(calendar.date(2020, 3, 29, 2, 30).timeIntervalSince1970(), kEuropeSpring2020 + 1800);
    // 02:30 happens twice on 2020-10-25; the first (CEST) is taken.
    EXPECT_EQ(calendar.date(2020, 10, 25, 2, 30).timeIntervalSince1970(), kEuropeAutumn2020 - 1800);
    // 03:30 comes only once that day, in CET. It is 02:30 UTC, an hour and a half after the change
    // at 01:00 UTC.
    EXPECT_EQ(calendar.date(2020, 10, 25, 3, 30).timeIntervalSince1970(), kEuropeAutumn2020 + 1800 + 3600);
}

namespace {

// Every second of `zone` at which the offset differs from the second before,
// between two moments: found by steps of a quarter hour and narrowed down.
std::vector<std::int64_t> offsetChanges(const TimeZone& zone, std::int64_t from, std::int64_t to)
{
    auto offset = [&](std::int64_t t) { return zone.secondsFromGMT(Date(static_cast<double>(t))); };
    std::vector<std::int64_t> changes;
    // Neighbouring steps share an end, so a change exactly on a boundary is found once, in the
    // step that ends there. Two changes within one quarter hour that cancel out would go
    // unnoticed, as only the ends are compared.
    for (std::int64_t t = from; t < to; t += 900) {
        std::int64_t low = t, high = std::min(t + 900, to);
        if (offset(low) == offset(high))
            continue;
        // `low` keeps the offset from the start of the step and `high` a different one. When they
        // are one second apart, `high` is the first second with the new offset; 900 seconds need
        // about ten halvings.
        while (high - low > 1) {
            std::int64_t middle = low + (high - low) / 2;
            (offset(middle) == offset(low) ? low : high) = middle;
        }
        changes.push_back(high);
    }
    return changes;
}

} // namespace

TEST(TimeZone, OffsetChangesBetweenTwoMomentsExactlyWhereTheOffsetDoes)
{
    // Covers a northern and a southern rule, then three zones without any change, for which every
    // finite span must answer false.
    std::vector<TimeZone> zones = { *TimeZone::fromPosixRule("CET-1CEST,M3.5.0,M10.5.0/3"),
        *TimeZone::fromPosixRule("AEST-10AEDT,M10.1.0,M4.1.0/3"), *TimeZone::fromPosixRule("JST-9"),
        TimeZone::fixed(19800), TimeZone::gmt() };
    for (const char* name : { "America/New_York", "Australia/Sydney", "Australia/Lord_Howe", "Europe/London",
             "America/St_Johns", "Asia/Kolkata" }) {
        if (auto zone = installedZone(name))
            zones.push_back(*zone);
    }
    // Years in the zone files' tables, at the tables' end and beyond them,
    // where the zones' rules answer.
    const std::pair<int, int> years[] = { { 2020, 2022 }, { 2036, 2039 }, { 2099, 2101 } };
    // The fixed seed makes each run draw the same spans, so a failure can be repeated.
    std::mt19937 random(26);
    for (const TimeZone& zone : zones) {
        for (auto [firstYear, lastYear] : years) {
            std::int64_t from
                = static_cast<std::int64_t>(zx::Calendar::gmt().date(firstYear, 1, 1).timeIntervalSince1970());
            std::int64_t to
                = static_cast<std::int64_t>(zx::Calendar::gmt().date(lastYear, 1, 1).timeIntervalSince1970());
            // Random spans start before `to` and last less than 40 days. Without the margin, a
            // change they reach after `to` would be missing from the expected answer.
            auto changes = offsetChanges(zone, from - 86400 * 40, to + 86400 * 40);
            auto changesBetween = [&](std::int64_t a, std::int64_t b) {
                // A change is the first second with the new offset. A span starting on it sees
                // only the new offset, hence c > a; a span ending on it sees both, hence c <= b.
                return std::any_of(changes.begin(), changes.end(), [&](std::int64_t c) { return c > a && c <= b; });
            };
            std::vector<std::pair<std::int64_t, std::int64_t>> spans;
            // Spans that end or begin a second either side of each change.
            for (std::int64_t change : changes) {
                // With before = 3600, after = -1 stops short of the change and expects false,
                // while after = 0 reaches it and expects true. With before = 0 the span starts on
                // the change, which then does not count.
                for (std::int64_t before : { 0, 1, 2, 3600, 86400 * 3 }) {
                    for (std::int64_t after : { -2, -1, 0, 1, 3600, 86400 * 9 })
                        spans.push_back({ change - before, change + after });
                }
            }
            for (int i = 0; i < 2000; ++i) {
                // The range is at most three years, about 95 million seconds, so it fits the
                // 32-bit cast.
                std::int64_t a = from + static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(to - from));
                spans.push_back({ a, a + static_cast<std::int64_t>(random() % (86400 * 40)) });
            }
            for (auto [a, b] : spans) {
                // Some pairs, such as before = 0 with after = -2, come out reversed;
                // `changesBetween` expects a <= b.
                if (b < a)
                    continue;
                bool expected = changesBetween(a, b);
                ASSERT_EQ(zone.offsetChangesBetween(Date(a), Date(b)), expected)
                    << zone.name() << " from " << a << " to " << b;
                // Changes fall on whole seconds, so adding 0.25 to the start and 0.75 to the end
                // moves neither across one, and the expected answer stays the same.
                ASSERT_EQ(zone.offsetChangesBetween(Date(b + 0.75), Date(a + 0.25)), expected)
                    << zone.name() << " from " << b << " to " << a << ", in parts of seconds and turned round";
            }
        }
    }
    auto newYork = TimeZone::fromPosixRule("EST5EDT,M3.2.0,M11.1.0");
    // An end that is infinite or not a number must answer true, which tells a caller not to reuse
    // one offset.
    EXPECT_TRUE(newYork->offsetChangesBetween(Date(0), Date(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(newYork->offsetChangesBetween(Date(std::nan("")), Date(0)));
    EXPECT_FALSE(TimeZone::fixed(3600).offsetChangesBetween(Date(-1e18), Date(1e18)));
}
