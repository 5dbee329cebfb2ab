#pragma once

#include "platform/runtime/WaitingThread.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

// Tells when the system runs short of memory, the desktop's counterpart of a
// phone's memory warning. It uses, in this order:
// - the kernel's pressure-stall trigger on /proc/pressure/memory (the
//   trigger's stall time within its window is exceeded);
// - the "high" counter of this process's cgroup v2 memory.events rising
//   (the cgroup went over its high limit and the kernel reclaimed);
// - nothing, where neither can be used (start() then answers None).
// The waiting is done on a thread of the monitor's own; the handler runs on
// that thread (the caller hands it to its main loop), at most once per
// minimum interval however often the kernel reports.
class MemoryPressureMonitor {
public:
    enum class Source { None, PressureStall, CgroupEvents };
    struct Options {
        std::string pressurePath { "/proc/pressure/memory" };
        std::string cgroupListPath { "/proc/self/cgroup" };
        std::string cgroupRoot { "/sys/fs/cgroup" };
        // Stalls of some task for 150 ms within 2 s. A window of whole
        // seconds in steps of 2 is what the kernel allows users without
        // privileges.
        std::string trigger { "some 150000 2000000" };
        double minimumInterval { 10.0 };
    };
    using Handler = std::function<void()>;

    explicit MemoryPressureMonitor(Handler handler);
    MemoryPressureMonitor(Handler handler, Options options);
    ~MemoryPressureMonitor(); // stops
    MemoryPressureMonitor(const MemoryPressureMonitor&) = delete;
    MemoryPressureMonitor& operator=(const MemoryPressureMonitor&) = delete;

    // Chooses the source and starts waiting on it; a second start while
    // running changes nothing.
    Source start();
    // Ends the waiting thread; the handler is not called after it returns.
    void stop();
    Source source() const { return m_source; }
    bool isRunning() const { return m_waiting.isRunning(); }

    static constexpr const char* threadName = "memory-pressure";

    // The cgroup v2 path in a /proc/<pid>/cgroup text (its "0::" line).
    static std::optional<std::string> cgroupPath(std::string_view cgroupList);
    // The "high" counter of a memory.events text.
    static std::optional<std::uint64_t> highCount(std::string_view memoryEvents);
    // Whether an event at `now` is told, the last one told at `last`.
    static bool isDue(std::optional<double> last, double now, double minimumInterval);

private:
    int openPressureTrigger() const;
    std::optional<std::string> memoryEventsPath() const;
    void watchPressure(int fd);
    void watchCgroup(int inotifyFd, std::string path, std::uint64_t high);
    bool waitForWake(int fd, short events);
    void report();

    Handler m_handler;
    Options m_options;
    Source m_source { Source::None };
    WaitingThread m_waiting;
    std::mutex m_reportLock;
    std::optional<double> m_lastReport;
};

} // namespace zx
