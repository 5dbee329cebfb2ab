// Screens reached from the main screen in a real window: the header's name
// opens the location popover, where a row shows that location; the widgets'
// settings route opens the widget settings; and on the radar and weather map
// a click on a quake's circle raises its detail panel.

#include "app/AppWindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace zx;

namespace header_routes_window_test {

// The rectangle holding every pixel that differs between two screenshots.
PixelRect changedBetween(const Screenshot& a, const Screenshot& b, PixelRect area)
{
    int minX = area.x + area.width, minY = area.y + area.height, maxX = -1, maxY = -1;
    for (int y = area.y; y < area.y + area.height; y += 2) {
        for (int x = area.x; x < area.x + area.width; x += 2) {
            if (a.pixel(x, y).near(b.pixel(x, y), 30))
                continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return {};
    return { minX, minY, maxX - minX + 1, maxY - minY + 1 };
}

// The saved city position in the settings file, -1 when none is there.
int savedCityPosition(const WindowHarness& harness)
{
    std::smatch match;
    std::string saved = harness.readSettings();
    static const std::regex key("<key>citypos</key>\\s*<string>(-?[0-9]+)</string>");
    if (!std::regex_search(saved, match, key))
        return -1;
    return std::atoi(match[1].str().c_str());
}

// The places saved for a run, in a mode, with the map layers given.
void saveScreen(const WindowHarness& harness, const std::vector<std::pair<std::string, std::string>>& places,
    int guiMode, int layers = 0)
{
    saveLocations(harness, places, guiMode);
    if (!layers)
        return;
    editSettings(harness, [&](cfgService& cfg) {
        cfg.setAlertAppFeatures(layers);
        cfg.setMagnitudeMap(5.5);
    });
}

} // namespace header_routes_window_test

using namespace header_routes_window_test;

TEST(HeaderAndRoutesWindow, TheHeadersNameOpensTheLocationPopoverAndARowShowsThatLocation)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveScreen(harness, { { "10001", "New York" }, { "02108", "Boston" }, { "60601", "Chicago" } }, 0);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto before = app->waitForScreen(app_window_test::clockDrawn, 30);
    ASSERT_TRUE(before) << app->output();
    before = app->waitForStill(10);
    ASSERT_TRUE(before);
    int w = before->width();
    int h = before->height();
    PixelRect below { 0, 60, w, h / 2 };
    before->save(harness.path("before-popover.png"));

    // The name sits at the header's left, after the provider icon.
    ASSERT_TRUE(app->click(w / 4, 38));
    bool opened = false;
    auto open = app->waitForScreen(
        [&](const Screenshot& s) {
            PixelRect box = changedBetween(*before, s, below);
            return box.width >= w / 2 && box.height >= 3 * 40;
        },
        10, &opened);
    ASSERT_TRUE(opened) << "the location popover opened; see " << harness.path("before-popover.png");
    open = app->waitForStill(10);
    open->save(harness.path("location-popover.png"));
    PixelRect card = changedBetween(*before, *open, below);
    // The clock moves under the popover: the card's top is found beside the
    // arrow, where nothing above the card changes, and its rows are 45 points.
    int column = card.x + 12;
    int top = below.y;
    while (top < card.y + card.height && open->pixel(column, top).near(before->pixel(column, top), 30))
        ++top;
    constexpr int kRowHeight = 45;
    int rowY = top + kRowHeight + kRowHeight / 2;
    ASSERT_TRUE(app->click(w / 2, rowY));
    bool chosen = waitUntil([&] { return savedCityPosition(harness) == 1; }, 15);
    if (auto after = app->screenshot())
        after->save(harness.path("location-chosen.png"));
    EXPECT_TRUE(chosen) << "clicked " << w / 2 << " " << rowY << "; see " << harness.path("location-chosen.png");
    // The popover went with the choice.
    bool closed = false;
    PixelRect rows { card.x, top, card.width, 3 * kRowHeight };
    app->waitForScreen([&](const Screenshot& s) { return s.changed(*open, rows) > 0.2; }, 10, &closed);
    EXPECT_TRUE(closed) << "see " << harness.path("location-popover.png");

    ASSERT_TRUE(app->close());
    app->waitForExit();
}

TEST(HeaderAndRoutesWindow, TheWidgetSettingsRouteOpensTheWidgetSettings)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveScreen(harness, { { "10001", "New York" } }, 0);
    auto plain = harness.launch({});
    ASSERT_TRUE(plain->waitForWindow()) << plain->output();
    auto main = plain->waitForScreen(app_window_test::clockDrawn, 30);
    ASSERT_TRUE(main);
    ASSERT_TRUE(plain->close());
    plain->waitForExit();

    // The settings screen comes over the clock with its grey bar and light page.
    auto app = harness.launch({ .arguments = { "ZephyrixClock://clockwidget/cfg" } });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    int w = main->width();
    int h = main->height();
    PixelRect page { 0, h / 4, w, h / 2 };
    bool shown = false;
    auto settings = app->waitForScreen(
        [&](const Screenshot& s) { return !app_window_test::clockDrawn(s) && s.changed(*main, page) > 0.5; }, 20,
        &shown);
    EXPECT_TRUE(shown) << app->output();
    if (auto rest = app->waitForStill(10))
        rest->save(harness.path("widget-settings.png"));
    // The route leaves the mode as it was: the clock.
    EXPECT_EQ(harness.readSettings().find("<string>days</string>"), std::string::npos);

    ASSERT_TRUE(app->close());
    app->waitForExit();
}

TEST(HeaderAndRoutesWindow, AClickOnAQuakeOfTheRadarPageRaisesItsPanel)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveScreen(harness, { { "10001", "New York" } }, 3, 4);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto first = app->screenshot();
    ASSERT_TRUE(first);
    int w = first->width();
    int h = first->height();
    PixelRect map { 60, 100, w - 120, h - 260 };
    PixelRect bottom { w / 4, h * 2 / 3, w / 2, h / 3 - 40 };
    // The circles' rims are a strong red; the panel is a pale card.
    auto isRim = [](const Rgb& c) { return c.r > 190 && c.g < 110 && c.b < 100; };
    auto isPanel = [](const Rgb& c) { return c.r > 235 && c.g > 235 && c.b > 230; };

    auto still = app->waitForScreen(
        [&, last = std::optional<Screenshot>()](const Screenshot& shot) mutable {
            bool same = last && shot.changed(*last, map) < 0.002;
            last = shot;
            return same && shot.fraction(map, isRim) > 0.001;
        },
        60);
    ASSERT_TRUE(still) << app->output();
    still->save(harness.path("radar-quakes.png"));
    std::optional<std::pair<int, int>> rim;
    for (int y = map.y; y < map.y + map.height && !rim; y += 2) {
        for (int x = map.x; x < map.x + map.width && !rim; x += 2) {
            if (isRim(still->pixel(x, y)))
                rim = std::pair { x, y };
        }
    }
    ASSERT_TRUE(rim) << "see " << harness.path("radar-quakes.png");
    double panelBefore = still->fraction(bottom, isPanel);
    ASSERT_TRUE(app->click(rim->first, rim->second));
    bool opened = false;
    auto panel = app->waitForScreen(
        [&](const Screenshot& shot) { return shot.fraction(bottom, isPanel) > panelBefore + 0.03; }, 10, &opened);
    if (panel)
        panel->save(harness.path("radar-quake-panel.png"));
    EXPECT_TRUE(opened) << "see " << harness.path("radar-quake-panel.png");

    ASSERT_TRUE(app->close());
    app->waitForExit();
}
