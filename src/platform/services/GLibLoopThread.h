#pragma once

#include "platform/base/GLibHandles.h"

#include <functional>
#include <thread>

namespace zx {

// A GLib main loop on a thread of its own, with a context of its own: D-Bus
// objects exported and signals subscribed in `setUp` deliver their calls on
// that thread, never on the program's run loop. start() returns once setUp
// has run; `tearDown` runs on the thread after the loop has ended. stop()
// (or the destructor) ends the loop and waits for the thread.
class GLibLoopThread {
public:
    GLibLoopThread() = default;
    ~GLibLoopThread() { stop(); }
    GLibLoopThread(const GLibLoopThread&) = delete;
    GLibLoopThread& operator=(const GLibLoopThread&) = delete;

    void start(std::function<void()> setUp, std::function<void()> tearDown);
    void stop();

private:
    GMainContextRef m_context;
    GMainLoopRef m_loop;
    std::thread m_thread;
};

} // namespace zx
