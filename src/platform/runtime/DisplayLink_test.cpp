/*
 * Checks when display links show their frames and when they stop, and that the run loop waits for
 * a due timer. The fixture's tests run on a manual clock, so frames come only as advanceAndRun
 * moves time and can be counted exactly. The last test stands outside the fixture and waits on the
 * system clock.
 */
#include "platform/runtime/DisplayLink.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zx;

namespace {

class DisplayLinkTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().reset(); }
    void TearDown() override { RunLoop::main().reset(); }

    ScopedManualClock m_clock { 2000.0 };
};

} // namespace

TEST_F(DisplayLinkTest, TicksOncePerFrameWithTheFrameTimestamp)
{
    // Declared before the link, whose callback refers to it, so the link is destroyed first.
    std::vector<double> frames;
    auto link = DisplayLink::create([&](double timestamp) { frames.push_back(timestamp); });
    RunLoop::main().advanceAndRun(0.5);
    // Half a second at 60 frames a second. The first frame comes one period after the start, not
    // at 2000.0, and the thirtieth at 2000.5.
    ASSERT_EQ(frames.size(), 30u);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i], 2000.0 + (i + 1) / 60.0, 1e-9);
    EXPECT_DOUBLE_EQ(link->timestamp(), frames.back());
    EXPECT_NEAR(link->duration(), 1.0 / 60.0, 1e-12);
}

TEST_F(DisplayLinkTest, PauseResumeRateAndInvalidate)
{
    int frames = 0;
    auto link = DisplayLink::create([&](double) { ++frames; });
    link->setPaused(true);
    RunLoop::main().advanceAndRun(1.0);
    EXPECT_EQ(frames, 0);

    // While paused this only stores the rate; the timer is made on resuming.
    link->setPreferredFramesPerSecond(10);
    link->setPaused(false);
    RunLoop::main().advanceAndRun(1.0);
    // No frame was shown before the pause, so the first waits a full 0.1 seconds; one at once
    // would make 11.
    EXPECT_EQ(frames, 10);

    link->invalidate();
    RunLoop::main().advanceAndRun(1.0);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);

    auto dropped = DisplayLink::create([&](double) { ++frames; });
    // The timer holds the link weakly, so this destroys it and its destructor invalidates the
    // timer.
    dropped.reset();
    RunLoop::main().advanceAndRun(1.0);
    EXPECT_EQ(frames, 10) << "a link nobody holds stops";
}

// Input that resumes a paused link is answered by the next frame at once when
// a period has passed since the last frame, else when that period ends.
TEST_F(DisplayLinkTest, AResumedLinkShowsItsNextFrameWithoutWaitingAWholePeriod)
{
    struct Case {
        double pausedFor; // seconds from the last frame to the resume
        double nextFrameAfter; // seconds from the resume to the next frame
    };
    const double period = 1.0 / 60.0;
    // A period is about 0.01667 seconds: after 0.017 the frame is already due, after 0.005 about
    // 0.01167 remain.
    for (auto c : { Case { 0.017, 0 }, Case { 2.0, 0 }, Case { period, 0 }, Case { 0.005, period - 0.005 },
             Case { 0.0, period } }) {
        SCOPED_TRACE(c.pausedFor);
        RunLoop::main().reset();
        std::vector<double> frames;
        auto link = DisplayLink::create([&](double timestamp) { frames.push_back(timestamp); });
        RunLoop::main().advanceAndRun(period);
        ASSERT_EQ(frames.size(), 1u);
        link->setPaused(true);
        RunLoop::main().advanceAndRun(c.pausedFor);
        // The clock runs on from case to case, so times are compared as differences.
        double resumedAt = Clock::timeNow();
        link->setPaused(false);
        RunLoop::main().advanceAndRun(c.nextFrameAfter);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_NEAR(frames[1] - resumedAt, c.nextFrameAfter, 1e-9);
        RunLoop::main().advanceAndRun(period);
        ASSERT_EQ(frames.size(), 3u) << "then one frame a period";
        EXPECT_NEAR(frames[2] - frames[1], period, 1e-9);
    }
}

TEST(RunLoopSystemClock, WaitsForTheNextDueTimer)
{
    RunLoop::main().reset();
    bool fired = false;
    double scheduledAt = Clock::timeNow();
    auto timer = Timer::scheduled(0.02, false, [&] { fired = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return fired; }, 10.0));
    // Only a lower bound, since a real wait may run late.
    EXPECT_GE(Clock::timeNow() - scheduledAt, 0.02);
    RunLoop::main().reset();
}
