// Work off the main thread: the task on a worker, its reply on the main
// loop without the worker waiting for it, nothing back for an owner that
// went, and work queued for it not started.
#include "platform/runtime/PostTask.h"

#include "platform/base/Clock.h"
#include "platform/foundation/WeakPtrFactory.h"
#include "platform/runtime/DispatchQueue.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace zx;

namespace {

// Gives each test its own serial queue and an empty main run loop. Tests that need a fixed order
// use the queue, since it runs one task at a time.
class PostTaskTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().reset(); }
    void TearDown() override
    {
        // The queue is settled before the reset; a task ending later would post its reply into a
        // loop already cleared for the next test.
        m_queue->waitUntilIdle(10);
        RunLoop::main().reset();
    }

    std::shared_ptr<DispatchQueue> m_queue { DispatchQueue::serial("post-task-test") };
};

// Stands for a screen that starts work: its replies reach it through its factory.
struct Page {
    int replies { 0 };
    // Declared last, so it is destroyed before the other members.
    WeakPtrFactory<Page> weakFactory { this };
};

} // namespace

TEST_F(PostTaskTest, TheTaskRunsOnAWorkerAndItsResultReachesTheMainThread)
{
    // This pointer keeps the owner alive for the whole test. The task is given only a weak_ptr,
    // and with that expired it would not start.
    auto owner = std::make_shared<int>(0);
    // Both flags begin at the wrong answer, so the checks below can pass only if the task and the
    // reply really ran.
    std::atomic<bool> taskOnMain { true };
    bool replyOnMain = false;
    std::optional<std::string> answer;
    postTaskAndReplyWithResult(
        std::weak_ptr<int>(owner),
        [&] {
            taskOnMain = RunLoop::isMainThread();
            return std::string("fetched");
        },
        [&](std::string result) {
            replyOnMain = RunLoop::isMainThread();
            answer = std::move(result);
        },
        *m_queue);
    // The reply runs inside this call, on the main thread, which is why replyOnMain and answer
    // need no lock.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return answer.has_value(); }, 10));
    EXPECT_FALSE(taskOnMain);
    EXPECT_TRUE(replyOnMain);
    EXPECT_EQ(*answer, "fetched");
}

TEST_F(PostTaskTest, TheWorkerEndsWithoutWaitingForTheMainLoop)
{
    Page page;
    bool replied = false;
    postTaskAndReply(
        page.weakFactory.weak(), [] {}, [&] { replied = true; }, *m_queue);
    // The main loop is not run meanwhile: a worker that waited for it would never end.
    ASSERT_TRUE(m_queue->waitUntilIdle(10));
    EXPECT_FALSE(replied);
    // The worker is done and the reply lies queued; it runs only with the next turn of the main
    // loop.
    EXPECT_EQ(RunLoop::main().pendingPostCount(), 1u);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(replied);
}

TEST_F(PostTaskTest, AnOwnerThatGoesHearsNothingAndItsQueuedWorkDoesNotStart)
{
    // Either kind of handle: a shared owner's weak_ptr, or a factory's WeakPtr.
    struct Owners {
        std::shared_ptr<int> shared { std::make_shared<int>(0) };
        std::unique_ptr<Page> page { std::make_unique<Page>() };
    };
    using Start = std::function<void(Owners&, std::function<void()>, std::function<void()>, DispatchQueue&)>;
    const std::pair<const char*, Start> kinds[] = {
        { "weak_ptr",
            [](Owners& owners, auto task, auto reply, DispatchQueue& queue) {
                postTaskAndReply(std::weak_ptr<int>(owners.shared), task, reply, queue);
            } },
        { "WeakPtr",
            [](Owners& owners, auto task, auto reply, DispatchQueue& queue) {
                postTaskAndReply(owners.page->weakFactory.weak(), task, reply, queue);
            } },
    };
    for (const auto& [kind, start] : kinds) {
        SCOPED_TRACE(kind);
        Owners owners;
        std::promise<void> release;
        // A shared future can be copied, which the task needs because it is stored in a
        // std::function. The promise in "started" is held by a shared_ptr for the same reason.
        auto held = release.get_future().share();
        auto started = std::make_shared<std::promise<void>>();
        auto running = started->get_future();
        std::atomic<bool> firstRan { false };
        std::atomic<bool> secondRan { false };
        bool replied = false;
        // The first task holds the worker, so the second is still queued when the owner goes.
        start(
            owners,
            [&firstRan, held, started] {
                started->set_value();
                held.wait();
                firstRan = true;
            },
            [&] { replied = true; }, *m_queue);
        start(
            owners, [&] { secondRan = true; }, [&] { replied = true; }, *m_queue);
        // Without this wait the owner could go before the first task began; that task would then
        // not start either, and firstRan would stay false.
        running.wait();
        // Both owners go, whichever kind is under test. The first task has passed its check by
        // now, while the second has yet to make it.
        owners.shared.reset();
        owners.page.reset();
        release.set_value();
        ASSERT_TRUE(m_queue->waitUntilIdle(10));
        // Gives the first task's reply its turn, so that it is dropped by its own check on the
        // main thread and not merely left unrun.
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(firstRan) << "work already started runs to its end";
        EXPECT_FALSE(secondRan);
        EXPECT_FALSE(replied);
    }
}

