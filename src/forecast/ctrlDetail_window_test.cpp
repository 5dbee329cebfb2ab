// The forecast page with its detail pager in a real window: the forecast
// demonstration program against the sample service, driven by real mouse
// clicks and drags and read back from screenshots.

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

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

// The hatched pressure bars' blue, or purple off the scale (which the sample
// service's pressure reaches at some hours), translucent over the dark page:
// blue above green, and well above red unless red is well above green too.
bool dash(const Rgb& c)
{
    bool blue = c.b > c.r + 40;
    bool purple = c.r > c.g + 25;
    return c.b > 50 && c.b > c.g + 15 && (blue || purple);
}

// The share of the pixels hatched in `before` that are still hatched in
// `after`: low once the trend graph has made way for a day's details (whose
// chance-of-rain bar is blue too, and may be long enough that a plain share
// of blue over the region would still count as a graph).
double hatchingLeft(const Screenshot& before, const Screenshot& after)
{
    int hatched = 0;
    int still = 0;
    for (int y = kTrendBars.y; y < kTrendBars.y + kTrendBars.height; ++y) {
        for (int x = kTrendBars.x; x < kTrendBars.x + kTrendBars.width; ++x) {
            if (!dash(before.pixel(x, y)))
                continue;
            ++hatched;
            still += dash(after.pixel(x, y));
        }
    }
    return hatched ? double(still) / hatched : 1;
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
    ASSERT_TRUE(app->waitForOutput("status 3", 30)) << app->output();
    ASSERT_TRUE(app->waitForOutput("detail-page 2", 10)) << app->output();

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
    ASSERT_TRUE(app->waitForOutput("status 3", 30)) << app->output();
    ASSERT_TRUE(app->waitForOutput("detail-page 2", 10)) << "every page is made" << app->output();

    // The current conditions first: the trend graph, no day bars.
    bool graph = false;
    auto first
        = app->waitForScreen([](const Screenshot& s) { return s.fraction(kTrendBars, dash) > 0.02; }, 30, &graph);
    if (first && !graph)
        first->save(::testing::TempDir() + "detail-first.png");
    EXPECT_TRUE(graph) << "see " << ::testing::TempDir() << "detail-first.png; " << app->output();

    ASSERT_TRUE(first && graph);

    // A click on the third tile of the strip (the day after tomorrow).
    ASSERT_TRUE(app->click(155, 580)) << (app->running() ? "running" : "ended") << "; " << app->output();
    bool shown = false;
    auto day = app->waitForScreen(
        [&](const Screenshot& s) { return lit(s, kBarTracks) > 0.1 && hatchingLeft(*first, s) < 0.3; }, 15, &shown);
    ASSERT_TRUE(day);
    if (!shown)
        day->save(::testing::TempDir() + "detail-day.png");
    EXPECT_TRUE(shown) << "the day's bars appear on the details page; see " << ::testing::TempDir() << "detail-day.png";

    // A drag up over the details glides on to the events page, which has no bars.
    ASSERT_TRUE(app->drag(187, 420, 187, 150, 12));
    bool moved = false;
    app->waitForScreen([](const Screenshot& s) { return lit(s, kBarTracks) < 0.02; }, 15, &moved);
    EXPECT_TRUE(moved) << "the pages moved up";

    // A sideways swipe asks for the next location.
    ASSERT_TRUE(app->drag(330, 250, 60, 260, 12));
    EXPECT_TRUE(app->waitForOutput("next-location 1", 10)) << app->output();

    ASSERT_TRUE(app->close());
    app->waitForExit(15);
}

// On the 12.9-inch pad the pages end well above the strip; a drag that starts
// in the space between them moves the pages too.
TEST(DetailPagerWindow, OnThePadADragBetweenThePagesAndTheStripMovesThePages)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .program = WindowHarness::builtProgram("zx-forecastdemo"),
        .arguments = { "--page", "1" },
        .device = "pad-12.9" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(app->waitForOutput("status 3", 30)) << app->output();
    ASSERT_TRUE(app->waitForOutput("detail-page 2", 10)) << app->output();

    // The trend graph's bars on the pad's details page.
    constexpr PixelRect bars { 20, 380, 980, 230 };
    bool graph = false;
    auto first = app->waitForScreen([&](const Screenshot& s) { return s.fraction(bars, dash) > 0.02; }, 30, &graph);
    ASSERT_TRUE(first);
    if (!graph)
        first->save(::testing::TempDir() + "pad-details.png");
    ASSERT_TRUE(graph) << "see " << ::testing::TempDir() << "pad-details.png";

    ASSERT_TRUE(app->drag(500, 950, 500, 400, 12));
    bool moved = false;
    auto after = app->waitForScreen([&](const Screenshot& s) { return s.fraction(bars, dash) < 0.002; }, 15, &moved);
    if (after && !moved)
        after->save(::testing::TempDir() + "pad-dragged.png");
    EXPECT_TRUE(moved) << "the pages moved up; see " << ::testing::TempDir() << "pad-dragged.png";

    ASSERT_TRUE(app->close());
    app->waitForExit(15);
}

} // namespace
