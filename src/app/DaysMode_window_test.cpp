// The days mode in a real window under Xvfb: the day strip shows the sample
// service's forecast, a drag or the mouse wheel scrolls it and a click on a
// day moves the selection marker there.

#include "app/AppWindowTestSupport.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

// The strip along the bottom of a 375 x 667 window, and its six day columns.
constexpr int kStripTop = 452;
constexpr int kColumnWidth = 62;
constexpr int kColumns = 6;
// Below the temperatures and above the trend line: plain marker or background.
constexpr int kMarkerBand = 556;

// Day names, icons and temperatures fill the strip.
bool stripDrawn(const Screenshot& shot)
{
    return shot.varied({ 0, kStripTop, shot.width(), 110 }) > 0.06;
}

// The column whose background is lightest: the selection marker's.
int markedColumn(const Screenshot& shot)
{
    int best = -1;
    int brightest = -1;
    for (int column = 0; column < kColumns; ++column) {
        int middle = column * kColumnWidth + kColumnWidth / 2;
        int brightness = shot.average({ middle - 8, kMarkerBand, 16, 8 }).brightness();
        if (brightness > brightest) {
            brightest = brightness;
            best = column;
        }
    }
    return best;
}

TEST(DaysModeWindow, TheStripShowsTheForecastScrollsByADragAndAClickMovesTheMarker)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, { { "10001", "New York" } }, 1);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    bool drawn = false;
    auto first = app->waitForScreen(stripDrawn, 30, &drawn);
    ASSERT_TRUE(first) << app->output();
    first->save(harness.path("days-0.png"));
    ASSERT_TRUE(drawn) << "see " << harness.path("days-0.png");
    ASSERT_EQ(first->width(), 375) << "the strip's places assume the default phone";
    EXPECT_EQ(markedColumn(*first), 0) << "the marker starts on Now; see " << harness.path("days-0.png");

    // A click on the third day moves the marker off Now (the strip may scroll
    // to keep the chosen day in sight), and the page above shows that day.
    ASSERT_TRUE(app->click(2 * kColumnWidth + kColumnWidth / 2, kStripTop + 40));
    bool moved = false;
    PixelRect page { 0, 70, first->width(), 300 };
    auto clicked = app->waitForScreen(
        [&](const Screenshot& shot) { return markedColumn(shot) != 0 && first->changed(shot, page) > 0.05; }, 15,
        &moved);
    ASSERT_TRUE(clicked);
    clicked->save(harness.path("days-clicked.png"));
    EXPECT_TRUE(moved) << "see " << harness.path("days-clicked.png");

    // A drag to the left brings later days into the strip: its day names change.
    PixelRect names { 0, kStripTop, first->width(), 30 };
    ASSERT_TRUE(app->drag(330, kStripTop + 60, 40, kStripTop + 60, 12));
    bool scrolled = false;
    auto dragged = app->waitForScreen(
        [&](const Screenshot& shot) { return clicked->changed(shot, names) > 0.02; }, 15, &scrolled);
    ASSERT_TRUE(dragged);
    dragged->save(harness.path("days-dragged.png"));
    EXPECT_TRUE(scrolled) << "see " << harness.path("days-dragged.png");
    // The page above the strip stays where it was.
    EXPECT_LT(clicked->changed(*dragged, { 0, 0, first->width(), 60 }), 0.02);

    // The mouse wheel over the strip turns it too: up, back to the earlier days.
    ASSERT_TRUE(app->scroll(180, kStripTop + 60, 4));
    bool wheeled = false;
    auto turned = app->waitForScreen(
        [&](const Screenshot& shot) { return dragged->changed(shot, names) > 0.02; }, 15, &wheeled);
    ASSERT_TRUE(turned);
    turned->save(harness.path("days-wheeled.png"));
    EXPECT_TRUE(wheeled) << "see " << harness.path("days-wheeled.png");
    EXPECT_LT(dragged->changed(*turned, { 0, 0, first->width(), 60 }), 0.02) << "the page stays";

    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

} // namespace
