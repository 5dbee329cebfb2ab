/*
 * Reads memory figures from /proc and keeps the latest capture in one sample shared by the whole
 * process. A capture takes both readings first, then replaces the sample under a lock, deriving
 * the change from the value it overwrites. The string forms capture before they format, so each
 * call also moves the baseline for the next change.
 */
#include "settings/memusage.h"

#include "platform/base/Format.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace {

// One capture updates the three values together.
std::mutex& sampleLock()
{
    static std::mutex lock;
    return lock;
}

memusage::Sample& sample()
{
    static memusage::Sample kept;
    return kept;
}

std::uint64_t pageSize()
{
    long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

} // namespace

std::uint64_t memusage::freeMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        // A fresh stream per line keeps a failed parse from affecting the next line.
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kilobytes = 0;
        // Integer division rounds down to whole pages: 10 kB with 4096-byte pages gives 8192.
        if (fields >> name >> kilobytes && name == "MemFree:") {
            // Counted in whole pages, as the system hands memory out.
            return kilobytes * 1024 / pageSize() * pageSize();
        }
    }
    return 0;
}

std::uint64_t memusage::usedMemory()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t total = 0;
    std::uint64_t resident = 0;
    if (!(statm >> total >> resident))
        return 0;
    // The second statm field counts pages, not bytes.
    return resident * pageSize();
}

void memusage::captureMemUsage()
{
    auto used = static_cast<std::int64_t>(usedMemory());
    auto free = static_cast<std::int64_t>(freeMemory());
    std::lock_guard guard(sampleLock());
    Sample& kept = sample();
    // Must be read before used is overwritten. The sample starts at zero, so the first capture
    // reports the whole resident size as change.
    std::int64_t previous = kept.used;
    kept.used = used;
    kept.change = used - previous;
    kept.free = free;
}

std::string memusage::captureMemUsageGetString(const std::string& format)
{
    captureMemUsage();
    Sample now = lastSample();
    return zx::format(format, now.used / 1000.0, now.change / 1000.0, now.free / 1000.0);
}

std::string memusage::captureMemUsageGetString()
{
    return captureMemUsageGetString("Memory used %7.1f (%+5.0f), free %7.1f kb");
}

memusage::Sample memusage::lastSample()
{
    std::lock_guard guard(sampleLock());
    return sample();
}
