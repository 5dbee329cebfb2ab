// The earthquake map (main-screen mode 2) in a real window: the sample
// service's quakes appear as circles around the location, and a click on one
// raises its detail panel from the bottom.

#include "app/AppWindowTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zx;

namespace {

// The circles' rims are a strong red; nothing else on the map is.
bool isRim(const Rgb& c)
{
    return c.r > 190 && c.g < 110 && c.b < 100;
}

// The detail panel is a pale, nearly white card.
bool isPanel(const Rgb& c)
{
    return c.r > 235 && c.g > 235 && c.b > 230;
}

// A rim pixel away from the window's edges, to click on.
std::optional<std::pair<int, int>> findRim(const Screenshot& shot, PixelRect area)
{
    for (int y = area.y; y < area.y + area.height; y += 2) {
        for (int x = area.x; x < area.x + area.width; x += 2) {
            if (isRim(shot.pixel(x, y)))
                return std::pair { x, y };
        }
    }
    return std::nullopt;
}

} // namespace

TEST(EQMapWindow, TheSampleQuakesAreShownAndAClickOnOneOpensItsPanel)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, { { "10001", "New York" } }, 2);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto first = app->screenshot();
    ASSERT_TRUE(first);
    int w = first->width();
    int h = first->height();
    PixelRect map { 60, 100, w - 120, h - 260 };
    PixelRect bottom { w / 4, h * 2 / 3, w / 2, h / 3 - 40 };

    bool circles = false;
    auto shown
        = app->waitForScreen([&](const Screenshot& shot) { return shot.fraction(map, isRim) > 0.001; }, 40, &circles);
    ASSERT_TRUE(shown) << app->output();
    shown->save(harness.path("quakes.png"));
    ASSERT_TRUE(circles) << "see " << harness.path("quakes.png");
    double panelBefore = shown->fraction(bottom, isPanel);

    // The map settles on the location a moment after the circles arrive; click once it is still.
    auto still = app->waitForScreen(
        [&, last = std::optional<Screenshot>()](const Screenshot& shot) mutable {
            bool same = last && shot.changed(*last, map) < 0.002;
            last = shot;
            return same && shot.fraction(map, isRim) > 0.001;
        },
        20);
    ASSERT_TRUE(still);
    auto rim = findRim(*still, map);
    ASSERT_TRUE(rim);
    ASSERT_TRUE(app->click(rim->first, rim->second)) << app->output();
    bool opened = false;
    auto panel = app->waitForScreen(
        [&](const Screenshot& shot) { return shot.fraction(bottom, isPanel) > panelBefore + 0.03; }, 10, &opened);
    if (panel)
        panel->save(harness.path("panel.png"));
    EXPECT_TRUE(opened) << "see " << harness.path("panel.png");

    ASSERT_TRUE(app->close());
    app->waitForExit();
}
