#include "platform/net/Reachability.h"

#include "platform/base/Clock.h"
#include "platform/net/RouteWatcher.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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

TEST(Reachability, TheSystemNotifierWaitsForTheKernelWithoutATimer)
{
    auto reachability = Reachability::forInternetConnection();
    std::size_t timers = RunLoop::main().timerCount();
    reachability->startNotifier([](Reachability&) {});
    if (!reachability->watchesRouteChanges()) {
        EXPECT_EQ(RunLoop::main().timerCount(), timers + 1);
        reachability->stopNotifier();
        GTEST_SKIP() << "route sockets are refused here: the notifier polls";
    }
    EXPECT_EQ(RunLoop::main().timerCount(), timers);
    EXPECT_EQ(Thread::running(RouteWatcher::threadName), 1);
    reachability->stopNotifier();
    EXPECT_FALSE(reachability->watchesRouteChanges());
    EXPECT_EQ(Thread::running(RouteWatcher::threadName), 0);

    // Going away with the notifier on joins the thread too.
    reachability->startNotifier([](Reachability&) {});
    reachability.reset();
    EXPECT_EQ(Thread::running(RouteWatcher::threadName), 0);
    RunLoop::main().runUntilIdle();
    RunLoop::main().reset();
}

TEST(Reachability, ABurstOfRouteMessagesCallsOnceOnTheMainLoop)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends), 0);
    auto message = [&] { ASSERT_EQ(::send(ends[1], "m", 1, 0), 1); };
    for (int i = 0; i < 3; ++i)
        message();
    int calls = 0;
    bool onMainThread = true;
    RouteWatcher watcher(ends[0], [&] {
        ++calls;
        onMainThread = onMainThread && RunLoop::isMainThread();
    });

    EXPECT_TRUE(RunLoop::main().runUntil([&] { return calls == 1; }, 5));
    // A later message is a change of its own, and comes after the burst's.
    message();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return calls == 2; }, 5));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(onMainThread);

    // A call still waiting on the loop when the watcher stops is dropped.
    message();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (RunLoop::main().pendingPostCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    watcher.stop();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 2);
    ::close(ends[1]);
    RunLoop::main().reset();
}
