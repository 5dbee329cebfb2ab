#include "platform/net/RouteWatcher.h"

#include "platform/base/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zx {

// What the thread and the calls it posts share; it outlives the watcher while
// a call waits on the main loop.
struct RouteWatcher::Shared {
    Handler handler;
    std::atomic<bool> pending { false };
    std::atomic<bool> stopped { false };
};

std::unique_ptr<RouteWatcher> RouteWatcher::watchKernel(Handler handler)
{
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return nullptr;
    sockaddr_nl address {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_IFADDR | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    auto watcher = std::make_unique<RouteWatcher>(fd, std::move(handler));
    if (!watcher->isRunning())
        return nullptr;
    return watcher;
}

RouteWatcher::RouteWatcher(int fd, Handler handler)
    : m_fd(fd)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->handler = std::move(handler);
    m_waiting.start(threadName, [this] { watch(); });
}

RouteWatcher::~RouteWatcher()
{
    stop();
    if (m_fd >= 0)
        ::close(m_fd);
}

void RouteWatcher::stop()
{
    m_shared->stopped = true;
    m_waiting.stop();
}

void RouteWatcher::watch()
{
    // What the messages say is not read: the probe looks at the whole state
    // again, which is cheaper to get right than following each change.
    alignas(nlmsghdr) char buffer[8192];
    while (m_waiting.wait(m_fd, POLLIN)) {
        bool heard = false;
        int error = 0;
        for (;;) {
            ssize_t size = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            // ENOBUFS: the kernel dropped messages it had no room for, so
            // something changed all the same.
            if (size > 0 || (size < 0 && errno == ENOBUFS)) {
                heard = true;
                continue;
            }
            if (size < 0 && errno == EINTR)
                continue;
            if (size == 0)
                error = ECONNRESET;
            else if (errno != EAGAIN && errno != EWOULDBLOCK)
                error = errno;
            break;
        }
        if (heard)
            notify();
        if (error) {
            logWarning("the route socket failed: %@", std::strerror(error));
            return;
        }
    }
}

void RouteWatcher::notify()
{
    if (m_shared->pending.exchange(true))
        return;
    // The token clears the pending mark however the call ends: run, or
    // dropped unrun by a reset of the loop (else no change would post again).
    auto token = std::shared_ptr<void>(nullptr, [shared = m_shared](void*) { shared->pending = false; });
    RunLoop::main().post([shared = m_shared, token = std::move(token)]() mutable {
        token.reset();
        if (!shared->stopped && shared->handler)
            shared->handler();
    });
}

} // namespace zx
