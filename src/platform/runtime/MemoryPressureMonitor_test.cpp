/*
 * Checks the parsers and the interval rule on fixed values, then runs real monitors against files
 * in a temporary folder that stand for the kernel's. Options redirect each path, so the choice of
 * source depends on which files a test writes. The handler runs on the monitor's thread and counts
 * under a mutex, and tests wait on the condition variable for a count instead of sleeping.
 */
#include "platform/runtime/MemoryPressureMonitor.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace zx;
namespace fs = std::filesystem;

namespace {

class MemoryPressureMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side apart; the removal that follows
        // clears what an earlier run with the same id may have left.
        m_folder = fs::temp_directory_path() / ("zx-memory-pressure-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "cgroup/user.slice/app.scope");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read(const std::string& path)
    {
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    // No pressure file: the cgroup's memory.events is what is left.
    MemoryPressureMonitor::Options cgroupOnly() const
    {
        MemoryPressureMonitor::Options options;
        // The "absent" folder is never made, so opening the trigger fails and start() goes on to
        // the cgroup.
        options.pressurePath = path("absent/memory");
        options.cgroupListPath = path("cgroup-list");
        options.cgroupRoot = path("cgroup");
        // With no minimum interval each rise is reported, so the tests can count rises directly.
        options.minimumInterval = 0;
        return options;
    }

    void heard()
    {
        std::lock_guard lock(m_mutex);
        ++m_reports;
        m_changed.notify_all();
    }
    bool waitForReports(int count)
    {
        std::unique_lock lock(m_mutex);
        // The predicate is checked before waiting, so a report that came earlier is not missed.
        // The ten seconds only bound a failing test.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_reports >= count; });
    }
    int reports()
    {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

    fs::path m_folder;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_reports { 0 };
};

} // namespace

TEST_F(MemoryPressureMonitorTest, FindsTheCgroupPathInTheProcessList)
{
    struct Case {
        const char* list;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        { "0::/user.slice/user-1000.slice/app.scope\n", "/user.slice/user-1000.slice/app.scope" },
        { "12:memory:/old\n0::/\n", "/" },
        { "12:memory:/old\n1:name=systemd:/x\n", std::nullopt }, // cgroup v1 only
        { "", std::nullopt },
        { "0::\n", std::nullopt },
    };
    for (const auto& each : cases)
        EXPECT_EQ(MemoryPressureMonitor::cgroupPath(each.list), each.path) << each.list;
}

TEST_F(MemoryPressureMonitorTest, ReadsTheHighCounterOfMemoryEvents)
{
    struct Case {
        const char* events;
        std::optional<std::uint64_t> high;
    };
    const Case cases[] = {
        { "low 0\nhigh 17\nmax 2\noom 0\noom_kill 0\n", 17 },
        { "high 0", 0 },
        { "low 3\nmax 2\n", std::nullopt },
        { "high many\n", std::nullopt },
        { "highest 4\n", std::nullopt },
    };
    for (const auto& each : cases)
        EXPECT_EQ(MemoryPressureMonitor::highCount(each.events), each.high) << each.events;
}

TEST_F(MemoryPressureMonitorTest, TellsAnEventOncePerMinimumInterval)
{
    EXPECT_TRUE(MemoryPressureMonitor::isDue(std::nullopt, 5, 10));
    // The interval counts from the last report told: 9.9 seconds are too few, exactly 10 are
    // enough.
    EXPECT_FALSE(MemoryPressureMonitor::isDue(100, 109.9, 10));
    EXPECT_TRUE(MemoryPressureMonitor::isDue(100, 110, 10));
}

TEST_F(MemoryPressureMonitorTest, WritesThePressureTriggerAndStopsWaitingOnIt)
{
    // A plain file takes the trigger as the kernel's file would, and never
    // reports an event.
    write(path("pressure"), "");
    MemoryPressureMonitor::Options options = cgroupOnly();
    options.pressurePath = path("pressure");
    MemoryPressureMonitor monitor([this] { heard(); }, options);
    EXPECT_EQ(monitor.start(), MemoryPressureMonitor::Source::PressureStall);
    EXPECT_TRUE(monitor.isRunning());
    // The zero byte is part of what is expected, since the monitor writes the trigger's size plus
    // one.
    EXPECT_EQ(read(path("pressure")), std::string("some 150000 2000000") + '\0');
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
    // The handler must not have run: the wait is for POLLPRI, which a plain file does not raise,
    // and only the stop ends it.
    EXPECT_EQ(reports(), 0);
}

TEST_F(MemoryPressureMonitorTest, FallsBackToTheCgroupHighCounterRising)
{
    write(path("cgroup-list"), "0::/user.slice/app.scope\n");
    std::string events = path("cgroup/user.slice/app.scope/memory.events");
    // Written before start(), which takes the 4 as the baseline and would refuse a file without a
    // "high" line.
    write(events, "low 0\nhigh 4\nmax 0\n");
    MemoryPressureMonitor monitor([this] { heard(); }, cgroupOnly());
    ASSERT_EQ(monitor.start(), MemoryPressureMonitor::Source::CgroupEvents);

    // Another counter changing is no pressure; the high counter rising is.
    write(events, "low 1\nhigh 4\nmax 0\n");
    // The thread may see this write together with the one before, or find the file briefly empty
    // between truncation and text. Either way there is one report, for 4 to 6, as an empty text
    // leaves the baseline alone.
    write(events, "low 1\nhigh 6\nmax 0\n");
    ASSERT_TRUE(waitForReports(1));
    write(events, "low 1\nhigh 7\nmax 0\n");
    ASSERT_TRUE(waitForReports(2));
    monitor.stop();
    // Exactly two, for 4 to 6 and 6 to 7; a third would mean that the unchanged 4 had counted.
    EXPECT_EQ(reports(), 2);
}

TEST_F(MemoryPressureMonitorTest, WithNeitherSourceDoesNothing)
{
    // The list holds no "0::" line, so no events path is found and no thread starts. The stop() at
    // the end then meets a monitor that never ran.
    write(path("cgroup-list"), "12:memory:/old\n");
    MemoryPressureMonitor monitor([this] { heard(); }, cgroupOnly());
    EXPECT_EQ(monitor.start(), MemoryPressureMonitor::Source::None);
    EXPECT_FALSE(monitor.isRunning());
    monitor.stop();
}
