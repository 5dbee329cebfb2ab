/*
 * Checks the delayed call and the capability queries, with time moved by hand and shared state put
 * back after each test.
 */
#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

namespace {

class cfgServiceScreen : public ::testing::Test {
protected:
    // The widget type and the main loop outlive a single test, so both are put back for the next
    // one.
    void TearDown() override
    {
        cfgService::setWidgetType(ewtApplication);
        zx::RunLoop::main().reset();
    }
};

TEST_F(cfgServiceScreen, DelayedBlockRunsOnceOnTheMainLoop)
{
    zx::ScopedManualClock clock;
    int runs = 0;
    cfgService::runAfterDelay(0.5f, [&] { ++runs; });
    zx::RunLoop::main().advanceAndRun(0.4);
    EXPECT_EQ(runs, 0);
    // 0.4 + 0.2 seconds passes the delay of 0.5.
    zx::RunLoop::main().advanceAndRun(0.2);
    EXPECT_EQ(runs, 1);
    zx::RunLoop::main().advanceAndRun(1);
    EXPECT_EQ(runs, 1);
    cfgService::runBlock([&] { ++runs; });
    // An empty function is skipped; calling it would throw std::bad_function_call.
    cfgService::runBlock(nullptr);
    EXPECT_EQ(runs, 2);
}

TEST_F(cfgServiceScreen, NoAltimeterInWidgetsAndNoReducedTransparency)
{
    cfgService::setWidgetType(ewtNowWidget);
    EXPECT_FALSE(cfgService::isAltimeterPresent());
    EXPECT_FALSE(cfgService::isAccessibilityTransparencyDisabled());
}

} // namespace
