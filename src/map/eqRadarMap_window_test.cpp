// The map page in a real window: radar and forecast points of the sample
// service arrive in the background while the wheel zooms and a drag pans.

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <string>

using namespace zx;

namespace {

const std::string kProgram = std::string(ZX_BINARY_DIR) + "/programs/zx-radarmap";

// Radar echoes are saturated greens, yellows and reds; the base map is pale.
bool isEcho(const Rgb& c)
{
    bool green = c.g > 150 && c.r < 140 && c.b < 150;
    bool red = c.r > 200 && c.g < 90;
    return green || red;
}

double difference(const Screenshot& a, const Screenshot& b, PixelRect rect)
{
    int changed = 0;
    int total = 0;
    for (int y = rect.y; y < rect.y + rect.height; y += 4) {
        for (int x = rect.x; x < rect.x + rect.width; x += 4) {
            ++total;
            changed += !a.pixel(x, y).near(b.pixel(x, y), 30);
        }
    }
    return total ? double(changed) / total : 0;
}

} // namespace

TEST(RadarMapWindow, RadarAndPointsLoadWhileTheWheelZoomsAndADragPans)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .program = kProgram, .arguments = { "10001", "--layers", "3" } });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto first = app->screenshot();
    ASSERT_TRUE(first);
    PixelRect map { 20, 80, first->width() - 40, first->height() - 200 };

    // The wheel zooms in about the pointer at once, whatever is still loading.
    auto before = app->waitForScreen([&](const Screenshot& shot) { return shot.varied(map) > 0.02; }, 20);
    ASSERT_TRUE(before);
    ASSERT_TRUE(app->scroll(first->width() / 2, first->height() / 2, 3));
    bool zoomed = false;
    auto afterWheel
        = app->waitForScreen([&](const Screenshot& shot) { return difference(*before, shot, map) > 0.2; }, 10, &zoomed);
    EXPECT_TRUE(zoomed) << "the wheel moved the map";

    // The radar pictures and the forecast points arrive.
    bool echoes = false;
    auto loaded
        = app->waitForScreen([&](const Screenshot& shot) { return shot.fraction(map, isEcho) > 0.01; }, 40, &echoes);
    EXPECT_TRUE(echoes) << "radar echoes on the map";

    // A drag pans the map.
    ASSERT_TRUE(loaded);
    // (From beside the wheel's point: a move to where the pointer already is never ends.)
    int x = first->width() / 2 + 30;
    int y = first->height() / 2 + 40;
    ASSERT_TRUE(app->drag(x, y, x - 120, y - 160)) << app->output();
    bool panned = false;
    app->waitForScreen([&](const Screenshot& shot) { return difference(*loaded, shot, map) > 0.2; }, 10, &panned);
    EXPECT_TRUE(panned) << "the drag moved the map";

    ASSERT_TRUE(app->close());
    app->waitForExit();
}
