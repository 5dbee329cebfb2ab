// The tide page in a real window: the tide demonstration program shows the
// page of the sample service's tide station; a drag over the chart moves it
// through the days and a click on the scrubber shows the tooltip with the
// level and time, read back from screenshots.

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

// On a 4.7-inch phone the chart's plot lies between 45 and 255 points from
// the top, its scrubber at 293 to 313, and the tooltip hangs from the top of
// the chart's header.
constexpr PixelRect kPlot { 40, 45, 320, 210 };
constexpr PixelRect kTooltipBand { 20, 0, 340, 45 };

double lit(const Screenshot& shot, PixelRect rect)
{
    return shot.fraction(rect, [](const Rgb& c) { return c.brightness() > 60; });
}

double white(const Screenshot& shot, PixelRect rect)
{
    return shot.fraction(rect, [](const Rgb& c) { return c.brightness() > 235; });
}

TEST(TidePageWindow, ADragMovesTheChartAndAClickShowsTheTooltip)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .program = WindowHarness::builtProgram("zx-tidedemo"), .device = "phone-4.7" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(app->waitForOutput("status 3", 30)) << app->output();

    auto before = app->waitForScreen([](const Screenshot& s) { return lit(s, kPlot) > 0.2; });
    ASSERT_TRUE(before) << "the tide curve and its fill are drawn";

    ASSERT_TRUE(app->drag(320, 150, 60, 150, 12));
    bool moved = false;
    auto after = app->waitForScreen([&](const Screenshot& s) { return before->changed(s, kPlot) > 0.1; }, 15, &moved);
    ASSERT_TRUE(after);
    EXPECT_TRUE(moved) << "the chart scrolled";

    // The page opens with the present moment selected; that tooltip goes after 3 s.
    bool cleared = false;
    app->waitForScreen([](const Screenshot& s) { return white(s, kTooltipBand) < 0.015; }, 10, &cleared);
    ASSERT_TRUE(cleared) << "no tooltip before the click";
    ASSERT_TRUE(app->click(250, 303));
    bool shown = false;
    // The tooltip's white box covers about a twentieth of the band; the header's thin title far less.
    auto tip = app->waitForScreen([](const Screenshot& s) { return white(s, kTooltipBand) > 0.025; }, 10, &shown);
    ASSERT_TRUE(tip);
    EXPECT_TRUE(shown) << "the tooltip appears over the header";

    ASSERT_TRUE(app->close());
    app->waitForExit(15);
}

} // namespace
