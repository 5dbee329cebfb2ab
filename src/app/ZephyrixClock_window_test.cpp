// The application in a real window under Xvfb, started as the user starts it.

#include "app/AppWindowTestSupport.h"
#include "platform/services/testing/PrivateDBus.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using namespace zx;
using app_window_test::clockDrawn;
using zx::testing::PrivateDBus;

namespace {

// How often each thread of a process has gone to sleep and been woken,
// by thread id.
std::map<std::string, long> wakeupsByThread(pid_t pid)
{
    std::map<std::string, long> wakeups;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                wakeups[task.path().filename().string()] = std::stol(line.substr(line.find(':') + 1));
        }
    }
    return wakeups;
}

bool requested(SampleService& service, const std::string& hostPart)
{
    for (const auto& request : service.requests()) {
        if (request.host.find(hostPart) != std::string::npos)
            return true;
    }
    return false;
}

TEST(ZephyrixClockWindow, OpensWithTheClockOfNewYork)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    bool drawn = false;
    auto shot = app->waitForScreen(clockDrawn, 30, &drawn);
    ASSERT_TRUE(shot) << app->output();
    shot->save(harness.path("clock.png"));
    EXPECT_TRUE(drawn) << "see " << harness.path("clock.png");
    EXPECT_TRUE(requested(harness.service(), "forecast.")) << app->output();
    // The top strip holds the place name: light text on the dark background.
    PixelRect title { 0, 20, shot->width(), 40 };
    EXPECT_GT(shot->fraction(title, [](const Rgb& c) { return c.brightness() > 170; }), 0.002);
    // The desktop finds the window's entry by the window's class.
    EXPECT_TRUE(app->hasWindowClass("com.tessaly.ZephyrixClock"));
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

// The clock standing with no service, only its second hand ticking: each
// tick presents a few frames, and presenting them is the main thread's work
// alone. No other thread wakes with the frames (a software renderer's
// threads once woke each one several times a frame). Counted over the
// frames of some twenty ticks.
TEST(ZephyrixClockWindow, ATickingClockWakesNoThreadButTheMainOne)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    harness.service().fail("", SampleFailure::Refuse);
    auto app = harness.launch({ .environment = { { "LP_NUM_THREADS", "" } } });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(app->waitForScreen(clockDrawn, 30)) << app->output();
    const std::string main = std::to_string(app->pid());
    auto before = wakeupsByThread(app->pid());
    std::map<std::string, long> after;
    ASSERT_TRUE(waitUntil(
        [&] {
            after = wakeupsByThread(app->pid());
            return after[main] - before[main] >= 100;
        },
        60))
        << app->output();
    long others = 0;
    for (const auto& [thread, count] : after) {
        if (thread != main)
            others += count - before[thread];
    }
    EXPECT_LT(others, 20) << "the main thread woke " << after[main] - before[main] << " times";
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

TEST(ZephyrixClockWindow, ASecondStartHandsItsURLToTheRunningWindow)
{
    // Later starts find the running one on the session bus.
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto first = harness.launch({});
    ASSERT_TRUE(first->waitForWindow()) << first->output();

    auto second = harness.launch({ .arguments = { "ZephyrixClock://daywidget" } });
    EXPECT_EQ(second->waitForExit(15), 0) << second->output();
    EXPECT_TRUE(first->running());
    // The route switched the running window to the days mode and saved it.
    std::string saved;
    waitUntil(
        [&] {
            saved = harness.readSettings();
            return saved.find("days") != std::string::npos;
        },
        10);
    EXPECT_NE(saved.find("<key>guimode</key>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<string>days</string>"), std::string::npos) << saved;

    auto refused = harness.launch({ .arguments = { "https://example.org/" } });
    EXPECT_NE(refused->waitForExit(15), 0);
    ASSERT_TRUE(first->close());
    EXPECT_EQ(first->waitForExit(15), 0) << first->output();
}

TEST(ZephyrixClockWindow, ClosingTheWindowSavesTheSettings)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto first = harness.launch({});
    ASSERT_TRUE(first->waitForWindow()) << first->output();
    // The first run switches the day and night themes on in memory; closing saves them.
    ASSERT_TRUE(first->close());
    EXPECT_EQ(first->waitForExit(15), 0) << first->output();

    std::string saved = harness.readSettings();
    EXPECT_NE(saved.find("<key>themenightmode</key>"), std::string::npos) << saved;
    // A second run starts from what the first one saved.
    auto second = harness.launch({});
    ASSERT_TRUE(second->waitForWindow()) << second->output();
    ASSERT_TRUE(second->close());
    EXPECT_EQ(second->waitForExit(15), 0) << second->output();
    EXPECT_NE(harness.readSettings().find("<key>themenightmode</key>"), std::string::npos);
}

