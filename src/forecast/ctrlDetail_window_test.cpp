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

// The trend graph of the current conditions on a 4.7-inch phone: its hatched
// bars stand between 250 and 380 points from the top, and the info panel's
// strips appear around its middle.
constexpr PixelRect kTrendBars { 10, 250, 355, 130 };
constexpr PixelRect kTrendPanel { 40, 290, 300, 50 };

// The hatching's blue (or purple for a wide range) over the dark page.
bool dash(const Rgb& c)
{
    return c.b > 50 && c.b > c.g + 25;
}

// The panel's chosen segment.
bool orange(const Rgb& c)
{
    return c.r > 200 && c.g > 130 && c.g < 200 && c.b < 90;
}

TEST(DetailPagerWindow, ATapOnTheTrendGraphShowsItsPanelForAMoment)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .program = WindowHarness::builtProgram("zx-forecastdemo"),
        .arguments = { "--page", "1" },
        .device = "phone-4.7" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(waitForOutput(*app, "status 3", 30)) << app->output();
    ASSERT_TRUE(waitForOutput(*app, "detail-page 2", 10)) << app->output();

    bool drawn = false;
    auto graph
        = app->waitForScreen([](const Screenshot& s) { return s.fraction(kTrendBars, dash) > 0.02; }, 15, &drawn);
    ASSERT_TRUE(graph);
    if (!drawn)
        graph->save(::testing::TempDir() + "trend-graph.png");
    ASSERT_TRUE(drawn) << "the trend graph's bars show";
    EXPECT_LT(graph->fraction(kTrendPanel, orange), 0.001) << "no panel before the tap";

    ASSERT_TRUE(app->click(187, 315));
    bool shown = false;
    auto panel
        = app->waitForScreen([](const Screenshot& s) { return s.fraction(kTrendPanel, orange) > 0.01; }, 5, &shown);
    ASSERT_TRUE(panel);
    if (!shown)
        panel->save(::testing::TempDir() + "trend-panel.png");
    EXPECT_TRUE(shown) << "the info panel shows after the tap";

    bool gone = false;
    app->waitForScreen([](const Screenshot& s) { return s.fraction(kTrendPanel, orange) < 0.001; }, 10, &gone);
    EXPECT_TRUE(gone) << "the panel vanishes by itself";

    ASSERT_TRUE(app->close());
    app->waitForExit(15);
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

    // The current conditions first: the trend graph, no day bars.
    bool graph = false;
    auto first
        = app->waitForScreen([](const Screenshot& s) { return s.fraction(kTrendBars, dash) > 0.02; }, 30, &graph);
    if (first && !graph)
        first->save(::testing::TempDir() + "detail-first.png");
    EXPECT_TRUE(graph) << "see " << ::testing::TempDir() << "detail-first.png; " << app->output();

    // A click on the third tile of the strip (the day after tomorrow).
    ASSERT_TRUE(app->click(155, 580)) << (app->running() ? "running" : "ended") << "; " << app->output();
    bool shown = false;
    auto day = app->waitForScreen(
        [](const Screenshot& s) { return lit(s, kBarTracks) > 0.1 && s.fraction(kTrendBars, dash) < 0.02; }, 15,
        &shown);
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
