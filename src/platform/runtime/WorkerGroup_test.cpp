#include "platform/runtime/WorkerGroup.h"

#include "platform/runtime/DispatchQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace zx;

namespace {

// Long enough that only a stop ends it within a test's run.
constexpr double kForever = 600;

class WorkerGroupTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().reset(); }
    void TearDown() override { RunLoop::main().reset(); }
};

} // namespace

TEST_F(WorkerGroupTest, TheOwnerGoingStopsItsWorkersAndWaitsForThem)
{
    std::atomic<int> sleptThrough { 0 };
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    {
        WorkerGroup group("owned-worker");
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(
                group.start([&sleptThrough, held] { sleptThrough += WorkerGroup::sleepUnlessStopped(kForever); }));
        }
        held.reset();
        EXPECT_EQ(group.running(), 2);
        EXPECT_FALSE(group.waitUntilIdle(0.05)) << "they sleep until told to stop";
    }
    EXPECT_EQ(Thread::running("owned-worker"), 0) << "the threads were joined";
    EXPECT_EQ(sleptThrough.load(), 0);
    EXPECT_TRUE(watch.expired()) << "the work's captures went with the workers";
}

TEST_F(WorkerGroupTest, AStoppedGroupStartsNothingAndOffAGroupNothingStops)
{
    WorkerGroup group("refusing-worker");
    std::atomic<bool> stopSeen { false };
    ASSERT_TRUE(group.start([&] {
        std::stop_callback seen(WorkerGroup::currentStopToken(), [&] { stopSeen = true; });
        WorkerGroup::sleepUnlessStopped(kForever);
    }));
    group.stopAndJoin();
    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(group.stopRequested());
    bool ran = false;
    EXPECT_FALSE(group.start([&] { ran = true; }));
    EXPECT_EQ(group.running(), 0);
    EXPECT_FALSE(ran);

    EXPECT_FALSE(WorkerGroup::currentStopToken().stop_possible()) << "the main thread belongs to no group";
    EXPECT_TRUE(WorkerGroup::sleepUnlessStopped(0.001));
}

// A worker may let go of the last reference to its group's owner: the group
// then cannot wait for that worker, which is joined by the next start.
TEST_F(WorkerGroupTest, AGroupLetGoOnItsOwnWorkerIsJoinedLater)
{
    struct Owner {
        WorkerGroup group { "self-owned" };
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    std::atomic<bool> release { false };
    ASSERT_TRUE(owner->group.start([&release, owner]() mutable {
        while (!release)
            WorkerGroup::sleepUnlessStopped(0.001);
        owner.reset();
    }));
    owner.reset();
    release = true;
    ASSERT_TRUE(RunLoop::main().runUntil([] { return Thread::running("self-owned") == 0; }, 10));
    EXPECT_TRUE(watch.expired());

    WorkerGroup next("next-worker");
    EXPECT_TRUE(next.start([] {}));
    EXPECT_TRUE(next.waitUntilIdle(10));
}

// The end of a program: every group of the process stops, the shared queues'
// threads among them, and a worker waiting for the main thread is let go,
// before the static objects are destroyed. Run in a process of its own: the
// shared queues do not start again.
TEST_F(WorkerGroupTest, TheProgramsEndStopsEveryGroupAndReleasesWorkersWaitingForTheMainThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static WorkerGroup& forLife = *std::make_unique<WorkerGroup>("for-life").release();
            std::atomic<int> started { 0 };
            std::optional<bool> ranOnMain;
            forLife.start([&] {
                ++started;
                ranOnMain = RunLoop::main().runSync([] {});
            });
            forLife.start([&] {
                ++started;
                WorkerGroup::sleepUnlessStopped(kForever);
            });
            DispatchQueue::global().async([&] {
                ++started;
                Thread::sleep(kForever);
            });
            while (started < 3 || RunLoop::main().pendingPostCount() == 0)
                WorkerGroup::sleepUnlessStopped(0.001);
            bool ended = WorkerGroup::stopAll(30);
            DispatchQueue::global().async([] { std::abort(); });
            bool noThreadStarted = Thread::running("global.default") == 0;
            std::exit(ended && ranOnMain == false && noThreadStarted && forLife.running() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
