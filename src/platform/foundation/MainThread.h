#pragma once

#include <functional>

namespace zx {

// The one main thread. Views, layers, timers of the main run loop and the
// registrations of notification observers are used on it alone; work leaves
// it through a dispatch queue and comes back through the main run loop.
//
// The main thread is the process's initial thread until another thread takes
// the role (a test or a program that pumps the main run loop elsewhere).
// Misuse is checked in debug builds and in every build run with ZX_TEST set
// in the environment (the test runs); a misuse reports what was touched and
// stops the program, unless a test installed its own handler.
class MainThread {
public:
    using ViolationHandler = std::function<void(const char* what)>;

    static bool isCurrent();
    // Makes the calling thread the main thread.
    static void adoptCurrentThread();
    // Gives the role back to the process's initial thread.
    static void resetToInitialThread();

    // Decided once per process, by the build and ZX_TEST.
    static bool checksEnabled();
    // Replaces what a misuse does; an empty handler restores the default.
    // Answers the handler that was installed before.
    static ViolationHandler setViolationHandler(ViolationHandler handler);

    // Reports a misuse when checks are on and the caller is not on the main
    // thread. what names the object and operation ("View::addSubview").
    static void check(const char* what)
    {
        if (checksEnabled() && !isCurrent())
            reportViolation(what);
    }

private:
    static void reportViolation(const char* what);
};

} // namespace zx
