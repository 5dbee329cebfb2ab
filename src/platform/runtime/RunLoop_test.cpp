/*
 * Drives the process-wide main loop through timers, posted closures, synchronous calls from
 * workers, dispatch queues and named threads. The fixture puts a manual clock at 1000.0 that moves
 * when a test advances it or runs the loop for a span, so fire dates can be compared as exact
 * numbers. Tests that start real threads wait for them by running the loop, by waiting for a queue
 * or by joining, before they read what the threads wrote. As the loop is shared, nothing a test
 * leaves in it may reach the next one.
 */
#include "platform/runtime/DispatchQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"
#include "platform/runtime/Timer.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zx;

namespace {

// gtest builds a new fixture for each test, so the clock starts at 1000.0 each time. Being a
// member, it is in place before SetUp and still there in TearDown, so both resets run under manual
// time.
class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().reset(); }
    void TearDown() override { RunLoop::main().reset(); }

    RunLoop& loop() { return RunLoop::main(); }
    ScopedManualClock m_clock { 1000.0 };
};

} // namespace

TEST_F(RunLoopTest, TimersFireInDateOrderAsTheManualClockSteps)
{
    std::vector<std::string> fired;
    std::vector<double> times;
    // The name is captured by copy because the parameter is gone once the outer lambda returns;
    // the vectors outlive the timers' use of them and go by reference.
    auto record = [&](const char* name) {
        return [&, name] {
            fired.push_back(name);
            times.push_back(Clock::timeNow());
        };
    };
    // Scheduled out of date order, so the order of firing cannot come from the order of
    // scheduling. The two at 2.0 show that equal dates do fall back on it.
    auto late = Timer::scheduled(3.0, false, record("late"));
    auto early = Timer::scheduled(1.0, false, record("early"));
    auto tieFirst = Timer::scheduled(2.0, false, record("tie-first"));
    auto tieSecond = Timer::scheduled(2.0, false, record("tie-second"));

    loop().runUntilIdle();
    EXPECT_TRUE(fired.empty()) << "nothing is due before the clock moves";

    // The window ends at 1002.5 and leaves out "late", due at 1003.0. The recorded times show the
    // clock stopping at each due date on the way instead of jumping to the end first.
    loop().advanceAndRun(2.5);
    EXPECT_EQ(fired, (std::vector<std::string> { "early", "tie-first", "tie-second" }));
    EXPECT_EQ(times, (std::vector<double> { 1001.0, 1002.0, 1002.0 }));
    EXPECT_DOUBLE_EQ(Clock::timeNow(), 1002.5);
    EXPECT_FALSE(early->isValid()) << "a one-shot timer is spent once it fired";
    EXPECT_TRUE(late->isValid());

    loop().advanceAndRun(10.0);
    EXPECT_EQ(fired.back(), "late");
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_EQ(loop().timerCount(), 0u);
}

TEST_F(RunLoopTest, RepeatingTimerRepeatsUntilInvalidated)
{
    std::vector<double> times;
    // Without the invalidation at the third fire the window up to 1010.0 would hold six fires, the
    // last at 1009.0.
    auto timer = Timer::scheduled(1.5, true, [&](Timer& self) {
        times.push_back(Clock::timeNow());
        if (times.size() == 3)
            self.invalidate();
    });
    loop().advanceAndRun(10.0);
    EXPECT_EQ(times, (std::vector<double> { 1001.5, 1003.0, 1004.5 }));
    EXPECT_FALSE(timer->isValid());
}

// The one stored callback runs on every fire, so what it keeps between fires
// lasts; one that invalidates its own timer lets go of what it holds once it
// has returned.
TEST_F(RunLoopTest, TimerFiresItsOneStoredCallback)
{
    std::vector<int> counts;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    // The count lives in the closure itself: 1, 2, 3 comes out only if the same stored object runs
    // each time, while a fresh copy per fire would give 1, 1, 1. The pointer is moved in, so the
    // closure is its sole owner and the weak pointer tells when the closure is gone.
    auto timer = Timer::scheduled(1.0, true, [&counts, n = 0, held = std::move(held)](Timer& self) mutable {
        counts.push_back(++n);
        if (n == 3) {
            self.invalidate();
            counts.push_back(*held); // still here while the callback runs
        }
    });
    loop().advanceAndRun(10.0);
    EXPECT_EQ(counts, (std::vector<int> { 1, 2, 3, 0 }));
    EXPECT_TRUE(watch.expired()) << "the invalidated timer still holds its callback";
}

