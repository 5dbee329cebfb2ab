// The events panel on the forecast page of the demonstration program, in a
// real window against the sample service: a click on the air tab shows the
// station's air-quality card, and a drag over the 365-day chart carries its
// pointer round to the day under the finger.

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zx;

namespace {

bool colourful(const Rgb& c)
{
    return std::max({ c.r, c.g, c.b }) - std::min({ c.r, c.g, c.b }) > 90;
}

// The orange bar under the chosen tab (the tab pictures' own colour).
std::optional<int> chosenTabBar(const Screenshot& shot)
{
    for (int y = 0; y < shot.height() / 2; ++y) {
        if (shot.fraction({ 0, y, shot.width(), 1 }, [](const Rgb& c) { return c.near({ 247, 147, 10 }, 40); }) > 0.04)
            return y;
    }
    return std::nullopt;
}

// The rows the chart's coloured ring covers below the tab row.
std::optional<std::pair<int, int>> ringRows(const Screenshot& shot, int below)
{
    int top = -1, bottom = -1, gap = 0;
    for (int y = below; y < shot.height(); ++y) {
        bool coloured = shot.fraction({ 0, y, shot.width(), 1 }, colourful) > 0.005;
        if (coloured) {
            if (top < 0)
                top = y;
            bottom = y;
            gap = 0;
        } else if (top >= 0 && ++gap > 12) {
            break;
        }
    }
    if (top < 0 || bottom - top < 100)
        return std::nullopt;
    return std::make_pair(top, bottom);
}

// The pointer is white (the dark look): count white pixels near a point.
double whiteNear(const Screenshot& shot, int x, int y)
{
    return shot.fraction({ x - 8, y - 8, 16, 16 }, [](const Rgb& c) { return c.brightness() > 235; });
}

TEST(EventsPanelWindow, TheAirTabShowsItsCardAndTheYearChartTurnsWithADrag)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .program = WindowHarness::builtProgram("zx-forecastdemo"),
        .arguments = { "--page", "2" },
        .device = "phone-4.7" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(app->waitForOutput("status 3", 30)) << app->output();

    auto panel = app->waitForScreen([](const Screenshot& s) { return chosenTabBar(s).has_value(); }, 20);
    ASSERT_TRUE(panel) << "the events page shows its tab row";
    int width = panel->width();
    int tabY = *chosenTabBar(*panel) - 14;
    auto column = [width](int k) { return width * (2 * k + 1) / 12; };

    // The air tab (fifth column): the overall index's category badge in its colour.
    ASSERT_TRUE(app->click(column(4), tabY));
    auto badge = [](const Rgb& c) {
        static const Rgb colours[]
            = { { 0, 228, 0 }, { 255, 255, 0 }, { 255, 126, 0 }, { 255, 0, 0 }, { 143, 63, 151 }, { 126, 0, 35 } };
        return std::any_of(std::begin(colours), std::end(colours), [&](const Rgb& k) { return c.near(k, 20); });
    };
    bool carded = false;
    auto air = app->waitForScreen(
        [&](const Screenshot& s) {
            return s.fraction({ 0, tabY + 20, width, 200 }, badge) > 0.01;
        },
        15, &carded);
    EXPECT_TRUE(carded) << "the air-quality card shows its category badge";
    if (air)
        air->save(harness.path("events-air.png"));

    // The 365-day tab (sixth column): the ring of bars, then a drag from its
    // right side down to its bottom brings the pointer to the bottom.
    ASSERT_TRUE(app->click(column(5), tabY));
    std::optional<std::pair<int, int>> ring;
    auto chart
        = app->waitForScreen([&](const Screenshot& s) { return (ring = ringRows(s, tabY + 25)).has_value(); }, 15);
    ASSERT_TRUE(chart && ring) << "the chart is drawn";
    int cx = width / 2;
    int cy = (ring->first + ring->second) / 2;
    int r = (ring->second - ring->first) / 2;
    int inner = static_cast<int>(r * 0.62);
    // The ring's outer edge is the precipitation ticks' (150 of the chart's
    // scale); the pointer's middle lies at 155.
    int pointer = r * 155 / 150;
    ASSERT_TRUE(app->click(cx + inner, cy));
    bool selected = false;
    app->waitForScreen([&](const Screenshot& s) { return whiteNear(s, cx + pointer, cy) > 0.05; }, 15, &selected);
    EXPECT_TRUE(selected) << "a click puts the pointer at the right of the ring";
    // (xdotool's synchronous move waits for a move, so the drag starts a little off the click.)
    ASSERT_TRUE(app->drag(cx + inner - 3, cy + 2, cx, cy + inner, 12));
    bool turned = false;
    auto after
        = app->waitForScreen([&](const Screenshot& s) { return whiteNear(s, cx, cy + pointer) > 0.05; }, 15, &turned);
    ASSERT_TRUE(after);
    after->save(harness.path("events-year.png"));
    EXPECT_TRUE(turned) << "the pointer stands at the bottom of the ring";
    EXPECT_LT(whiteNear(*after, cx + pointer, cy), 0.05) << "and no longer at the right";
    EXPECT_GT(after->fraction({ cx - 30, cy - 40, 60, 30 }, [](const Rgb& c) { return c.brightness() > 150; }), 0.01)
        << "the centre shows the selected day";

