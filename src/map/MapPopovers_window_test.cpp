// The map page's popovers in a real window: a forecast point opens its
// popover and a click beside it closes it; the options button opens the
// layers popover, a click outside closes it, and the weather layer switched
// off there leaves the map without its points.

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

using namespace zx;

namespace {

// The rectangle holding every pixel that differs between two screenshots.
PixelRect changedBox(const Screenshot& a, const Screenshot& b)
{
    int minX = a.width(), minY = a.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < a.height(); y += 2) {
        for (int x = 0; x < a.width(); x += 2) {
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

// Forecast bubbles carry grey temperature badges and white clouds; the base
// map is pale blue and sand.
bool isBubbleInk(const Rgb& c)
{
    bool grey = c.r > 110 && c.r < 190 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
    bool dark = c.brightness() < 80;
    return grey || dark;
}

// The middle of a temperature badge of a forecast bubble: a patch of grey
// pixels away from the page's buttons.
std::optional<std::pair<int, int>> findBadge(const Screenshot& shot)
{
    auto badgeGrey
        = [](const Rgb& c) { return c.r > 120 && c.r < 185 && std::abs(c.r - c.g) < 10 && std::abs(c.g - c.b) < 10; };
    for (int y = 100; y < shot.height() - 150; y += 2) {
        for (int x = 70; x < shot.width() - 70; x += 2) {
            if (!badgeGrey(shot.pixel(x, y)))
                continue;
            if (shot.fraction({ x - 6, y - 3, 12, 6 }, badgeGrey) < 0.6)
                continue;
            return std::pair { x, y };
        }
    }
    return std::nullopt;
}

} // namespace

TEST(MapPopoversWindow, PointAndLayersPopoversOpenFromTheMapAndCloseOnAClickOutside)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch(
        { .program = WindowHarness::builtProgram("zx-radarmap"), .arguments = { "10001", "--layers", "2" } });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto first = app->screenshot();
    ASSERT_TRUE(first);
    int w = first->width();
    int h = first->height();
    PixelRect map { 0, 60, w, h - 140 };

    // The forecast points arrive, then the map comes to rest.
    bool points = false;
    app->waitForScreen(
        [&](const Screenshot& s) { return s.fraction(map, isBubbleInk) > 0.01; }, zx::kWindowWaitSeconds, &points);
    ASSERT_TRUE(points) << "forecast points on the map";
    auto still = app->waitForStill(map);
    ASSERT_TRUE(still);

    // A forecast point opens its popover over the map.
    auto badge = findBadge(*still);
    ASSERT_TRUE(badge) << "a forecast point's badge";
    ASSERT_TRUE(app->click(badge->first, badge->second));
    bool opened = false;
    auto withPoint = app->waitForScreen(
        [&](const Screenshot& s) {
            PixelRect box = changedBox(*still, s);
            return box.width >= 200 && box.height >= 150;
        },
        10, &opened);
    ASSERT_TRUE(opened) << "the point popover opened";
    withPoint = app->waitForStill(map);
    withPoint->save(std::string(ZX_BINARY_DIR) + "/map-popovers/window-point.png");
    PixelRect pointBox = changedBox(*still, *withPoint);

    // A click beside it closes it.
    ASSERT_TRUE(app->click(w - 20, 80));
    bool closed = false;
    app->waitForScreen(
        [&](const Screenshot& s) { return s.changed(*still, pointBox) < 0.05; }, zx::kWindowWaitSeconds, &closed);
    EXPECT_TRUE(closed) << "the point popover closed";

    // The options button opens the layers popover.
    auto before = app->waitForStill(map);
    ASSERT_TRUE(app->click(27, h - 50));
    bool layers = false;
    auto withLayers = app->waitForScreen(
        [&](const Screenshot& s) {
            PixelRect box = changedBox(*before, s);
            return box.width >= 150 && box.height >= 250;
        },
        10, &layers);
    ASSERT_TRUE(layers) << "the layers popover opened";
    withLayers = app->waitForStill();
    PixelRect layersBox = changedBox(*before, *withLayers);

    // A click outside closes it.
    ASSERT_TRUE(app->click(w - 20, 80));
    closed = false;
    app->waitForScreen(
        [&](const Screenshot& s) { return s.changed(*before, layersBox) < 0.05; }, zx::kWindowWaitSeconds, &closed);
    EXPECT_TRUE(closed) << "the layers popover closed";

    // Opened again, the weather layer's switch (the first header's, at the
    // popover's top left) turns the forecast points off.
    auto again = app->waitForStill(map);
    ASSERT_TRUE(app->click(27, h - 50));
    auto open = app->waitForScreen(
        [&](const Screenshot& s) { return changedBox(*again, s).height >= 250; }, zx::kWindowWaitSeconds, &layers);
    ASSERT_TRUE(layers);
    open = app->waitForStill();
    layersBox = changedBox(*again, *open);
    int popoverLeft = layersBox.x + layersBox.width - 190;
    ASSERT_TRUE(app->click(popoverLeft + 40, layersBox.y + 26));
    // Outside the popover the points go.
    PixelRect rightOfPopover { layersBox.x + layersBox.width + 4, 60, w - layersBox.x - layersBox.width - 4, h - 140 };
    PixelRect clear = rightOfPopover.width > 60 ? rightOfPopover : PixelRect { 0, 60, w, layersBox.y - 60 };
    double inkBefore = open->fraction(clear, isBubbleInk);
    bool gone = false;
    open->save(std::string(ZX_BINARY_DIR) + "/map-popovers/window-layers-open.png");
    auto last
        = app->waitForScreen([&](const Screenshot& s) { return s.fraction(clear, isBubbleInk) < inkBefore * 0.3; },
            zx::kWindowWaitSeconds, &gone);
    if (last)
        last->save(std::string(ZX_BINARY_DIR) + "/map-popovers/window-layer-off.png");
    EXPECT_TRUE(gone) << "the forecast points left the map (ink " << inkBefore << ")";

    ASSERT_TRUE(app->close());
    app->waitForExit();
}
