// Tasks that belong to one owner: its end stops them through their token and
// waits for them, a stopped group takes no more work, and their replies reach
// the main thread only while the owner that asked lives.
#include "platform/runtime/TaskGroup.h"

#include "platform/runtime/DispatchQueue.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"

#include "platform/foundation/WeakPtrFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

using namespace zx;

namespace {

// Long enough that only a stop ends a wait within a test's run.
constexpr double kLongerThanAnyTest = 600;

// The main loop is shared by the whole process, so it is reset on both sides of a test to keep
// queued replies from crossing over.
class TaskGroupTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().reset(); }
    void TearDown() override { RunLoop::main().reset(); }
};

// Waits for the calling task's stop; answers whether it came.
bool waitForTaskStop()
{
    // The lock is local because nothing is shared: no one notifies the condition and its predicate
    // stays false, so the wait ends by the token or after the 600 seconds.
    std::mutex lock;
    std::condition_variable_any never;
    std::unique_lock guard(lock);
    never.wait_for(guard, taskStopToken(), std::chrono::duration<double>(kLongerThanAnyTest), [] { return false; });
    return taskStopToken().stop_requested();
}

// The least an object needs to stand as the owner of a reply: a source of weak pointers that
// expire with it.
struct TaskOwner {
    WeakPtrFactory<TaskOwner> weakFactory { this };
};

} // namespace

TEST_F(TaskGroupTest, TheOwnerGoingStopsItsTasksThroughTheirTokenAndWaitsForThem)
{
    std::atomic<int> stopped { 0 };
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    {
        TaskGroup group("owned-task");
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(group.post([&stopped, held] { stopped += waitForTaskStop(); }));
        // Drops the test's own reference, so the tasks' copies are what keeps the value alive and
        // the weak pointer can show their end.
        held.reset();
        EXPECT_EQ(group.running(), 2);
        EXPECT_FALSE(group.waitUntilIdle(0.05)) << "they wait until told to stop";
    }
    // Read after the group's destructor has waited for the tasks. Each adds 1 if its stop arrived,
    // so 2 means that neither ran into the time limit.
    EXPECT_EQ(stopped.load(), 2);
    EXPECT_EQ(Thread::running("owned-task"), 0) << "their threads were joined";
    EXPECT_TRUE(watch.expired()) << "what the tasks captured went with them";
}

TEST_F(TaskGroupTest, AStoppedGroupTakesNoWorkAndPostedTasksDoNotStart)
{
    TaskGroup group("refusing-task");
    std::atomic<bool> stopSeen { false };
    ASSERT_TRUE(group.post([&] { stopSeen = waitForTaskStop(); }));
    // The stop may come before the task reaches its wait. The token keeps the request, so the wait
    // then returns at once and still reports it.
    group.stopAndWait();
    EXPECT_TRUE(stopSeen);
    EXPECT_EQ(group.running(), 0);

    bool ran = false;
    EXPECT_FALSE(group.post([&] { ran = true; }));
    // The owner stays alive here, so a missing reply is due to the refused task and not to an
    // expired weak pointer.
    TaskOwner screen;
    postTaskAndReply(
        screen.weakFactory.weak(), [&] { ran = true; }, [&] { ran = true; }, group);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(ran);
}

TEST_F(TaskGroupTest, AGroupsResultReachesTheMainThreadOnlyWhileItsOwnerLives)
{
    const struct {
        const char* name;
        bool ownerStays;
    } cases[] = { { "owner stays", true }, { "owner goes", false } };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TaskGroup group("replying-task");
        auto screen = std::make_unique<TaskOwner>();
        // Starts as true, so a false later proves that the task ran and ran elsewhere. The empty
        // optional below likewise tells a reply that never came from one on the wrong thread.
        std::atomic<bool> taskOnMain { true };
        std::optional<bool> replyOnMain;
        postTaskAndReplyWithResult(
            screen->weakFactory.weak(),
            [&] {
                taskOnMain = RunLoop::isMainThread();
                return 42;
            },
            [&](int answer) {
                EXPECT_EQ(answer, 42);
                replyOnMain = RunLoop::isMainThread();
            },
            group);
        // The task ends without the main loop being run: it only queued its reply.
        ASSERT_TRUE(group.waitUntilIdle(10));
        EXPECT_FALSE(taskOnMain);
        // The owner goes after the task has ended but before the loop runs the queued reply, so
        // the weak pointer must be checked when the reply runs, not when it is queued.
        if (!each.ownerStays)
            screen.reset();
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(replyOnMain.has_value(), each.ownerStays);
        if (replyOnMain) {
            EXPECT_TRUE(*replyOnMain);
        }
    }
}

TEST_F(TaskGroupTest, OnlyATaskHasATokenThatCanStop)
{
    EXPECT_FALSE(taskStopToken().stop_possible()) << "the main thread is no task";
    auto queue = DispatchQueue::serial("task-token");
    // The promise carries the answer back from the worker, and get() waits for it, so the main
    // loop need not run.
    std::promise<bool> onQueue;
    queue->async([&] { onQueue.set_value(taskStopToken().stop_possible()); });
    EXPECT_TRUE(onQueue.get_future().get()) << "a queue's task stops with the program";
    TaskGroup group("token-task");
    std::promise<bool> inGroup;
    // Asks for both halves: the token can be stopped, and no one has done so yet.
    group.post([&] { inGroup.set_value(taskStopToken().stop_possible() && !taskStopToken().stop_requested()); });
    EXPECT_TRUE(inGroup.get_future().get());
}
