// Adding a place while the map is shown, in a real window: London, which the
// radar does not cover, opens on a map with its forecast points and the
// header's button back to the clock; paging to New York and back keeps both,
// and the button leads to the clock.

#include "app/AppWindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace zx;

namespace radar_add_window_test {

// The main screen's header, an even band (dark or pale by the colour
// scheme) with nothing in its middle, and at its right end the button's
// clock icon drawn on it.
bool clockButtonShown(const Screenshot& shot)
{
    Rgb band = shot.pixel(220, 38);
    bool header = shot.fraction({ 150, 26, 140, 24 }, [&](const Rgb& c) { return c.near(band, 16); }) > 0.95;
    return header && shot.fraction({ 340, 26, 24, 24 }, [&](const Rgb& c) { return !c.near(band, 60); }) > 0.08;
}

bool mapColour(const Rgb& c)
{
    return c.near(Rgb { 232, 226, 201 }, 12) || c.near(Rgb { 169, 204, 227 }, 12);
}

// A check that holds on a screen whose header has come to rest (a page's
// push or a screen's fade moves it).
std::function<bool(const Screenshot&)> settled(std::function<bool(const Screenshot&)> check)
{
    return [check, last = std::optional<Screenshot>()](const Screenshot& shot) mutable {
        bool still = last && shot.changed(*last, { 0, 20, shot.width(), 40 }) < 0.002;
        last = shot;
        return still && check(shot);
    };
}

// The map under the header and above the frame strip.
PixelRect mapArea(const Screenshot& shot)
{
    return { 20, 100, shot.width() - 40, shot.height() - 200 };
}

// What the map draws over its land, sea and grid: points, icons, radar.
bool drawnOverTheMap(const Rgb& c)
{
    bool land = c.near(Rgb { 232, 226, 201 }, 24);
    bool sea = c.near(Rgb { 169, 204, 227 }, 24);
    bool pale = c.r > 225 && c.g > 225 && c.b > 225;
    return !land && !sea && !pale;
}

bool isEcho(const Rgb& c)
{
    return c.g > 150 && c.r < 140 && c.b < 150;
}

// The place shown, as saved ("citypos").
std::string shownPosition(const WindowHarness& harness)
{
    std::string saved = harness.readSettings();
    auto key = saved.find("<key>citypos</key>");
    auto value = key == std::string::npos ? key : saved.find("<string>", key);
    return value == std::string::npos ? "" : saved.substr(value + 8, 1);
}

} // namespace radar_add_window_test

using namespace radar_add_window_test;
using namespace app_window_test;

TEST(RadarModeAddLocationWindow, APlaceAddedOnTheMapShowsItsMapAndTheWayBackAlsoWhenPagedTo)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, { { "10001", "New York" } }, 3);
    // The sample service's rain drifts with the hour: the service and the
    // program stand at a moment when rain falls over New York.
    harness.service().setFixedTime(1797460200); // 2026-12-16T22:30:00Z
    LaunchOptions options;
    options.environment.emplace_back("ZEPHYRIX_TIME", "1797460200");
    auto app = harness.launch(options);
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto first = app->screenshot();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->width(), 375) << "the places below assume the default phone";
    PixelRect map = mapArea(*first);
    auto newYork = [&](const Screenshot& s) { return clockButtonShown(s) && s.fraction(map, isEcho) > 0.01; };
    // London lies outside the radar's cover; the layer chosen for New York
    // stays chosen, so its map shows without rain.
    auto london = [&](const Screenshot& s) {
        return clockButtonShown(s) && s.fraction(map, mapColour) > 0.4 && s.fraction(map, isEcho) < 0.002;
    };

    std::vector<WindowStep> steps { { "New York's radar under the button back to the clock",
        [](AppWindow&) { return true; }, newYork } };
    for (const auto& part : { stepsToThePlaceSearch(), stepsToLondonsProvider() })
        steps.insert(steps.end(), part.begin(), part.end());
    steps.insert(steps.end(),
        {
            { "London's map shows without rain, with the button back", [](AppWindow& w) { return w.click(188, 372); },
                london },
            { "paging back shows New York's radar", [](AppWindow& w) { return w.key("Left"); }, newYork },
            { "paging on shows London's map again", [](AppWindow& w) { return w.key("Right"); }, london },
            { "the button leads to the clock", [](AppWindow& w) { return w.click(352, 38); },
                [&](const Screenshot& s) {
                    return app_window_test::clockDrawn(s) && s.fraction(map, mapColour) < 0.05;
                } },
        });
    int shotNumber = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act(*app));
        bool shown = false;
        auto shot = app->waitForScreen(settled(step.shows), 30, &shown);
        ASSERT_TRUE(shot) << app->output();
        std::string path = harness.path("map-add-" + std::to_string(shotNumber++) + ".png");
        shot->save(path);
        ASSERT_TRUE(shown) << "see " << path << " (over the map " << shot->fraction(map, drawnOverTheMap) << ", radar "
                           << shot->fraction(map, isEcho) << ")\n"
                           << app->output();
    }
    EXPECT_EQ(shownPosition(harness), "1") << "London, the second page, shows";
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}
