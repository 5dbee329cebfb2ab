#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// The disk-cache janitor: removes stored forecast feeds (Documents) and radar
// and satellite images (Caches, "VuvozEruzo") last modified 15 days or more
// ago, in a background run the application starts when it goes into the
// background; and sets up the shared URL cache once.
//
// At most one run is active; a run marked active for more than a day no longer
// counts. The flags are read and written from the caller's thread and the run's
// worker, so they are atomics.
class cfgFileManager : public std::enable_shared_from_this<cfgFileManager> {
public:
    static constexpr double diskCacheInterval() { return 1296000.0; }
    static constexpr double diskSessionCacheInterval() { return 10800.0; }
    static constexpr std::uint64_t kURLCacheMemoryCapacity = 2097152;
    static constexpr std::uint64_t kURLCacheDiskCapacity = 15728640;

    cfgFileManager() = default;

    // Starts a background run unless one is active.
    void start();
    bool isActive() const { return m_started.load(); }
    void stop() { }

    void checkURLCache();
    // How many times the URL cache was set up (once per process at most).
    int urlCacheInstallCount() const { return m_urlCacheInstalls.load(); }
    // The folder of the shared URL cache, below Caches.
    static std::string urlCacheFolder();

    static bool deleteFile(const std::string& path);

    // One run; a limit below 1 means no limit.
    void _start(int limit);

    bool m_blStarted() const { return m_started.load(); }
    void setM_blStarted(bool started) { m_started.store(started); }
    double m_dtStarted() const { return m_startedAt.load(); }
    void setM_dtStarted(double started) { m_startedAt.store(started); }

    // Seconds the Caches phase pauses per entry, so that a long walk does not
    // take the disk from the foreground.
    void setCachesPause(double seconds) { m_cachesPause.store(seconds); }

private:
    int documentsPhase(double now, int limit);
    void removeOrphanedPendingAnswers(const std::string& documents, double now, int limit, int& count);
    void cachesPhase(double now, int limit);

    std::atomic<bool> m_blURLCacheInit { false };
    std::atomic<bool> m_started { false };
    std::atomic<double> m_startedAt { 0 };
    // Each run's number: a run that was given up on must not end the next one.
    std::atomic<std::uint64_t> m_runGeneration { 0 };
    std::atomic<int> m_urlCacheInstalls { 0 };
    std::atomic<double> m_cachesPause { 0.01 };
};