TEST_F(PostTaskTest, ManyTasksOnTheSharedWorkersEachReplyOnceOnTheMainThread)
{
    constexpr int kTasks = 200;
    Page page;
    auto weak = page.weakFactory.weak();
    int sum = 0;
    int offMain = 0;
    for (int i = 1; i <= kTasks; ++i) {
        // The result is move-only, which shows that it is moved into the reply and not copied on
        // the way.
        postTaskAndReplyWithResult(
            weak, [i] { return std::make_unique<int>(i); },
            [&, weak](std::unique_ptr<int> value) {
                offMain += !RunLoop::isMainThread();
                sum += *value;
                // get() cannot be null here, since a reply runs only after its owner was found
                // alive on this same thread.
                weak.get()->replies++;
            });
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.replies == kTasks; }, 10));
    // Runs whatever is still queued, so a reply delivered twice would show in the counts.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(page.replies, kTasks);
    // For 200 tasks the sum is 200 * 201 / 2 = 20100. Together with the count of replies it shows
    // that no value was lost or repeated.
    EXPECT_EQ(sum, kTasks * (kTasks + 1) / 2);
    EXPECT_EQ(offMain, 0);
}

TEST_F(PostTaskTest, AnInvalidatedFactoryDropsEarlierRepliesButServesLaterOnes)
{
    Page page;
    std::vector<std::string> heard;
    postReply(page.weakFactory.weak(), [&] { heard.push_back("before"); });
    // Ends the handles given out so far while the page itself lives on. The handle taken on the
    // next line is new and still valid.
    page.weakFactory.invalidate();
    postReply(page.weakFactory.weak(), [&] { heard.push_back("after"); });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(heard, std::vector<std::string> { "after" });
}

TEST_F(PostTaskTest, ASequenceRunsItsTasksOneAtATimeInOrderOffTheMainThread)
{
    constexpr int kTasks = 50;
    Page page;
    TaskSequence sequence("post-task-seq");
    // Guards the two containers even though the sequence should never overlap its tasks, so that a
    // failure shows in "overlapped" and not as a data race.
    std::mutex lock;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::atomic<int> inside { 0 };
    std::atomic<bool> overlapped { false };
    for (int i = 0; i < kTasks; ++i) {
        postTaskAndReply(
            page.weakFactory.weak(),
            [&, i] {
                // The counter is raised on entry and lowered on exit; a value of 2 means that
                // another task was inside at the same moment.
                if (++inside > 1)
                    overlapped = true;
                {
                    std::lock_guard guard(lock);
                    order.push_back(i);
                    threads.insert(std::this_thread::get_id());
                }
                --inside;
            },
            [&page] { page.replies++; }, sequence);
    }
    ASSERT_TRUE(sequence.waitUntilIdle(10));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return page.replies == kTasks; }, 10));
    EXPECT_FALSE(overlapped);
    std::vector<int> expected(kTasks);
    for (int i = 0; i < kTasks; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    // Asserted, not just expected, because the next line reads the first element. One id for 50
    // tasks means that a single thread ran them all.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(PostTaskTest, BackgroundWorkRunsOffTheMainThreadAndTheSharedWorkersSettle)
{
    std::atomic<bool> ran { false };
    std::atomic<bool> onMain { true };
    postTask(
        kUnowned,
        [&] {
            onMain = RunLoop::isMainThread();
            ran = true;
        },
        kBackground);
    // No reply is posted, so the main loop is not needed: waiting for both shared queues is enough
    // for the flags to be set.
    ASSERT_TRUE(waitUntilSharedWorkersIdle(10));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(onMain);
}

TEST_F(PostTaskTest, ADelayedReplyWaitsForTheClockAndNotForAnOwnerThatWent)
{
    ScopedManualClock clock(1000.0);
    Page page;
    auto gone = std::make_unique<Page>();
    std::vector<std::string> heard;
    // Posted at 1000 and due at 1002: the first step reaches 1001, where nothing is heard, and the
    // second 1002.5.
    postReplyAfter(page.weakFactory.weak(), 2.0, [&] { heard.push_back("kept"); });
    postReplyAfter(gone->weakFactory.weak(), 2.0, [&] { heard.push_back("gone"); });
    // The delayed entry stays with the run loop, but its check finds the owner gone when the time
    // comes.
    gone.reset();
    RunLoop::main().advanceAndRun(1.0);
    EXPECT_TRUE(heard.empty());
    RunLoop::main().advanceAndRun(1.5);
    EXPECT_EQ(heard, std::vector<std::string> { "kept" });
}
