// The page reloader: reloads one after another in the order asked for, each
// copying on the main thread as it starts; hand-overs, statuses and
// completions on the main thread; forked work waited for; a page that goes
// reached no more; and the same reload run on the calling thread.
#include "feeds/PageReloader.h"

#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Job = PageReloader::Job;
using Status = PageReloader::Status;
using Reload = PageReloader::Reload<int, int>;

class PageReloaderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        settle();
        zx::RunLoop::main().reset();
    }

    bool settle()
    {
        bool done = zx::RunLoop::main().runUntil([&] { return !m_reloader || !m_reloader->isBusy(); }, 10);
        zx::RunLoop::main().runUntilIdle();
        return done;
    }

    // What reached the page, in order; main thread only.
    std::vector<std::string> m_page;
    std::unique_ptr<PageReloader> m_reloader { std::make_unique<PageReloader>(
        "test reload", [this](const PageReloader::Report& report) {
            EXPECT_TRUE(zx::RunLoop::isMainThread());
            m_page.push_back(
                "status " + std::to_string(static_cast<int>(report.status)) + " " + report.text.value_or(""));
        }) };
};

TEST_F(PageReloaderTest, ReloadsRunOneAtATimeInOrderEachCopyingWhatThePageHasAsItStarts)
{
    int field = 0;
    std::atomic<int> running { 0 };
    for (int i = 0; i < 3; ++i) {
        m_reloader->submit(Reload { [&] {
                                       EXPECT_TRUE(zx::RunLoop::isMainThread());
                                       return field;
                                   },
            [&](const int& copy, const Job& job) {
                EXPECT_FALSE(zx::RunLoop::isMainThread());
                EXPECT_EQ(++running, 1) << "one reload at a time";
                job.report(Status::Loading, "copy " + std::to_string(copy));
                job.onMain([&] { field = copy + 1; });
                --running;
                return copy * 10;
            },
            [&](const int& result) {
                EXPECT_TRUE(zx::RunLoop::isMainThread());
                m_page.push_back("done " + std::to_string(result));
            } });
    }
    // Changed after asking but before the first reload starts: the copy has it.
    field = 10;
    EXPECT_TRUE(m_reloader->isBusy());
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_page,
        (std::vector<std::string> {
            "status 2 copy 10", "done 100", "status 2 copy 11", "done 110", "status 2 copy 12", "done 120" }));
}

TEST_F(PageReloaderTest, AReloadEndsWithTheWorkItForkedAndOnlyThenTheNextStarts)
{
    std::atomic<int> forksEnded { 0 };
    auto nothing = [] { return 0; };
    m_reloader->submit(Reload { nothing,
        [&](const int&, const Job& job) {
            for (int layer : { 1, 2, 4 }) {
                job.fork([&, layer](const Job& fork) {
                    fork.report(Status::Completed, std::nullopt, layer);
                    ++forksEnded;
                });
            }
            return 0;
        },
        [&](const int&) { m_page.push_back("done after " + std::to_string(forksEnded.load())); } });
    m_reloader->submit(Reload { nothing, [&](const int&, const Job&) { return forksEnded.load(); },
        [&](const int& seen) { m_page.push_back("next saw " + std::to_string(seen)); } });
    ASSERT_TRUE(settle());
    ASSERT_EQ(m_page.size(), 5u);
    EXPECT_EQ(m_page[0], "status 3 ");
    EXPECT_EQ(m_page[3], "done after 3");
    EXPECT_EQ(m_page[4], "next saw 3");
}

TEST_F(PageReloaderTest, APageThatGoesDropsItsWaitingReloadsAndHearsNothingMoreFromTheRunningOne)
{
    std::atomic<bool> started { false };
    // Held while the first reload waits for its answer.
    std::mutex network;
    std::unique_lock answer(network);
    std::atomic<bool> ended { false };
    std::atomic<bool> handedOver { true };
    std::atomic<bool> secondRan { false };
    auto nothing = [] { return 0; };
    m_reloader->submit(Reload { nothing,
        [&](const int&, const Job& job) {
            started = true;
            std::lock_guard waited(network);
            EXPECT_TRUE(job.cancelled());
            handedOver = job.onMain([&] { m_page.push_back("late hand-over"); });
            job.report(Status::Completed);
            job.fork([&](const Job&) { m_page.push_back("forked after the page went"); });
            ended = true;
            return 1;
        },
        [&](const int&) { m_page.push_back("done"); } });
    m_reloader->submit(Reload { nothing,
        [&](const int&, const Job&) {
            secondRan = true;
            return 2;
        },
        [&](const int&) { m_page.push_back("second done"); } });
    // The copy runs on the main thread as the reload starts: the loop turns meanwhile.
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return started.load(); }, 10));
    // The page goes while its first reload waits for the network.
    m_reloader.reset();
    answer.unlock();
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return ended.load(); }, 10));
    zx::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(handedOver);
    EXPECT_FALSE(secondRan);
    EXPECT_TRUE(m_page.empty()) << m_page.front();
}

TEST_F(PageReloaderTest, AReloadRunHereHandsEverythingOverBeforeItAnswers)
{
    int result = m_reloader->runHere(Reload { [] { return 7; },
        [&](const int& copy, const Job& job) {
            job.report(Status::Downloading);
            return copy + 1;
        },
        [&](const int& answer) { m_page.push_back("done " + std::to_string(answer)); } });
    EXPECT_EQ(result, 8);
    EXPECT_EQ(m_page, (std::vector<std::string> { "status 1 ", "done 8" }));
    EXPECT_FALSE(m_reloader->isBusy());

    // Forked work hands over to the main thread, so the main thread does not
    // wait for it: the completion follows it.
    m_page.clear();
    m_reloader->runHere(Reload { [] { return 0; },
        [&](const int&, const Job& job) {
            job.fork([](const Job& fork) { fork.report(Status::Completed, std::nullopt, 4); });
            return 0;
        },
        [&](const int&) { m_page.push_back("done"); } });
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_page, (std::vector<std::string> { "status 3 ", "done" }));
}

} // namespace
