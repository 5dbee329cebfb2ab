/*
 * Watches for memory shortage on a waiting thread and calls the handler from there. start() tries
 * the pressure trigger first and the cgroup's event counter second, and gives the chosen
 * descriptor to the thread's watch function, which closes it when its loop ends. Both watch
 * functions sleep in waitForWake() and pass through report(), which limits how often the handler
 * is called. The static parsers work on plain text and touch no state.
 */
#include "platform/runtime/MemoryPressureMonitor.h"

#include "platform/base/Log.h"

#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/inotify.h>
#include <unistd.h>

namespace zx {

namespace {

    std::string fileText(const std::string& path)
    {
        // A file that cannot be opened gives an empty text, which the parsers then answer with
        // nullopt, so callers need no separate check for a missing file.
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    double steadySeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

} // namespace

MemoryPressureMonitor::MemoryPressureMonitor(Handler handler)
    : MemoryPressureMonitor(std::move(handler), Options {})
{ }

MemoryPressureMonitor::MemoryPressureMonitor(Handler handler, Options options)
    : m_handler(std::move(handler))
    , m_options(std::move(options))
{ }

MemoryPressureMonitor::~MemoryPressureMonitor()
{
    // Must come before the members are destroyed: m_reportLock and m_lastReport are declared after
    // m_waiting and would go first, while the thread could still be in report().
    stop();
}

std::optional<std::string> MemoryPressureMonitor::cgroupPath(std::string_view cgroupList)
{
    size_t start = 0;
    while (start < cgroupList.size()) {
        size_t end = cgroupList.find('\n', start);
        if (end == std::string_view::npos)
            end = cgroupList.size();
        std::string_view line = cgroupList.substr(start, end - start);
        // The slash is required, so a bare "0::" is passed over. "12:memory:/old\n0::/\n" skips
        // its first line and answers "/".
        if (line.substr(0, 3) == "0::" && line.size() > 3 && line[3] == '/')
            return std::string(line.substr(3));
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> MemoryPressureMonitor::highCount(std::string_view memoryEvents)
{
    size_t start = 0;
    while (start < memoryEvents.size()) {
        size_t end = memoryEvents.find('\n', start);
        if (end == std::string_view::npos)
            end = memoryEvents.size();
        std::string_view line = memoryEvents.substr(start, end - start);
        // The space belongs to the match, so "highest 4" is not taken for the counter. The digits
        // must fill the rest of the line: "high 17" gives 17, "high many" gives nullopt.
        if (line.substr(0, 5) == "high ") {
            std::string_view digits = line.substr(5);
            std::uint64_t count = 0;
            auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            if (error == std::errc() && rest == digits.data() + digits.size())
                return count;
            return std::nullopt;
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool MemoryPressureMonitor::isDue(std::optional<double> last, double now, double minimumInterval)
{
    // With an interval of 10 and the last report at 100, 109.9 is too early and 110 is due. With
    // no earlier report, an event is due at once.
    return !last || now - *last >= minimumInterval;
}

int MemoryPressureMonitor::openPressureTrigger() const
{
    int fd = ::open(m_options.pressurePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The kernel takes the trigger with its terminating zero, and refuses it
    // (without privileges, or on a kernel without triggers) at the write.
    const std::string& trigger = m_options.trigger;
    if (::write(fd, trigger.c_str(), trigger.size() + 1) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> MemoryPressureMonitor::memoryEventsPath() const
{
    auto path = cgroupPath(fileText(m_options.cgroupListPath));
    if (!path)
        return std::nullopt;
    // The root path "/" is dropped to avoid a double slash: "/app.scope" gives
    // "/sys/fs/cgroup/app.scope/memory.events" under the default root, and "/" gives
    // "/sys/fs/cgroup/memory.events".
    std::string events = m_options.cgroupRoot + (*path == "/" ? "" : *path) + "/memory.events";
    // Reading the counter once here proves that the file exists and has a usable "high" line
    // before anything waits on it.
    if (!highCount(fileText(events)))
        return std::nullopt;
    return events;
}

MemoryPressureMonitor::Source MemoryPressureMonitor::start()
{
    if (isRunning())
        return m_source;
    m_source = Source::None;
    if (int fd = openPressureTrigger(); fd >= 0) {
        // The descriptor stays open for as long as the thread watches, since closing it removes
        // the trigger from the kernel. If the thread cannot start, it is closed here and the
        // source stays None, without trying the cgroup.
        if (m_waiting.start(threadName, [this, fd] { watchPressure(fd); })) {
            m_source = Source::PressureStall;
            return m_source;
        }
        ::close(fd);
        return m_source;
    }
    if (auto events = memoryEventsPath()) {
        int inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Read before the watch is added, so a rise in between is still measured against this
        // older value at the next event.
        std::uint64_t high = highCount(fileText(*events)).value_or(0);
        if (inotifyFd >= 0 && ::inotify_add_watch(inotifyFd, events->c_str(), IN_MODIFY) >= 0
            && m_waiting.start(
                threadName, [this, inotifyFd, path = *events, high] { watchCgroup(inotifyFd, path, high); })) {
            m_source = Source::CgroupEvents;
            return m_source;
        }
        if (inotifyFd >= 0)
            ::close(inotifyFd);
    }
    logInfo("memory pressure cannot be watched: neither pressure-stall triggers nor cgroup memory events");
    return m_source;
}

void MemoryPressureMonitor::stop()
{
    m_waiting.stop();
}

// Waits for `events` on fd or for the stop; answers whether fd is ready.
bool MemoryPressureMonitor::waitForWake(int fd, short events)
{
    auto ready = m_waiting.wait(fd, events);
    // POLLERR: the trigger's source went away (its cgroup was removed).
    return ready && !(*ready & (POLLERR | POLLNVAL)) && (*ready & events);
}

void MemoryPressureMonitor::watchPressure(int fd)
{
    while (waitForWake(fd, POLLPRI))
        report();
    ::close(fd);
}

void MemoryPressureMonitor::watchCgroup(int inotifyFd, std::string path, std::uint64_t high)
{
    alignas(inotify_event) char buffer[4096];
    while (waitForWake(inotifyFd, POLLIN)) {
        // The events' contents do not matter, but they must be drained, or poll would report the
        // descriptor ready again at once. The descriptor is non-blocking, so an empty queue ends
        // the loop.
        while (::read(inotifyFd, buffer, sizeof buffer) > 0) { }
        auto now = highCount(fileText(path));
        if (now && *now > high)
            report();
        // An unreadable text keeps the old value. Otherwise the baseline follows the file,
        // downwards too, and also when report() holds back the call, so one rise is not told
        // twice.
        if (now)
            high = *now;
    }
    ::close(inotifyFd);
}

void MemoryPressureMonitor::report()
{
    {
        // The lock covers only the time check and is released before the handler runs. A report
        // that comes too early is dropped, not put off.
        std::lock_guard lock(m_reportLock);
        double now = steadySeconds();
        if (!isDue(m_lastReport, now, m_options.minimumInterval))
            return;
        m_lastReport = now;
    }
    if (m_handler)
        m_handler();
}

} // namespace zx
