#pragma once

// For tests: runs the main loop until what a test waits for has come, by a
// deadline in seconds (never by a count of turns, whose length depends on the
// machine), and says what was missing when it has not.

#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace zx::testing {

// Time enough for what a screen test waits for (downloads from the sample
// service, worker threads, timers) on a loaded two-core machine.
inline constexpr double kLoadedMachineSeconds = 60;

struct MainLoopWait {
    double seconds { kLoadedMachineSeconds };
    // Runs after each stretch of the loop: a render, an animation tick.
    std::function<void()> between {};
    // Tells of the state reached when the time is up: the requests made and
    // answered, the counters the condition reads.
    std::function<std::string()> explain {};
    // The longest stretch of the loop between two looks at the condition.
    double step { 0.1 };
};

// Runs the main loop until `done` answers true (success) or the wait's
// seconds pass (failure: what was waited for, for how long, and the wait's
// explanation).
inline ::testing::AssertionResult runMainLoopUntil(
    const std::string& what, const std::function<bool()>& done, const MainLoopWait& wait = {})
{
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto deadline = start + std::chrono::duration<double>(wait.seconds);
    while (!done()) {
        double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) {
            char waited[48];
            std::snprintf(waited, sizeof waited, "%.1f", std::chrono::duration<double>(Clock::now() - start).count());
            auto failure = ::testing::AssertionFailure() << "still missing after " << waited << " s: " << what;
            if (wait.explain)
                failure << "\n" << wait.explain();
            return failure;
        }
        RunLoop::main().runUntil(done, std::min(left, wait.step));
        if (wait.between)
            wait.between();
    }
    return ::testing::AssertionSuccess();
}

} // namespace zx::testing
