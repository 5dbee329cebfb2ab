/*
 * Checks that callbacks guarded by a WeakOwner stop after revoke(), after the owner's destruction
 * and when only a copy of the owner remains, with a log string that outlives the owner recording
 * which calls got through.
 */
#include "platform/foundation/WeakOwner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zx {
namespace {

    struct Owner {
        WeakOwner weak;
        std::string* log { nullptr };
        std::function<void(int)> callback()
        {
            return weak.guard([this](int value) { *log += std::to_string(value); });
        }
    };

    TEST(WeakOwnerTest, GuardedCallbacksStopWithTheirOwner)
    {
        std::string log;
        auto owner = std::make_unique<Owner>();
        owner->log = &log;
        auto first = owner->callback();
        first(1);
        owner->weak.revoke();
        first(2);
        auto second = owner->callback();
        second(3);
        auto handle = owner->weak.handle();
        EXPECT_TRUE(handle.alive());
        owner.reset();
        second(4);
        EXPECT_FALSE(handle.alive());
        // 1 and 3 arrive; 2 came after revoke() and 4 after the owner was destroyed.
        EXPECT_EQ(log, "13");
    }

    TEST(WeakOwnerTest, ACopiedOwnerDoesNotKeepTheOriginalsCallbacks)
    {
        std::string log;
        auto owner = std::make_unique<Owner>();
        owner->log = &log;
        auto callback = owner->callback();
        // The copy starts with a token of its own. If it shared the original's, the callback would
        // still run and use the destroyed owner.
        Owner copy = *owner;
        owner.reset();
        callback(1);
        EXPECT_EQ(log, "");
        EXPECT_TRUE(copy.weak.handle().alive());
    }

} // namespace
} // namespace zx
