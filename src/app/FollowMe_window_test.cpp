// A follow-me location in the real program: its position comes from
// ZEPHYRIX_POSITION, its forecast from the service by position and its name
// from the place the service finds there; without any position the page and
// the printout say so. GeoClue is pinned off and each run has private buses,
// so what this machine's desktop knows never enters.

#include "app/AppWindowTestSupport.h"
#include "window-harness/WindowHarness.h"

#include "platform/services/testing/PrivateDBus.h"

#include <gtest/gtest.h>

#include <string>

using namespace zx;
using app_window_test::clockDrawn;
using zx::testing::PrivateDBus;

namespace {

const std::pair<std::string, std::string> kFollowMe { "Current location Foreca", "Current location" };

// The variables of every run: no GeoClue, private session and system buses,
// and the position (empty: none).
ChildProcess::Environment positionEnvironment(
    const PrivateDBus& session, const PrivateDBus& system, const std::string& position)
{
    return {
        { "ZEPHYRIX_GEOCLUE", "0" },
        { "ZEPHYRIX_POSITION", position },
        { "DBUS_SESSION_BUS_ADDRESS", session.address() },
        { "DBUS_SYSTEM_BUS_ADDRESS", system.address() },
    };
}

// Every forecast the program asked for, a line each (for failure messages).
std::string forecastRequests(SampleService& service)
{
    std::string list;
    for (const auto& request : service.requests()) {
        if (request.target.find("/weather/") != std::string::npos)
            list += request.host + request.target + "\n";
    }
    return list;
}

bool askedByPosition(SampleService& service, const std::string& geoloc)
{
    for (const auto& request : service.requests()) {
        if (request.target.find("/weather/local/" + geoloc) != std::string::npos)
            return true;
    }
    return false;
}

TEST(FollowMeWindow, ThePositionSetShowsItsTownAndForecast)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    PrivateDBus session(G_BUS_TYPE_SESSION);
    PrivateDBus system(G_BUS_TYPE_SYSTEM);
    if (!session.isRunning() || !system.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    saveLocations(harness, { kFollowMe });
    // Zurich in the sample service's gazetteer.
    auto app = harness.launch({ .environment = positionEnvironment(session, system, "47.37,8.54") });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    // The place the service names at the position becomes the location's name.
    // The name comes from the place lookup, which may answer before the
    // forecast by position is even asked for: each is waited for on its own.
    EXPECT_TRUE(waitUntil([&] { return harness.readSettings().find("Zurich") != std::string::npos; }, 60))
        << app->output();
    EXPECT_TRUE(waitUntil([&] { return askedByPosition(harness.service(), "GEOLOC%3A47.370000%3B8.540000"); }, 60))
        << forecastRequests(harness.service()) << app->output();
    // The header strip holds the name: light text on the dark background. It
    // may be drawn a frame after the clock.
    PixelRect title { 0, 20, 0, 40 };
    auto named = [&](const Screenshot& s) {
        title.width = s.width();
        return clockDrawn(s) && s.fraction(title, [](const Rgb& c) { return c.brightness() > 170; }) > 0.002;
    };
    bool drawn = false;
    auto shot = app->waitForScreen(named, 60, &drawn);
    ASSERT_TRUE(shot) << app->output();
    shot->save(harness.path("followme-zurich.png"));
    EXPECT_TRUE(drawn) << "the clock and its named header; see " << harness.path("followme-zurich.png");
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(60), 0) << app->output();
}

TEST(FollowMeWindow, WithoutAnyPositionThePageSaysNoPositionCouldBeFound)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    PrivateDBus session(G_BUS_TYPE_SESSION);
    PrivateDBus system(G_BUS_TYPE_SYSTEM);
    if (!session.isRunning() || !system.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    saveLocations(harness, { kFollowMe });
    auto png = harness.launch({ .arguments = { "--png", harness.path("followme-unknown.png") },
        .environment = positionEnvironment(session, system, "") });
    // The picture says why there is no forecast, and so does the failing exit.
    ASSERT_EQ(png->waitForExit(60), 1) << png->output();
    EXPECT_NE(png->output().find("zephyrixclock: Cannot determine your location: "), std::string::npos)
        << png->output();
    EXPECT_NE(png->output().find("no forecast to show: Cannot determine your location"), std::string::npos)
        << png->output();
    EXPECT_FALSE(askedByPosition(harness.service(), "GEOLOC"));
}

// The printout forecasts the follow-me location at the position set; without
// one it names the missing position, still prints the other locations and
// fails: a location without a forecast fails it whatever the others showed.
TEST(FollowMeWindow, ThePrintoutOfAFollowMeLocation)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    PrivateDBus session(G_BUS_TYPE_SESSION);
    PrivateDBus system(G_BUS_TYPE_SYSTEM);
    if (!session.isRunning() || !system.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    saveLocations(harness, { kFollowMe, { "10001", "New York" } });

    auto known = harness.launch(
        { .arguments = { "--print" }, .environment = positionEnvironment(session, system, "47.37,8.54") });
    EXPECT_EQ(known->waitForExit(60), 0) << known->output();
    EXPECT_NE(known->output().find("Zurich (Current location Foreca at 47.3700, 8.5400) - updated now\n  Now "),
        std::string::npos)
        << known->output();

    auto unknown
        = harness.launch({ .arguments = { "--print" }, .environment = positionEnvironment(session, system, "") });
    EXPECT_EQ(unknown->waitForExit(60), 1) << "the follow-me location has no forecast\n" << unknown->output();
    EXPECT_NE(unknown->output().find("Current location (Current location Foreca): position unknown"), std::string::npos)
        << unknown->output();
    EXPECT_NE(unknown->output().find("New York (10001) - updated now\n  Now "), std::string::npos) << unknown->output();

    // With nothing else to show, the missing position fails the printout too.
    std::filesystem::remove(harness.settingsPath());
    saveLocations(harness, { kFollowMe });
    auto alone
        = harness.launch({ .arguments = { "--print" }, .environment = positionEnvironment(session, system, "") });
    EXPECT_EQ(alone->waitForExit(60), 1) << alone->output();
    EXPECT_NE(alone->output().find("position unknown"), std::string::npos) << alone->output();
}

} // namespace