// The window library and the dozens of libraries it brings are loaded only
// for a window, the transfer library only for a transfer: a PNG or a
// printout starts without them. The loader's own log
// (LD_DEBUG) lists every library a run loads.
TEST(ZephyrixClockWindow, OnlyAWindowLoadsTheWindowLibrary)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    const ChildProcess::Environment loaderLog { { "LD_DEBUG", "files" } };
    // A first run fills the feed cache.
    auto first = harness.launch({ .arguments = { "--png", harness.path("first.png") } });
    ASSERT_EQ(first->waitForExit(60), 0) << first->output();
    auto png = harness.launch({ .arguments = { "--png", harness.path("cached.png") }, .environment = loaderLog });
    ASSERT_EQ(png->waitForExit(60), 0) << png->output();
    EXPECT_NE(png->output().find("libcairo"), std::string::npos) << "no loader log";
    EXPECT_EQ(png->output().find("libSDL2"), std::string::npos);
    // Answering from the feed cache, it makes no transfer either.
    EXPECT_EQ(png->output().find("libcurl"), std::string::npos);
    // Neither picture counted as a use of the application towards the rating prompt.
    std::ifstream defaults(harness.home() + "/data/ZephyrixClock/Preferences/ZephyrixClock.plist");
    std::string stored((std::istreambuf_iterator<char>(defaults)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored.find("kRatewiseUseCount"), std::string::npos) << stored;

    auto print = harness.launch({ .arguments = { "--print" }, .environment = loaderLog });
    ASSERT_EQ(print->waitForExit(60), 0) << print->output();
    EXPECT_EQ(print->output().find("libSDL2"), std::string::npos);

    auto window = harness.launch({ .environment = loaderLog });
    ASSERT_TRUE(window->waitForWindow()) << window->output();
    EXPECT_NE(window->output().find("libSDL2"), std::string::npos);
    ASSERT_TRUE(window->close());
    EXPECT_EQ(window->waitForExit(15), 0);
}

// The printout tells by its exit status whether it could print a forecast:
// a service that sends no forecast, with nothing stored, leaves none.
TEST(ZephyrixClockWindow, ThePrintoutFailsWithoutAForecastToPrint)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    harness.service().fail("", SampleFailure::EmptyDocument);
    auto hollow = harness.launch({ .arguments = { "--print" } });
    EXPECT_EQ(hollow->waitForExit(60), 1) << hollow->output();
    EXPECT_NE(hollow->output().find(": no forecast (The service sent no forecast)"), std::string::npos)
        << hollow->output();

    harness.service().clearBehaviours();
    auto printed = harness.launch({ .arguments = { "--print" } });
    EXPECT_EQ(printed->waitForExit(60), 0) << printed->output();
    EXPECT_NE(printed->output().find("\n  Now "), std::string::npos) << printed->output();
}

}

// A settings file nested deeper than any reader should follow (a crash at
// every start, had it been read) is kept aside with the reason in the log,
// and the printout starts as a first run does.
TEST(ZephyrixClockWindow, ASettingsFileNestedTooDeepIsKeptAsideAndThePrintoutRuns)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    std::filesystem::create_directories(std::filesystem::path(harness.settingsPath()).parent_path());
    {
        std::ofstream settings(harness.settingsPath());
        settings << "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        for (int i = 0; i < 50'000; ++i)
            settings << "<array>";
        for (int i = 0; i < 50'000; ++i)
            settings << "</array>";
        settings << "</plist>";
    }
    auto print = harness.launch({ .arguments = { "--print" } });
    EXPECT_EQ(print->waitForExit(60), 0) << print->output();
    EXPECT_NE(print->output().find("settings file cannot be read (nested deeper than 256 levels)"), std::string::npos)
        << print->output();
    EXPECT_NE(print->output().find("New York (10001)"), std::string::npos) << print->output();
    bool keptAside = false;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::filesystem::path(harness.settingsPath()).parent_path()))
        keptAside |= entry.path().filename().string().starts_with("zxclockprefs.plist.corrupt-");
    EXPECT_TRUE(keptAside);
}
