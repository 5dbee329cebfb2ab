#include "platform/base/Calendar.h"
#include "platform/base/TimeZone.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using zx::Date;
using zx::TimeZone;

namespace {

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
        if (const char* value = std::getenv("TZ"))
            m_saved = value;
    }
    ~TzVariable()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
    }

private:
    std::optional<std::string> m_saved;
};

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
    expectOffsets(*adelaide,
        { { 1609459200, 37800, true, "ACDT" }, { 1617467399, 37800, true, "ACDT" },
            { 1617467400, 34200, false, "ACST" }, { 1633192199, 34200, false, "ACST" },
            { 1633192200, 37800, true, "ACDT" } });
    // Without dates, the United States rule applies.
    auto eastern = TimeZone::fromPosixRule("EST5EDT");
    ASSERT_TRUE(eastern);
    EXPECT_EQ(eastern->secondsFromGMT(Date(1583650800)), -14400);
    for (const char* bad :
        { "", "E5", "EST", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.2.0", "CET-1CEST,M3.5.0,M10.5.0/x" })
        EXPECT_FALSE(TimeZone::fromPosixRule(bad)) << bad;
}

TEST(TimeZone, HalfHourAndFixedOffsets)
{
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
    EXPECT_EQ(TimeZone::fixed(99 * 3600).secondsFromGMT(Date(0)), 18 * 3600);
    for (const char* bad : { "Nowhere/Atlantis", "../../etc/passwd", "/etc/localtime", "GMT+25", "GMT+5:75" })
        EXPECT_FALSE(TimeZone::named(bad)) << bad;
}

TEST(TimeZone, LocalZoneFollowsTzAndTheOverride)
{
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
        EXPECT_EQ(zx::Calendar().timeZone().name(), "GMT-0100");
    }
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
    EXPECT_EQ(calendar.date(2020, 10, 25, 3, 30).timeIntervalSince1970(), kEuropeAutumn2020 + 1800 + 3600);
}
