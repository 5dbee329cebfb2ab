// A location's days and hours are its own whatever the computer's time zone:
// the same moment shown on a computer set to the location's zone and on one
// set to UTC draws the same day strip and the same tide chart. The moment is
// evening in New York, already the next day in UTC.

#include "app/AppWindowTestSupport.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

// 2026-12-15 02:30 UTC: Monday 14 December, 21:30 in New York.
constexpr double kMoment = 1797301800.0;
constexpr const char* kMomentText = "2026-12-15T02:30:00Z";

// The day strip along the bottom of the 375 x 667 window: names, icons and temperatures.
constexpr PixelRect kStrip { 0, 452, 375, 110 };
// The tide demonstration's chart header and plot on the same phone.
constexpr PixelRect kTideChart { 20, 0, 340, 255 };

struct Shown {
    std::optional<Screenshot> shot;
    std::string output;
};

// Starts the program at the moment with the computer in `zone`, waits until
// `region` is drawn and stands still, and keeps that screen.
Shown showAt(WindowHarness& harness, LaunchOptions options, const char* zone, PixelRect region,
    const std::function<bool(const Screenshot&)>& drawn)
{
    options.environment.emplace_back("TZ", zone);
    options.environment.emplace_back("ZEPHYRIX_TIME", kMomentText);
    auto app = harness.launch(options);
    Shown shown;
    if (!app->waitForWindow() || !app->waitForScreen(drawn, 30)) {
        shown.output = app->output();
        return shown;
    }
    shown.shot = app->waitForStill(region, 20);
    shown.output = app->output();
    app->close();
    app->waitForExit(15);
    return shown;
}

TEST(LocationTimeWindow, TheDayStripIsTheLocationsWhateverTheComputersZone)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    harness.service().setFixedTime(kMoment);
    saveLocations(harness, { { "10001", "New York" } }, 1);
    auto stripDrawn = [](const Screenshot& shot) { return shot.varied(kStrip) > 0.06; };

    Shown local = showAt(harness, {}, "America/New_York", kStrip, stripDrawn);
    ASSERT_TRUE(local.shot) << local.output;
    local.shot->save(harness.path("strip-new-york.png"));
    Shown utc = showAt(harness, {}, "UTC", kStrip, stripDrawn);
    ASSERT_TRUE(utc.shot) << utc.output;
    utc.shot->save(harness.path("strip-utc.png"));

    EXPECT_LT(local.shot->changed(*utc.shot, kStrip), 0.01)
        << "Now, Today (Mon 14), Tue 15… in both; see " << harness.path("strip-new-york.png") << " and "
        << harness.path("strip-utc.png");
}

TEST(LocationTimeWindow, TheTideChartOpensOnTheLocationsDayWhateverTheComputersZone)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    harness.service().setFixedTime(kMoment);
    LaunchOptions tide { .program = WindowHarness::builtProgram("zx-tidedemo"), .device = "phone-4.7" };
    auto chartDrawn = [](const Screenshot& shot) {
        return shot.fraction({ 40, 45, 320, 210 }, [](const Rgb& c) { return c.brightness() > 60; }) > 0.2;
    };

    Shown local = showAt(harness, tide, "America/New_York", kTideChart, chartDrawn);
    ASSERT_TRUE(local.shot) << local.output;
    local.shot->save(harness.path("tide-new-york.png"));
    Shown utc = showAt(harness, tide, "UTC", kTideChart, chartDrawn);
    ASSERT_TRUE(utc.shot) << utc.output;
    utc.shot->save(harness.path("tide-utc.png"));

    EXPECT_LT(local.shot->changed(*utc.shot, kTideChart), 0.01)
        << "the same day and the same now; see " << harness.path("tide-new-york.png") << " and "
        << harness.path("tide-utc.png");
}

} // namespace
