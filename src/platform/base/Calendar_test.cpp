/*
 * Checks the calendar against known moments, rolled-over fields and a long run of consecutive
 * days. Only GMT and fixed offsets are used, so the results do not depend on the machine's zone.
 */
#include "platform/base/Calendar.h"

#include <gtest/gtest.h>

using zx::Calendar;
using zx::Date;
using zx::TimeZone;

TEST(Calendar, ComponentsInGmtAndInAFixedZone)
{
    // 2020-05-14 22:53:07.25 UTC, a Thursday.
    Date date(1589496787.25);
    zx::DateComponents gmt = Calendar::gmt().components(date);
    EXPECT_EQ(gmt.year, 2020);
    EXPECT_EQ(gmt.month, 5);
    EXPECT_EQ(gmt.day, 14);
    EXPECT_EQ(gmt.hour, 22);
    EXPECT_EQ(gmt.minute, 53);
    EXPECT_EQ(gmt.second, 7);
    EXPECT_EQ(gmt.nanosecond, 250'000'000);
    EXPECT_EQ(gmt.weekday, 5);
    EXPECT_EQ(gmt.dayOfYear, 135);

    // 19800 seconds are 5:30 hours, so 22:53 becomes 04:23 on the next day, and the weekday moves
    // along.
    zx::DateComponents india = Calendar(TimeZone::fixed(19800)).components(date);
    EXPECT_EQ(india.day, 15);
    EXPECT_EQ(india.hour, 4);
    EXPECT_EQ(india.minute, 23);
    EXPECT_EQ(india.weekday, 6);
}

TEST(Calendar, DatesFromComponentsRollOver)
{
    Calendar gmt = Calendar::gmt();
    EXPECT_EQ(gmt.date(2001, 1, 1).timeIntervalSinceReferenceDate(), 0);
    EXPECT_EQ(gmt.date(1969, 12, 31, 23, 59, 59).timeIntervalSince1970(), -1);
    EXPECT_EQ(gmt.date(2020, 13, 1), gmt.date(2021, 1, 1));
    EXPECT_EQ(gmt.date(2020, 3, 0), gmt.date(2020, 2, 29));
    EXPECT_EQ(gmt.date(2020, 1, 1, 0, 90), gmt.date(2020, 1, 1, 1, 30));
    EXPECT_EQ(gmt.date(2020, 0, 1), gmt.date(2019, 12, 1));
    Calendar minus5(TimeZone::fixed(-18000));
    EXPECT_EQ(minus5.date(2020, 5, 14, 22, 53).timeIntervalSince1970(), 1589514780);
    EXPECT_EQ(minus5.startOfDay(Date(1589514780)), minus5.date(2020, 5, 14));
    EXPECT_TRUE(minus5.isDateInSameDay(Date(1589514780), minus5.date(2020, 5, 14, 0, 0, 1)));
    // The same moment is 22:53 on the 14th at minus five hours but 03:53 on the 15th in GMT.
    EXPECT_FALSE(gmt.isDateInSameDay(Date(1589514780), gmt.date(2020, 5, 14)));
}

TEST(Calendar, EveryDayOfFourCenturiesRoundTrips)
{
    Calendar gmt = Calendar::gmt();
    int weekday = 1; // 1899-12-31 was a Sunday
    // Runs from 1900-01-01 up to 2300-01-01, so it meets 2000, a leap year, and 1900, 2100 and
    // 2200, which are not.
    for (double t = -2208988800.0; t < 10413792000.0; t += 86400.0) {
        // Noon is decomposed while midnight is expected back, which shows that the date fields
        // alone identify the day.
        zx::DateComponents c = gmt.components(Date(t + 43200));
        weekday = weekday % 7 + 1;
        ASSERT_EQ(c.weekday, weekday) << t;
        ASSERT_EQ(gmt.date(c.year, c.month, c.day).timeIntervalSince1970(), t);
    }
}
