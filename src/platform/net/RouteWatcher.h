#pragma once

#include "platform/runtime/WaitingThread.h"

#include <functional>
#include <memory>

namespace zx {

// Tells the main run loop when the kernel changes a network interface, an
// address or a route, so that nobody has to poll for it. A thread of the
// watcher's own waits on the kernel's route socket; each burst of messages is
// read whole and calls the handler once on the main loop, and while a call
// waits there, further messages join it instead of queueing more.
class RouteWatcher {
public:
    using Handler = std::function<void()>;

    // Watches links, IPv4 and IPv6 addresses and routes; nullptr when the
    // route socket cannot be opened (a sandbox may refuse it), errno telling why.
    static std::unique_ptr<RouteWatcher> watchKernel(Handler handler);
    // Watches fd, which it owns from here on: every datagram read from it
    // counts as a change.
    RouteWatcher(int fd, Handler handler);
    ~RouteWatcher(); // stops
    RouteWatcher(const RouteWatcher&) = delete;
    RouteWatcher& operator=(const RouteWatcher&) = delete;

    // Ends and joins the thread. A call already waiting on the main loop is
    // dropped.
    void stop();
    bool isRunning() const { return m_waiting.isRunning(); }

    static constexpr const char* threadName = "route-watcher";

private:
    struct Shared;

    void watch();
    void notify();

    int m_fd { -1 };
    std::shared_ptr<Shared> m_shared;
    WaitingThread m_waiting;
};

} // namespace zx
