#pragma once

// Shared pieces of the clock tests: the screens' test fixture, and a clock
// left at its own scale and let go only once its reloads have ended.

#include "clock/clockCtrl.h"
#include "screen-parts/ScreenTestSupport.h"

#include <memory>

class ClockTest : public ScreenTest {
protected:
    void TearDown() override
    {
        clockCtrl::setWidgetClockScale(0);
        ScreenTest::TearDown();
    }

    // Lets a clock's reloads end and hand the view back to the main thread,
    // so that the clock goes when the test lets it go and reloads nothing for
    // the next test.
    static void settle(const std::shared_ptr<clockCtrl>& clock)
    {
        if (!clock)
            return;
        EXPECT_TRUE(zx::RunLoop::main().runUntil([&] { return clock.use_count() == 1; }, 10));
        clock->setStatusDelegate(nullptr);
    }
};