TEST_F(RunLoopTest, RepeatingTimerSkipsMissedFiresWhenTheLoopFallsBehind)
{
    int count = 0;
    auto timer = Timer::scheduled(1.0, true, [&] { ++count; });
    // The clock jumps past 1001, 1002 and 1003 before the loop gets a turn. The three due dates
    // merge into one fire, and the next date stays on the timer's original grid: 1004.0, not
    // 1003.5 + 1.
    m_clock.advance(3.5);
    loop().runUntilIdle();
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(timer->fireDate(), 1004.0);
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFires)
{
    int victimFires = 0;
    // Declared before the killer, whose closure refers to it; it is filled in before the loop
    // runs, so the closure never meets the empty pointer.
    std::shared_ptr<Timer> victim;
    // Due at the same moment as the victim and scheduled before it, so both
    // are due in one loop turn when the killer runs.
    auto killer = Timer::scheduled(1.0, false, [&] { victim->invalidate(); });
    victim = Timer::scheduled(1.0, false, [&] { ++victimFires; });
    // Shares the victim's counter, so a fire of either cancelled timer breaks the same
    // expectation.
    auto cancelledEarly = Timer::scheduled(0.5, true, [&] { ++victimFires; });
    cancelledEarly->invalidate();

    m_clock.advance(5.0);
    loop().runUntilIdle();
    EXPECT_EQ(victimFires, 0);
    EXPECT_FALSE(victim->isValid());

    victim->fire();
    victim->setFireDate(Clock::timeNow());
    loop().runUntilIdle();
    EXPECT_EQ(victimFires, 0) << "an invalidated timer can neither be fired nor rescheduled";
}

TEST_F(RunLoopTest, SetFireDateMovesTheNextFire)
{
    std::vector<double> times;
    auto later = Timer::scheduled(10.0, false, [&] { times.push_back(Clock::timeNow()); });
    // Negated times mark the repeating timer's fires, so one list shows both the order and which
    // timer fired.
    auto repeating = Timer::scheduled(5.0, true, [&] { times.push_back(-Clock::timeNow()); });
    later->setFireDate(1002.0);
    repeating->setFireDate(1003.0);
    EXPECT_DOUBLE_EQ(later->fireDate(), 1002.0);

    // The interval counts on from the moved date: 1003, then 1008. The next, 1013, lies beyond the
    // window's end at 1009.
    loop().advanceAndRun(9.0);
    EXPECT_EQ(times, (std::vector<double> { 1002.0, -1003.0, -1008.0 }));

    // Due at 1010 and then moved to 1109, past the window's end at 1059. The repeating timer adds
    // ten fires there, 1013 to 1058 in steps of five.
    later = Timer::scheduled(1.0, false, [&] { times.push_back(0); });
    later->setFireDate(Clock::timeNow() + 100.0);
    loop().advanceAndRun(50.0);
    EXPECT_EQ(times.size(), 3u + 10u) << "moved out of the window, only the repeating timer fired";
}

TEST_F(RunLoopTest, TimerKeepsUserInfoAndFireRunsAtOnce)
{
    int fires = 0;
    // any_cast needs the exact type held and throws on another, which is why the payload is handed
    // over as a std::string and not as a bare literal.
    auto timer = Timer::scheduled(
        60.0, false,
        [&](Timer& self) {
            EXPECT_EQ(std::any_cast<std::string>(self.userInfo()), "payload");
            ++fires;
        },
        std::string("payload"));
    timer->fire();
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->isValid());
    // Goes past the original date, 1060.0, to show that the manual fire used up the one-shot
    // timer.
    loop().advanceAndRun(120.0);
    EXPECT_EQ(fires, 1);
}

TEST_F(RunLoopTest, TimerScheduledInsideACallbackWaitsForTheNextTurn)
{
    int inner = 0;
    // The inner closure is due at once, yet the turn that queued it leaves it alone. Work that
    // keeps rescheduling itself with no delay therefore cannot trap the loop inside one turn.
    auto outer = Timer::scheduled(1.0, false, [&] { loop().postAfter(0.0, [&] { ++inner; }); });
    m_clock.advance(1.0);
    EXPECT_TRUE(loop().runOnce());
    EXPECT_EQ(inner, 0);
    loop().runOnce();
    EXPECT_EQ(inner, 1);
}

TEST_F(RunLoopTest, PostAfterAndFailingClosuresDoNotStopTheLoop)
{
    std::vector<int> order;
    // Posted first but due at 1002.0, so it comes last. The closure that throws sits between two
    // good ones: 1 in the result shows that the loop caught the exception and went on.
    loop().postAfter(2.0, [&] { order.push_back(2); });
    loop().post([&] { order.push_back(0); });
    loop().post([] { throw std::runtime_error("broken closure"); });
    loop().post([&] { order.push_back(1); });
    loop().runFor(3.0);
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
}

