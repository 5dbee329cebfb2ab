/*
 * Pairs a thread with an eventfd so that a poll without a timeout can be ended from another
 * thread. The eventfd is made before the thread starts, polled beside the caller's descriptor, and
 * closed only after the join, since the thread may use it until then.
 */
#include "platform/runtime/WaitingThread.h"

#include "platform/base/Log.h"
#include "platform/runtime/Thread.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zx {

bool WaitingThread::start(const std::string& name, std::function<void()> body)
{
    if (isRunning())
        return false;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        logWarning("%@: no wake-up for its thread: %@", name, std::strerror(errno));
        return false;
    }
    m_name = name;
    m_thread = Thread::start(name, std::move(body));
    return true;
}

std::optional<short> WaitingThread::wait(int fd, short events)
{
    pollfd fds[2] = { { fd, events, 0 }, { m_wakeFd, POLLIN, 0 } };
    while (::poll(fds, 2, -1) < 0) {
        if (errno != EINTR) {
            logWarning("%@: waiting failed: %@", m_name, std::strerror(errno));
            return std::nullopt;
        }
    }
    // Checked first, so a stop wins over data that is ready too. Nothing reads the eventfd, so
    // later waits also end at once.
    if (fds[1].revents)
        return std::nullopt;
    return fds[0].revents;
}

void WaitingThread::stop()
{
    if (!isRunning())
        return;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wakeFd, &one, sizeof one);
    m_thread.join();
    ::close(m_wakeFd);
    m_wakeFd = -1;
}

} // namespace zx
