#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace zx {
namespace {

    TEST(NotificationCenterTest, CallsMatchingObserversInRegistrationOrder)
    {
        NotificationCenter center;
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
        EXPECT_EQ(calls, (std::vector<std::string> { "any:light", "all:Color scheme has been changed" }));
    }

    TEST(NotificationCenterTest, ObserversAddedOrRemovedDuringAPost)
    {
        NotificationCenter center;
        std::vector<int> calls;
        ObserverToken second = 0, third = 0;
        ObserverToken first = center.addObserver("tick", nullptr, [&](const Notification&) {
            calls.push_back(1);
            center.removeObserver(second);
            center.addObserver("tick", nullptr, [&](const Notification&) { calls.push_back(4); });
        });
        second = center.addObserver("tick", nullptr, [&](const Notification&) { calls.push_back(2); });
        third = center.addObserver("tick", nullptr, [&](const Notification&) {
            calls.push_back(3);
            center.removeObserver(third); // removing itself while it runs
        });

        center.post("tick");
        EXPECT_EQ(calls, (std::vector<int> { 1, 3 }));
        calls.clear();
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
        NotificationCenter::defaultCenter().removeObserver(token);
        NotificationCenter::defaultCenter().post("com.tessaly.quorvadial.updateclockface");
        EXPECT_EQ(calls, 1);
    }

} // namespace
} // namespace zx
