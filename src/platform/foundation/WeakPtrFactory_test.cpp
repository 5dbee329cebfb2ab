// An owner's weak handles and guarded callbacks: they reach the owner while
// it lives and has not invalidated them, and nothing afterwards.
#include "platform/foundation/WeakPtrFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace zx {
namespace {

    struct Owner {
        Owner() = default;
        // A copy is another owner, with handles of its own.
        Owner(const Owner& other)
            : log(other.log)
        { }

        std::string* log { nullptr };
        // Declared last, so it is destroyed first and its handles expire while the other fields
        // still exist. The initializer also runs in the copy constructor, where it binds the
        // factory to the copy.
        WeakPtrFactory<Owner> weak { this };

        std::function<void(int)> callback()
        {
            return weak.guard([this](int value) { *log += std::to_string(value); });
        }
    };

    TEST(WeakPtrFactoryTest, GuardedCallbacksStopWithTheirOwner)
    {
        std::string log;
        auto owner = std::make_unique<Owner>();
        owner->log = &log;
        auto first = owner->callback();
        first(1);
        // The callback made before this call stays silent for good, although the owner lives on.
        owner->weak.invalidate();
        first(2);
        auto second = owner->callback();
        second(3);
        auto handle = owner->weak.weak();
        EXPECT_FALSE(handle.expired());
        owner.reset();
        second(4);
        EXPECT_TRUE(handle.expired());
        // 2 was dropped by invalidate() and 4 by the owner's destruction.
        EXPECT_EQ(log, "13");
    }

    TEST(WeakPtrFactoryTest, ACopiedOwnerDoesNotKeepTheOriginalsCallbacks)
    {
        std::string log;
        auto owner = std::make_unique<Owner>();
        owner->log = &log;
        auto callback = owner->callback();
        // The factory cannot be copied, so this relies on the Owner's own copy constructor, which
        // takes over the log pointer only.
        Owner copy = *owner;
        owner.reset();
        callback(1);
        EXPECT_EQ(log, "");
        EXPECT_EQ(copy.weak.weak().get(), &copy);
    }

    TEST(WeakPtrFactoryTest, AHandleAnswersItsOwnerUntilItGoesAndIsAskedFromAnyThread)
    {
        auto owner = std::make_unique<Owner>();
        WeakPtr<Owner> handle = owner->weak.weak();
        // A handle that no factory gave out behaves like one whose owner has gone.
        WeakPtr<Owner> none;
        EXPECT_EQ(handle.get(), owner.get());
        EXPECT_TRUE(static_cast<bool>(handle));
        EXPECT_EQ(none.get(), nullptr);
        EXPECT_TRUE(none.expired());
        // Starts as the opposite of the expected answer, so the check proves that the thread
        // stored its result.
        bool expiredElsewhere = true;
        std::thread([&] { expiredElsewhere = handle.expired(); }).join();
        EXPECT_FALSE(expiredElsewhere);
        owner.reset();
        // Only expired() is asked on the other thread; get() stays on the thread that owns the
        // object. join() ends the thread before the result is read.
        std::thread([&] { expiredElsewhere = handle.expired(); }).join();
        EXPECT_TRUE(expiredElsewhere);
        EXPECT_EQ(handle.get(), nullptr);
        EXPECT_FALSE(static_cast<bool>(handle));
    }

} // namespace
} // namespace zx
