#include "platform/base/Clock.h"
#include "platform/base/debugLog.h"

#include <gtest/gtest.h>

TEST(Clock, ManualClockOnlyMovesWhenTold)
{
    zx::ScopedManualClock manual(1000.0);
    EXPECT_DOUBLE_EQ(zx::Clock::timeNow(), 1000.0);
    manual.advance(2.5);
    EXPECT_DOUBLE_EQ(zx::Clock::timeNow(), 1002.5);
    debugLog("%@ ignored %d", "text", 3);
}

TEST(Clock, SystemClockIsRestored)
{
    {
        zx::ScopedManualClock manual(5.0);
    }
    EXPECT_GT(zx::Clock::timeNow(), 1.6e9);
}
