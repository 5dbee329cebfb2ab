// The forecast page with its detail pager in a real window: the forecast
// demonstration program against the sample service, driven by real mouse
// clicks and drags and read back from screenshots.

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zx;

namespace {

bool waitForOutput(AppWindow& app, const std::string& text, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (app.output().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The bar tracks of a day stand in the right half of the details page, on a
// 4.7-inch phone between 300 and 410 points from the top.
constexpr PixelRect kBarTracks { 200, 300, 160, 110 };

// Pixels clearly lighter than the page's dark background.
double lit(const Screenshot& shot, PixelRect rect)
{
    return shot.fraction(rect, [](const Rgb& c) { return c.brightness() > 40; });
}

TEST(DetailPagerWindow, ADayOpensItsDetailsAndDragsMoveThePages)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .program = WindowHarness::builtProgram("zx-forecastdemo"),
        .arguments = { "--page", "1" },
        .device = "phone-4.7" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(waitForOutput(*app, "status 3", 30)) << app->output();
    ASSERT_TRUE(waitForOutput(*app, "detail-page 2", 10)) << "every page is made" << app->output();

    // The current conditions first: no bars.
    auto before = app->waitForScreen([](const Screenshot& s) { return lit(s, kBarTracks) < 0.02; });
    ASSERT_TRUE(before);
    EXPECT_LT(lit(*before, kBarTracks), 0.02);

    // A click on the third tile of the strip (the day after tomorrow).
    ASSERT_TRUE(app->click(155, 580));
    bool shown = false;
    auto day = app->waitForScreen([](const Screenshot& s) { return lit(s, kBarTracks) > 0.1; }, 15, &shown);
    ASSERT_TRUE(day);
    EXPECT_TRUE(shown) << "the day's bars appear on the details page";

    // A drag up over the details glides on to the events page, which has no bars.
    ASSERT_TRUE(app->drag(187, 420, 187, 150, 12));
    bool moved = false;
    app->waitForScreen([](const Screenshot& s) { return lit(s, kBarTracks) < 0.02; }, 15, &moved);
    EXPECT_TRUE(moved) << "the pages moved up";

    // A sideways swipe asks for the next location.
    ASSERT_TRUE(app->drag(330, 250, 60, 260, 12));
    EXPECT_TRUE(waitForOutput(*app, "next-location 1", 10)) << app->output();

    ASSERT_TRUE(app->close());
    app->waitForExit(15);
}

} // namespace
