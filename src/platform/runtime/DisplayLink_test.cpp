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
    std::vector<double> frames;
    auto link = DisplayLink::create([&](double timestamp) { frames.push_back(timestamp); });
    RunLoop::main().advanceAndRun(0.5);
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

    link->setPreferredFramesPerSecond(10);
    link->setPaused(false);
    RunLoop::main().advanceAndRun(1.0);
    EXPECT_EQ(frames, 10);

    link->invalidate();
    RunLoop::main().advanceAndRun(1.0);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);

    auto dropped = DisplayLink::create([&](double) { ++frames; });
    dropped.reset();
    RunLoop::main().advanceAndRun(1.0);
    EXPECT_EQ(frames, 10) << "a link nobody holds stops";
}

TEST(RunLoopSystemClock, WaitsForTheNextDueTimer)
{
    RunLoop::main().reset();
    bool fired = false;
    double scheduledAt = Clock::timeNow();
    auto timer = Timer::scheduled(0.02, false, [&] { fired = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return fired; }, 10.0));
    EXPECT_GE(Clock::timeNow() - scheduledAt, 0.02);
    RunLoop::main().reset();
}
