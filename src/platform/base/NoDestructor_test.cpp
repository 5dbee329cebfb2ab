#include "platform/base/NoDestructor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Counted {
    static inline std::atomic<int> built { 0 };
    static inline std::atomic<int> destroyed { 0 };

    explicit Counted(std::string text = {})
        : text(std::move(text))
    {
        ++built;
        // Widens the window in which a second caller could start a second build.
        std::this_thread::yield();
    }
    ~Counted() { ++destroyed; }

    std::string text;
};

Counted& shared()
{
    static zx::NoDestructor<Counted> counted("once");
    return *counted;
}

struct alignas(64) Wide {
    ~Wide() { }
    char bytes[3] {};
};

} // namespace

TEST(NoDestructor, IsBuiltOnceForCallersOnManyThreads)
{
    int builtBefore = Counted::built;
    std::vector<Counted*> seen(8);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &shared(); });
    for (auto& thread : threads)
        thread.join();
    for (Counted* each : seen)
        EXPECT_EQ(each, seen.front());
    EXPECT_EQ(seen.front()->text, "once");
    EXPECT_EQ(Counted::built - builtBefore, 1);
}

TEST(NoDestructor, NeverDestroysWhatItHolds)
{
    int destroyedBefore = Counted::destroyed;
    {
        // A short text: held inside the string, so nothing is left on the heap.
        zx::NoDestructor<Counted> scoped("scoped");
        EXPECT_EQ(scoped->text, "scoped");
    }
    EXPECT_EQ(Counted::destroyed, destroyedBefore);
    static_assert(std::is_trivially_destructible_v<zx::NoDestructor<Counted>>);
}

TEST(NoDestructor, TakesArgumentsAListAndTheHeldTypesAlignment)
{
    // Static, as they are used: what they hold stays reachable.
    static zx::NoDestructor<std::map<std::string, int>> table({ { "a", 1 }, { "b", 2 } });
    EXPECT_EQ(table->at("b"), 2);
    static zx::NoDestructor<std::string> repeated(3, 'x');
    EXPECT_EQ(*repeated, "xxx");
    static zx::NoDestructor<Wide> wide;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
}