TEST_F(RunLoopTest, PostFromManyThreadsRunsEachClosureExactlyOnce)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    // One counter per closure, 8 * 500 = 4000 in all; thread 3's closure 7 has index 1507. A
    // single total could hide one closure lost and another run twice.
    std::vector<std::atomic<int>> runs(kThreads * kPerThread);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                loop().post([&runs, index = t * kPerThread + i] { runs[index]++; });
        });
    }
    // All posts are in before the loop runs, so an idle loop afterwards means that each closure
    // had its turn.
    for (auto& thread : threads)
        thread.join();
    loop().runUntilIdle();
    for (auto& count : runs)
        ASSERT_EQ(count.load(), 1);
}

TEST_F(RunLoopTest, RunSyncReturnsTheValueFromTheMainThread)
{
    EXPECT_TRUE(RunLoop::isMainThread());
    std::optional<std::string> answer;
    bool ranOnMain = false;
    std::atomic<bool> finished { false };
    // The worker blocks in runSync until the main loop serves it, so the loop has to run before
    // the join; joining first would leave each waiting for the other.
    auto worker = Thread::start("sync-worker", [&] {
        EXPECT_FALSE(RunLoop::isMainThread());
        answer = loop().runSync([&] {
            ranOnMain = RunLoop::isMainThread();
            return std::string("from main");
        });
        finished = true;
    });
    ASSERT_TRUE(loop().runUntil([&] { return finished.load(); }, 10.0));
    worker.join();
    EXPECT_EQ(answer, "from main");
    EXPECT_TRUE(ranOnMain);

    // Queuing the request here would make the main thread wait for a loop that it alone can run.
    EXPECT_EQ(loop().runSync([] { return 7; }), 7) << "on the main thread it runs inline";
}

TEST_F(RunLoopTest, RunSyncDoesNotWaitForAStoppedLoop)
{
    // 1 means the worker has begun, 2 that runSync gave up, 3 that the closure ran.
    std::atomic<int> state { 0 };
    bool ran = false;
    std::thread worker([&] {
        state = 1;
        bool completed = loop().runSync([&] { ran = true; });
        state = completed ? 3 : 2;
    });
    // Stopping must wait until the request is queued, or the test would cover a call made after
    // the stop, which is the last case below.
    while (loop().pendingPostCount() == 0)
        std::this_thread::yield();
    loop().stop();
    worker.join();
    EXPECT_EQ(state.load(), 2);
    EXPECT_FALSE(ran);
    loop().runUntilIdle();
    EXPECT_FALSE(ran) << "a released request must not run later";

    loop().stop();
    std::thread late([&] { EXPECT_FALSE(loop().runSync([] { return 1; }).has_value()); });
    late.join();
}

TEST_F(RunLoopTest, RunReturnsWhenStoppedFromAWorker)
{
    // The stop travels as a posted closure, so it takes effect inside run() even if the worker is
    // quicker than the main thread.
    DispatchQueue::global().async([] { RunLoop::main().post([] { RunLoop::main().stop(); }); });
    loop().run();
    EXPECT_TRUE(loop().isStopped());
}

TEST_F(RunLoopTest, QueuesRunWorkOffTheMainThreadAndReportBack)
{
    auto serial = DispatchQueue::serial("test.serial");
    std::vector<int> order;
    std::atomic<int> concurrentDone { 0 };
    for (int i = 0; i < 50; ++i) {
        // The vector needs no lock because a serial queue runs one block at a time; it is read
        // after the queue has gone idle.
        serial->async([&order, i] { order.push_back(i); });
        DispatchQueue::global().async([&] {
            EXPECT_FALSE(RunLoop::isMainThread());
            DispatchQueue::main().async([&] { ++concurrentDone; });
        });
    }
    ASSERT_TRUE(serial->waitUntilIdle(10.0));
    // These replies are counted on the main thread, so the loop itself must run, whereas the
    // serial queue could be waited for without it.
    ASSERT_TRUE(loop().runUntil([&] { return concurrentDone == 50; }, 10.0));
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);

    std::atomic<bool> delayed { false };
    // The delay follows the manual clock: 24 seconds fall short, one more reaches it. The block
    // then runs on the queue's worker, hence the wait before each check.
    serial->asyncAfter(25.0, [&] { delayed = true; });
    loop().advanceAndRun(24.0);
    ASSERT_TRUE(serial->waitUntilIdle(10.0));
    EXPECT_FALSE(delayed);
    loop().advanceAndRun(1.0);
    ASSERT_TRUE(serial->waitUntilIdle(10.0));
    EXPECT_TRUE(delayed);
}

