/*
 * Keeps which thread has the main role and what happens when something is used off it. The role is
 * one atomic id, so isCurrent takes no lock; the handler has a mutex, as a misuse may be reported
 * from another thread. Without a handler, a report prints the name and aborts.
 */
#include "platform/foundation/MainThread.h"

#include "platform/foundation/ThreadId.h"

#include "platform/base/NoDestructor.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace zx {

namespace {

    // 0: the process's initial thread (whose thread id is the process id).
    std::atomic<pid_t> s_mainThread { 0 };

    bool checksWantedByBuild()
    {
#ifndef NDEBUG
        return true;
#else
        // Unset, empty and "0" leave the checks off; other values, such as "1", turn them on.
        const char* test = std::getenv("ZX_TEST");
        return test && *test && std::string_view(test) != "0";
#endif
    }

    std::mutex& handlerLock()
    {
        static std::mutex lock;
        return lock;
    }

    MainThread::ViolationHandler& handler()
    {
        static NoDestructor<MainThread::ViolationHandler> current;
        return *current;
    }

} // namespace

bool MainThread::isCurrent()
{
    pid_t main = s_mainThread.load(std::memory_order_relaxed);
    pid_t self = ThreadId::current().value();
    return main == 0 ? self == ThreadId::initial().value() : self == main;
}

void MainThread::adoptCurrentThread()
{
    s_mainThread.store(ThreadId::current().value());
}

void MainThread::resetToInitialThread()
{
    s_mainThread.store(0);
}

bool MainThread::checksEnabled()
{
    static const bool enabled = checksWantedByBuild();
    return enabled;
}

MainThread::ViolationHandler MainThread::setViolationHandler(ViolationHandler replacement)
{
    std::lock_guard lock(handlerLock());
    auto previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

void MainThread::reportViolation(const char* what)
{
    ViolationHandler current;
    {
        std::lock_guard lock(handlerLock());
        // The handler is copied and called after the lock is released, so it may itself call
        // setViolationHandler without a deadlock.
        current = handler();
    }
    if (current) {
        current(what);
        return;
    }
    std::fprintf(stderr, "main-thread check: %s used off the main thread\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace zx
