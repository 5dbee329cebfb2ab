/*
 * Drives a one-second timer on a manual clock and counts its calls as the application changes
 * state and the owner hides or shows it. Advancing the main run loop fires what is due, while a
 * return to view must fire inside the dispatch or setShown() call itself. A timer count of zero
 * shows that a pause removes the timer instead of muting it.
 */
#include "platform/runtime/ForegroundTimer.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

struct ForegroundTimerTest : ::testing::Test {
    // As a member, the manual clock is in place before the constructor's body runs and until the
    // destructor's body has ended, so both run loop resets happen under it.
    ScopedManualClock clock { 1000.0 };
    ForegroundTimerTest()
    {
        RunLoop::main().reset();
        Application::shared().resetForTesting();
        Application::shared().dispatchMoveToForeground();
    }
    ~ForegroundTimerTest() override
    {
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }
};

} // namespace

TEST_F(ForegroundTimerTest, StandsStillInTheBackgroundAndCatchesUpOnReturn)
{
    int fired = 0;
    ForegroundTimer timer(1.0, [&] { ++fired; });
    // From 1000 to 1003.5 the timer is due at 1001, 1002 and 1003.
    RunLoop::main().advanceAndRun(3.5);
    EXPECT_EQ(fired, 3);

    Application::shared().dispatchMoveToBackground();
    RunLoop::main().advanceAndRun(10);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(RunLoop::main().timerCount(), 0u) << "nothing wakes a hidden program";

    Application::shared().dispatchMoveToForeground();
    EXPECT_EQ(fired, 4) << "at once on return";
    RunLoop::main().advanceAndRun(2);
    EXPECT_EQ(fired, 6);

    timer.invalidate();
    Application::shared().dispatchMoveToBackground();
    Application::shared().dispatchMoveToForeground();
    RunLoop::main().advanceAndRun(2);
    EXPECT_EQ(fired, 6);
    EXPECT_FALSE(timer.isValid());
}

TEST_F(ForegroundTimerTest, StandsStillOffScreenAndCatchesUpWhenShown)
{
    int fired = 0;
    ForegroundTimer timer(1.0, [&] { ++fired; });
    timer.setShown(false);
    RunLoop::main().advanceAndRun(5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);

    // Shown again while in the background: it waits for the foreground.
    Application::shared().dispatchMoveToBackground();
    // m_shown becomes true, but resume() still returns early on m_background.
    timer.setShown(true);
    EXPECT_EQ(fired, 0);
    Application::shared().dispatchMoveToForeground();
    EXPECT_EQ(fired, 1);

    // Back to the foreground while off screen: it stands.
    timer.setShown(false);
    Application::shared().dispatchMoveToBackground();
    Application::shared().dispatchMoveToForeground();
    RunLoop::main().advanceAndRun(3);
    EXPECT_EQ(fired, 1);
    timer.setShown(true);
    EXPECT_EQ(fired, 2) << "at once when shown";
    RunLoop::main().advanceAndRun(1);
    EXPECT_EQ(fired, 3);
}
