#pragma once

// For tests whose pages reload on their workers: the step a test takes before
// it changes what those workers read, the environment above all (a worker
// opening the transfer library reads it with getenv, unlocked, so a setenv or
// unsetenv beside it is a data race).

#include "feeds/PageReloader.h"

#include "platform/runtime/RunLoop.h"

#include <chrono>
#include <gtest/gtest.h>

// Pumps the main loop until no page's reload runs (their hand-overs need the
// main thread), then runs what they left queued there, their completions
// among them, which hold the pages' last references. A closure run then may
// start another reload: the wait goes on until none runs after the queue is
// empty. Nothing starts a reload's work once the loop is no longer pumped, as
// its copy runs on the main thread first.
inline void waitForPageReloads(double seconds = 10)
{
    auto& loop = zx::RunLoop::main();
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        loop.runUntil([] { return !PageReloader::anyRunning(); }, left > 0 ? left : 0);
        loop.runUntilIdle();
        if (!PageReloader::anyRunning())
            return;
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    ADD_FAILURE() << "a page's reload still ran after " << seconds << " s, when the test went on";
}