    ASSERT_TRUE(app->close());
    app->waitForExit(15);
}

// The column under the orange bar of the chosen tab.
std::optional<int> chosenColumn(const Screenshot& shot, int barY)
{
    int width = shot.width();
    for (int k = 0; k < 6; ++k) {
        PixelRect cell { width * k / 6 + 8, barY - 1, width / 6 - 16, 3 };
        if (shot.fraction(cell, [](const Rgb& c) { return c.near({ 247, 147, 10 }, 40); }) > 0.3)
            return k;
    }
    return std::nullopt;
}

TEST(EventsPanelWindow, EachTabClickedShowsItsOwnCard)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .program = WindowHarness::builtProgram("zx-forecastdemo"),
        .arguments = { "--page", "2" },
        .device = "phone-4.7" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(app->waitForOutput("status 3", 30)) << app->output();
    auto shot = app->waitForScreen([](const Screenshot& s) { return chosenTabBar(s).has_value(); }, 20);
    ASSERT_TRUE(shot) << "the events page shows its tab row";
    int width = shot->width();
    int barY = *chosenTabBar(*shot);
    int tabY = barY - 14;
    PixelRect card { 0, barY + 10, width, 260 };

    // Alerts, quakes, tide, buoy, air and back to alerts: the bar moves under
    // each tab and the content under the row changes with it.
    for (int tab : { 1, 2, 3, 4, 0 }) {
        SCOPED_TRACE(tab);
        auto before = *shot;
        ASSERT_TRUE(app->click(width * (2 * tab + 1) / 12, tabY));
        bool shown = false;
        auto after = app->waitForScreen(
            [&](const Screenshot& s) { return chosenColumn(s, barY) == tab && before.changed(s, card) > 0.02; }, 15,
            &shown);
        ASSERT_TRUE(after);
        after->save(harness.path("events-tab-" + std::to_string(tab) + ".png"));
        EXPECT_TRUE(shown) << "see " << harness.path("events-tab-" + std::to_string(tab) + ".png");
        shot = after;
    }
    ASSERT_TRUE(app->close());
    app->waitForExit(15);
}

// The lowest row of the list: the bottom of the last band lighter than the page.
std::optional<int> lastRowBottom(const Screenshot& shot)
{
    for (int y = shot.height() - 1; y > 0; --y) {
        if (shot.fraction({ 10, y, shot.width() - 20, 1 }, [](const Rgb& c) { return c.brightness() > 30; }) > 0.8)
            return y;
    }
    return std::nullopt;
}

TEST(EventsPanelWindow, LoadTwentyFiveMoreAppendsQuakeLines)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .program = WindowHarness::builtProgram("zx-forecastdemo"),
        .arguments = { "--page", "2" },
        .device = "phone-4.7" });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(app->waitForOutput("status 3", 30)) << app->output();
    auto shot = app->waitForScreen([](const Screenshot& s) { return chosenTabBar(s).has_value(); }, 20);
    ASSERT_TRUE(shot) << "the events page shows its tab row";
    int width = shot->width();
    int barY = *chosenTabBar(*shot);
    ASSERT_TRUE(app->click(width * 3 / 12, barY - 14));
    ASSERT_TRUE(app->waitForScreen([&](const Screenshot& s) { return chosenColumn(s, barY) == 1; }, 15));

    // Drags up carry the page into the quake lines down to "Load 25 more...".
    std::optional<Screenshot> end;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(app->drag(width / 2, 420, width / 2, 120, 8));
        // The page glides on after the finger lifts: wait until it stands.
        bool settled = false;
        end = app->waitForStill(shot->bounds(), 15, 0.6, 0.002, &settled);
        ASSERT_TRUE(end && settled) << "the page came to rest after drag " << i + 1;
    }
    end->save(harness.path("quakes-end.png"));
    auto bottom = lastRowBottom(*end);
    ASSERT_TRUE(bottom) << "see " << harness.path("quakes-end.png");
    // A pull past the end rests 0.8 of the events' height beyond their page:
    // the list's end is in sight.
    EXPECT_LT(*bottom, end->height()) << "the list's end is in sight";
    PixelRect upper { 0, 0, width, end->height() / 2 };
    bool settled = false;
    auto again = end;

    // "Load 25 more..." appends lines: the same drag now carries the page on.
    ASSERT_TRUE(app->click(width / 4, *bottom - 20));
    bool appended = false;
    app->waitForScreen(
        [&](const Screenshot& s) {
            return s.changed(*again, { 0, *bottom - 40, width, 40 }) > 0.05;
        },
        15, &appended);
    EXPECT_TRUE(appended) << "the last row became a quake line";
    ASSERT_TRUE(app->drag(width / 2, 420, width / 2, 120, 8));
    auto more = app->waitForStill(shot->bounds(), 15, 0.6, 0.002, &settled);
    ASSERT_TRUE(more && settled);
    more->save(harness.path("quakes-more.png"));
    EXPECT_GT(more->changed(*end, upper), 0.05) << "the page moved on; see " << harness.path("quakes-more.png");
    ASSERT_TRUE(app->close());
    app->waitForExit(15);
}

} // namespace