TEST_F(RunLoopTest, AThreadCarriesItsName)
{
    std::string name;
    // The name is cut to its first 15 bytes. The join comes before the read of the string the
    // thread wrote.
    Thread::start("reload-worker-with-long-name", [&] { name = Thread::currentName(); }).join();
    EXPECT_EQ(name, "reload-worker-w");
}

TEST_F(RunLoopTest, AThreadCountsAsRunningUntilItsWorkAndWhatItHeldAreGone)
{
    // Holding the gate keeps both threads from ending, so the count of 2 is steady. It is raised
    // before a thread is created, so it holds even if neither has reached the lock yet.
    std::mutex gate;
    std::unique_lock hold(gate);
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    auto first = Thread::start("counted-worker", [&gate, held = std::move(held)] { std::lock_guard wait(gate); });
    auto second = Thread::start("counted-worker", [&gate] { std::lock_guard wait(gate); });
    EXPECT_EQ(Thread::running("counted-worker"), 2);
    EXPECT_EQ(Thread::running("another-worker"), 0);
    hold.unlock();
    // A thread drops its closure before it lowers the count, so zero already implies that the
    // captures are gone, before the joins.
    ASSERT_TRUE(loop().runUntil([] { return Thread::running("counted-worker") == 0; }, 10.0));
    EXPECT_TRUE(watch.expired()) << "the work's captures go before the thread counts as ended";
    first.join();
    second.join();
}

TEST_F(RunLoopTest, ATimerOfNoNumberOfSecondsIsInvalidAndHoldsUpNoOther)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<std::string> fired;
    // NaN compares false with every number, so a timer holding such a date would upset any
    // ordering by date.
    auto noNumber = Timer::scheduled(nan, false, [&] { fired.push_back("nan"); });
    auto repeatingNoNumber = Timer::scheduled(nan, true, [&] { fired.push_back("nan repeating"); });
    auto never = loop().postAfter(inf, [&] { fired.push_back("inf"); });
    auto soon = Timer::scheduled(1.0, false, [&] { fired.push_back("soon"); });
    auto moved = Timer::scheduled(2.0, false, [&] { fired.push_back("moved"); });
    EXPECT_FALSE(noNumber->isValid());
    EXPECT_FALSE(repeatingNoNumber->isValid());
    EXPECT_FALSE(never->isValid());
    moved->setFireDate(nan);
    moved->setFireDate(-inf);
    EXPECT_DOUBLE_EQ(moved->fireDate(), 1002.0) << "a date that is no number leaves the timer as it was";

    m_clock.advance(3.0);
    loop().runUntilIdle();
    EXPECT_EQ(fired, (std::vector<std::string> { "soon", "moved" }));
}

TEST_F(RunLoopTest, AWaitOfNoNumberOfSecondsIsNoWait)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    int fires = 0;
    auto later = Timer::scheduled(500.0, false, [&] { ++fires; });
    // An infinite advance taken literally would reach the timer at 1500.0; its fire count shows
    // that it did not.
    for (double seconds : { nan, -nan, inf, -inf }) {
        SCOPED_TRACE(seconds);
        loop().advanceAndRun(seconds);
        loop().runFor(seconds);
        EXPECT_DOUBLE_EQ(Clock::timeNow(), 1000.0) << "the manual clock did not move";
    }
    // The condition never holds and no elapsed time ever compares as past NaN, so the call has to
    // return at once by itself.
    EXPECT_FALSE(loop().runUntil([] { return false; }, nan));
    EXPECT_FALSE(loop().runOnce(nan));
    EXPECT_EQ(fires, 0);
    EXPECT_TRUE(later->isValid());
}

TEST_F(RunLoopTest, WorkPostedFromAnotherThreadWakesAHostWaitingElsewhere)
{
    std::atomic<int> wakes { 0 };
    // Atomic because the post below comes from a worker thread.
    loop().setWakeHandler([&] { ++wakes; });
    std::thread worker([&] { loop().post([] {}); });
    worker.join();
    EXPECT_GE(wakes.load(), 1);
    int before = wakes.load();
    // A new timer may be due sooner than the host planned to wake, so scheduling one wakes it too.
    auto timer = loop().postAfter(5, [] {});
    EXPECT_GT(wakes.load(), before);
    // The handler refers to a local counter while the loop outlives the test, so it is taken out
    // before the end.
    loop().setWakeHandler(nullptr);
    before = wakes.load();
    loop().post([] {});
    EXPECT_EQ(wakes.load(), before);
    timer->invalidate();
}
