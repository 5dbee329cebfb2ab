/*
 * Checks that time stands still under a manual clock, that the guard gives up its clock at the end
 * of its scope, and that start times are parsed and then run on.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, ManualClockOnlyMovesWhenTold)
{
    zx::ScopedManualClock manual(1000.0);
    EXPECT_DOUBLE_EQ(zx::Clock::timeNow(), 1000.0);
    manual.advance(2.5);
    EXPECT_DOUBLE_EQ(zx::Clock::timeNow(), 1002.5);
}

TEST(Clock, SystemClockIsRestored)
{
    {
        zx::ScopedManualClock manual(5.0);
    }
    // 1.6e9 falls in 2020, far above the 5.0 the manual clock held.
    EXPECT_GT(zx::Clock::timeNow(), 1.6e9);
}

TEST(Clock, AStartTimeIsReadAsSecondsOrAsAUtcTime)
{
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        { "1797301800", 1797301800.0 },
        { "2026-12-15T02:30:00Z", 1797301800.0 },
        { "2026-12-15T02:30Z", 1797301800.0 },
        { "2026-12-15T02:30", 1797301800.0 },
        { "", std::nullopt },
        { "tomorrow", std::nullopt },
        { "2026-02-30T00:00Z", std::nullopt },
        { "2026-12-15T02:30:00+01:00", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(zx::parseStartTime(c.text), c.seconds) << c.text;
}

TEST(Clock, AShiftedClockRunsOnFromItsStart)
{
    zx::ShiftedClock clock(1797301800.0);
    double first = clock.now();
    // The margin leaves room for the time that passes between construction and this reading.
    EXPECT_NEAR(first, 1797301800.0, 5.0);
    EXPECT_GE(clock.now(), first);
}
