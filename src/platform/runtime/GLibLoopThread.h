#pragma once

#include "platform/base/GLibHandles.h"

#include <functional>
#include <string>
#include <thread>

namespace zx {

// A GLib main loop on a thread of its own, with a context of its own: D-Bus
// objects exported and signals subscribed in `setUp` deliver their calls on
// that thread, never on the program's run loop. start() returns once setUp
// has run; `tearDown` runs on the thread after the loop has ended. stop()
// (or the destructor) ends the loop and waits for the thread. The one way
// the program runs a GLib loop beside its own.
class GLibLoopThread {
public:
    explicit GLibLoopThread(std::string name = "zx-glib-loop")
        : m_name(std::move(name))
    { }
    ~GLibLoopThread() { stop(); }
    GLibLoopThread(const GLibLoopThread&) = delete;
    GLibLoopThread& operator=(const GLibLoopThread&) = delete;

    void start(std::function<void()> setUp, std::function<void()> tearDown);
    // Runs fn on the loop's thread in a later turn of its loop, for work that
    // may block (a D-Bus call) and must not hold up the caller as setUp
    // does. Dropped when the loop ends first. Any thread, once started.
    void invoke(std::function<void()> fn);
    void stop();

private:
    std::string m_name;
    GMainContextRef m_context;
    GMainLoopRef m_loop;
    std::thread m_thread;
};

} // namespace zx
