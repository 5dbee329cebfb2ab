/*
 * Exercises NotificationCenter through its public calls: matching, changes to the observers during
 * a post, the shared center, removal against a running delivery and the main-thread check.
 * Handlers record what they saw in locals captured by reference, and the expectations read these
 * records once the posts are over, which works because observers run on the posting thread. Apart
 * from the default-center test, each test builds its own center, so no registration reaches
 * another test. Threads are joined before the locals they use go away.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zx {
namespace {

    TEST(NotificationCenterTest, CallsMatchingObserversInRegistrationOrder)
    {
        NotificationCenter center;
        // Both hold 0, so only their addresses can tell the two senders apart.
        int sender = 0, other = 0;
        std::vector<std::string> calls;
        center.addObserver("Color scheme has been changed", nullptr,
            [&](const Notification& n) { calls.push_back("any:" + n.userInfo.at("scheme").asString()); });
        center.addObserver(
            "Color scheme has been changed", &sender, [&](const Notification&) { calls.push_back("sender"); });
        center.addObserver("", nullptr, [&](const Notification& n) { calls.push_back("all:" + n.name); });
        center.addObserver("other", nullptr, [&](const Notification&) { calls.push_back("other"); });

        center.post("Color scheme has been changed", &sender, { { "scheme", "dark" } });
        EXPECT_EQ(calls, (std::vector<std::string> { "any:dark", "sender", "all:Color scheme has been changed" }));
        calls.clear();
        center.post("Color scheme has been changed", &other, { { "scheme", "light" } });
        // The object is now &other, so the observer bound to &sender drops out while the two
        // registered with nullptr still run.
        EXPECT_EQ(calls, (std::vector<std::string> { "any:light", "all:Color scheme has been changed" }));
    }

    TEST(NotificationCenterTest, ObserversAddedOrRemovedDuringAPost)
    {
        NotificationCenter center;
        std::vector<int> calls;
        ObserverToken second = 0, third = 0;
        ObserverToken first = center.addObserver("tick", nullptr, [&](const Notification&) {
            calls.push_back(1);
            // Captured by reference because second gets its token only after this handler is
            // registered; a copy would still be 0.
            center.removeObserver(second);
            center.addObserver("tick", nullptr, [&](const Notification&) { calls.push_back(4); });
        });
        second = center.addObserver("tick", nullptr, [&](const Notification&) { calls.push_back(2); });
        third = center.addObserver("tick", nullptr, [&](const Notification&) {
            calls.push_back(3);
            center.removeObserver(third); // removing itself while it runs
        });

        center.post("tick");
        // Handler 1 removes 2 before its turn and adds 4 too late for this post, so only 3
        // follows.
        EXPECT_EQ(calls, (std::vector<int> { 1, 3 }));
        calls.clear();
        // Left in place, the first observer would add another handler 4 during the next post.
        center.removeObserver(first);
        center.post("tick");
        EXPECT_EQ(calls, (std::vector<int> { 4 }));
        center.removeObserver(12345); // unknown tokens are ignored
    }

    TEST(NotificationCenterTest, DefaultCenterIsOneObject)
    {
        EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
        int calls = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(
            "com.tessaly.quorvadial.updateclockface", nullptr, [&](const Notification&) { ++calls; });
        NotificationCenter::defaultCenter().post("com.tessaly.quorvadial.updateclockface");
        // The default center outlives this test, while the handler refers to the local calls, so
        // the registration has to end here.
        NotificationCenter::defaultCenter().removeObserver(token);
        NotificationCenter::defaultCenter().post("com.tessaly.quorvadial.updateclockface");
        EXPECT_EQ(calls, 1);
    }

    // An owner removes its observer and goes away while another thread is in
    // the middle of calling it: the removal must wait for that call to end.
    TEST(NotificationCenterTest, RemoveObserverWaitsForADeliveryOnAnotherThread)
    {
        NotificationCenter center;
        std::atomic<bool> entered { false };
        std::atomic<bool> finished { false };
        std::atomic<int> callsAfterRemoval { 0 };
        std::atomic<bool> removed { false };
        ObserverToken token = center.addObserver("tick", nullptr, [&](const Notification&) {
            if (removed)
                ++callsAfterRemoval;
            entered = true;
            // Keeps the handler running long enough for the main thread to reach removeObserver in
            // the middle of the call.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            finished = true;
        });
        std::thread poster([&] { center.post("tick"); });
        // Without this wait the removal could come before the post, and there would be no running
        // call to wait for.
        while (!entered)
            std::this_thread::yield();
        center.removeObserver(token);
        removed = true;
        // Has to be read before the join, since joining the poster would let the handler finish in
        // any case.
        EXPECT_TRUE(finished) << "removeObserver returned while the handler still ran";
        poster.join();
        std::thread again([&] { center.post("tick"); });
        again.join();
        EXPECT_EQ(callsAfterRemoval, 0);
    }

    // Registering observers off the main thread is reported; posting is not.
    TEST(NotificationCenterTest, ObserversAreRegisteredOnTheMainThread)
    {
        if (!MainThread::checksEnabled())
            GTEST_SKIP() << "main-thread checks are off: run with ZX_TEST=1";
        std::vector<std::string> reports;
        // The worker writes to reports, and the test reads it only after the join, so it needs no
        // lock.
        auto previous = MainThread::setViolationHandler([&](const char* what) { reports.push_back(what); });
        NotificationCenter center;
        ObserverToken token = center.addObserver("tick", nullptr, [](const Notification&) {});
        std::thread worker([&] {
            center.post("tick");
            center.removeObserver(token);
        });
        worker.join();
        // The handler refers to the local reports, so the previous one goes back before that
        // vector is destroyed.
        MainThread::setViolationHandler(previous);
        EXPECT_EQ(reports, (std::vector<std::string> { "NotificationCenter::removeObserver" }));
    }

} // namespace
} // namespace zx
