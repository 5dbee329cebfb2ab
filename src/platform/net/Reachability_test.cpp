#include "platform/net/Reachability.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

using namespace zx;

TEST(Reachability, FlagsComeFromTheProbe)
{
    Reachability::Flags state = Reachability::Reachable;
    Reachability reachability([&] { return state; });
    EXPECT_TRUE(reachability.isReachable());
    EXPECT_FALSE(reachability.connectionRequired());
    state = Reachability::ConnectionRequired;
    EXPECT_FALSE(reachability.isReachable());
    EXPECT_TRUE(reachability.connectionRequired());
}

TEST(Reachability, NotifierCallsBackOnTheMainLoopOnlyWhenTheFlagsChange)
{
    ScopedManualClock clock;
    Reachability::Flags state = Reachability::Reachable;
    auto reachability = std::make_shared<Reachability>([&] { return state; });
    std::vector<Reachability::Flags> heard;
    reachability->startNotifier([&](Reachability& r) { heard.push_back(r.lastFlags()); }, 5.0);

    RunLoop::main().advanceAndRun(12);
    EXPECT_TRUE(heard.empty());
    state = 0;
    RunLoop::main().advanceAndRun(5);
    state = Reachability::Reachable;
    RunLoop::main().advanceAndRun(5);
    RunLoop::main().advanceAndRun(5);
    EXPECT_EQ(heard, (std::vector<Reachability::Flags> { 0, Reachability::Reachable }));

    reachability->stopNotifier();
    state = 0;
    RunLoop::main().advanceAndRun(20);
    EXPECT_EQ(heard.size(), 2u);
    RunLoop::main().reset();
}

TEST(Reachability, SystemProbeAnswersAConsistentState)
{
    // The machine's real network is unknown here: only the combination of
    // flags is checked.
    Reachability::Flags flags = Reachability::systemProbe()();
    EXPECT_FALSE((flags & Reachability::Reachable) && (flags & Reachability::ConnectionRequired));
}
