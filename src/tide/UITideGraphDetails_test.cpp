// The detail tiles under the tide graph: a day's events fill the tiles, the
// tiles sort by their events' order with missing ones on top, a day is loaded
// once, device sizes, and the compact page's present level.
#include "tide/TideViewsTestSupport.h"
#include "tide/UITideGraphDetailView.h"
#include "tide/UITideGraphDetailsNowView.h"
#include "tide/UITideGraphDetailsView.h"
#include "tide/tideDateTexts.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/Window.h"

namespace {

// Adds a shared day of events to the chart fixture, for the tests that need a tile left without
// one.
class TideTilesTest : public TideChartTest {
protected:
    // A day (15 June, UTC) with a low, a high and a low: the second high is missing.
    std::vector<sTideItem> threeEvents() const
    {
        double day = juneDay(15);
        std::vector<sTideItem> items = {
            tideEvent(day + 3 * 3600, sTideItem::kLow, 0.2),
            tideEvent(day + 9 * 3600, sTideItem::kHigh, 1.8),
            tideEvent(day + 15 * 3600, sTideItem::kLow, 0.3),
        };
        // The indexes become 100, 460 and 820, rising with time. They are the keys the tiles
        // answer and the block sorts by.
        for (size_t i = 0; i < items.size(); ++i)
            items[i].setM_iIndex(int32_t(100 + i * 360));
        return items;
    }
};

TEST_F(TideTilesTest, ADayWithThreeEventsHidesTheMissingTileAtTheTop)
{
    auto block = UITideGraphDetailsView::create(zx::Rect(0, 0, 355, 260), 0);
    auto items = threeEvents();
    // 5000 seconds past midnight is 01:23:20, so the block has to bring the date down to the day's
    // start by itself.
    block->reloadData(juneDay(15) + 5000, items, {});
    run(0.6);
    auto* hi2 = block->tile(UITideGraphDetailView::kHigh2);
    EXPECT_TRUE(hi2->isHidden());
    // As the tag is INT32_MIN, it sorts before 100, 460 and 820, which is what puts the hidden
    // tile in the top row checked below.
    EXPECT_EQ(hi2->tag(), UITideGraphDetailView::kNoEvent);
    double P = UITideGraphDetailsView::tidemoonsunPadding(), MMH = UITideGraphDetailsView::tideminmaxHeight();
    EXPECT_DOUBLE_EQ(hi2->frame().minY(), P);
    // The visible tiles fill rows 1 to 3 in time order: low, high, low.
    EXPECT_DOUBLE_EQ(block->tile(UITideGraphDetailView::kLow1)->frame().minY(), P + MMH);
    EXPECT_DOUBLE_EQ(block->tile(UITideGraphDetailView::kHigh1)->frame().minY(), P + 2 * MMH);
    EXPECT_DOUBLE_EQ(block->tile(UITideGraphDetailView::kLow2)->frame().minY(), P + 3 * MMH);
    // The first low goes to kLow1 and the later one to kLow2, so this tile must show the 03:00
    // event.
    EXPECT_EQ(block->tile(UITideGraphDetailView::kLow1)->timeLabel()->text(), items[0].getFormattedDate());
    EXPECT_EQ(block->tile(UITideGraphDetailView::kHigh1)->levelLabel()->text(), "1.80m");
}

TEST_F(TideTilesTest, TheNextMidnightStillBelongsToTheDayAndTheSameDayLoadsOnce)
{
    auto tile = UITideGraphDetailView::create(zx::Rect(0, 0, 200, 30), UITideGraphDetailView::kHigh1, 0);
    // One high water exactly at 00:00 on the 16th, the end of the 15th. The tile for the 15th
    // takes it and answers its index, 42, while for the 17th it lies a day too early.
    std::vector<sTideItem> items = { tideEvent(juneDay(16), sTideItem::kHigh, 1.5) };
    items[0].setM_iIndex(42);
    EXPECT_EQ(tile->reloadData(juneDay(15), items, {}), 42);
    EXPECT_EQ(tile->reloadData(juneDay(17), items, {}), UITideGraphDetailView::kNoEvent);

    // The second load falls at 11:06:40 of the same day and brings empty lists. Had it gone
    // through, the low tile would have lost its event and been hidden, so a visible tile shows
    // that the call was ignored.
    auto block = UITideGraphDetailsView::create(zx::Rect(0, 0, 355, 260), 0);
    block->reloadData(juneDay(15), threeEvents(), {});
    run(0.6);
    // Scrolling within the day: nothing is loaded again.
    block->reloadData(juneDay(15) + 40000, {}, {});
    EXPECT_FALSE(block->tile(UITideGraphDetailView::kLow1)->isHidden());
}

TEST_F(TideTilesTest, SunAndMoonTilesTakeRiseAndSetTimes)
{
    auto sun = UITideGraphDetailView::create(zx::Rect(0, 0, 200, 45), UITideGraphDetailView::kSun, 0);
    // The moonrise at 07:00 lies between sunrise and sunset, so the tile has to choose by type and
    // not just take the first and last times.
    sAstroItem rise, set, moon;
    rise.setM_eaaType(sAstroItem::kSunrise);
    rise.setM_dDate(juneDay(15) + 5 * 3600);
    set.setM_eaaType(sAstroItem::kSunset);
    set.setM_dDate(juneDay(15) + 20 * 3600);
    moon.setM_eaaType(sAstroItem::kMoonrise);
    moon.setM_dDate(juneDay(15) + 7 * 3600);
    // The answer is kNoEvent although the tile has texts and stays visible: for the sun the key
    // says nothing about whether there is something to show.
    EXPECT_EQ(sun->reloadData(juneDay(15), {}, { rise, set, moon }), UITideGraphDetailView::kNoEvent);
    EXPECT_EQ(sun->timeLabel()->text(), rise.getFormattedDate());
    EXPECT_EQ(sun->setLabel()->text(), set.getFormattedDate());
    EXPECT_FALSE(sun->isHidden());
}

// A reader meets each tile as one row, in the order the rows stand (a day
// that starts with a high water: its tile, made second, shows first), and
// hears each row's icon and texts as drawn.
TEST_F(TideTilesTest, EachTileIsReadAsOneRowInTheOrderTheyStand)
{
    double day = juneDay(15);
    // High water comes first here, so the rows must stand as high, low, high, low while the tiles
    // were created as low, high, low, high. Reading them in creation order would fail the final
    // comparison.
    std::vector<sTideItem> items = {
        tideEvent(day + 3 * 3600, sTideItem::kHigh, 1.8),
        tideEvent(day + 9 * 3600, sTideItem::kLow, 0.2),
        tideEvent(day + 15 * 3600, sTideItem::kHigh, 1.7),
        tideEvent(day + 21 * 3600, sTideItem::kLow, 0.3),
    };
    for (size_t i = 0; i < items.size(); ++i)
        items[i].setM_iIndex(int32_t(100 + i * 360));
    std::vector<sAstroItem> astro(4);
    // The two arrays run in step: sunrise at 5, sunset at 20, moonrise at 7 and moonset at 22
    // hours UTC.
    const int32_t kinds[] = { sAstroItem::kSunrise, sAstroItem::kSunset, sAstroItem::kMoonrise, sAstroItem::kMoonset };
    const double hours[] = { 5, 20, 7, 22 };
    for (size_t i = 0; i < astro.size(); ++i) {
        astro[i].setM_eaaType(kinds[i]);
        astro[i].setM_dDate(day + hours[i] * 3600);
    }
    auto window = zx::Window::create(zx::Rect(0, 0, 375, 667));
    auto block = UITideGraphDetailsView::create(zx::Rect(0, 0, 355, 400), 0);
    window->addSubview(block);
    window->makeKeyAndVisible();
    block->reloadData(day + 5000, items, astro);
    run(0.6);
    // The reading order comes from the tiles' positions, so pending layout has to be finished
    // before the tree is read.
    window->layoutIfNeeded();

    std::vector<std::string> rows;
    for (zx::View* each : zx::AccessibilityTree::children(*window)) {
        // Version 0 also has the calendar button, which is not a row; keeping just the table cells
        // leaves the six tiles.
        if (each->accessibilityRole() != zx::AccessibilityRole::TableCell)
            continue;
        rows.push_back(zx::AccessibilityTree::name(*each));
        EXPECT_TRUE(zx::AccessibilityTree::children(*each).empty()) << "its texts are not read again apart";
    }
    // Offset 0 gives the expected times in UTC, through the same formatter for tides, sun and
    // moon.
    auto time = [](double date) { return tideDateTexts::timeText(date, 0); };
    const std::vector<std::string> expected {
        "High, " + time(items[0].m_dDate()) + ", 1.80m",
        "Low, " + time(items[1].m_dDate()) + ", 0.20m",
        "High, " + time(items[2].m_dDate()) + ", 1.70m",
        "Low, " + time(items[3].m_dDate()) + ", 0.30m",
        "Sunrise, " + time(astro[0].m_dDate()) + ", Sunset, " + time(astro[1].m_dDate()),
        "Moonrise, " + time(astro[2].m_dDate()) + ", Moonset, " + time(astro[3].m_dDate()),
    };
    // Comparing whole lists checks the number of rows, their order and their words at once.
    EXPECT_EQ(rows, expected);
}

TEST_F(TideTilesTest, SizesOnA47InchPhone)
{
    // The size functions are static and depend on the current device, so the phone has to be
    // chosen before any of them is called.
    usePhone();
    EXPECT_EQ(UITideGraphDetailsView::tideminmaxHeight(), 30);
    EXPECT_EQ(UITideGraphDetailView::tidedetalslabelWidth(), 55);
    EXPECT_EQ(UITideGraphDetailView::tidedetalslabelHeight(), 22);
    EXPECT_EQ(UITideGraphDetailsView::tidemoonsunHeight(), 45);
    EXPECT_EQ(UITideGraphDetailsView::tidemoonsunPadding(), 7);
    // Two rows of scaleX(30), which is 30 on this phone.
    EXPECT_EQ(UITideGraphDetailsNowView::height(), 60);
}

TEST_F(TideTilesTest, PresentLevelTrendAndTexts)
{
    // Every time below is set relative to this instant, so the results don't depend on when the
    // test runs.
    double now = zx::Date::now().timeIntervalSince1970();
    std::vector<sTideItem> items
        = { tideEvent(now - 3600, sTideItem::kLow, 0.2, -18000), tideEvent(now + 3600, sTideItem::kHigh, 1.6, -18000) };
    // Three hours of values, one a minute, starting 90 minutes ago: now falls on index 5400 / 60 =
    // 90, well inside the 180.
    std::vector<float> levels(180, 1.5f);
    double origin = now - 5400;
    // Units 0 are metres and 2 are feet: 1.5 m is 4.92 ft.
    struct Case {
        int units;
        const char* text;
    } cases[] = { { 0, "1.50m" }, { 2, "4.92ft" } };
    for (auto& c : cases)
        EXPECT_EQ(UITideGraphDetailsNowView::levelText(levels, origin, now, c.units), c.text);
    // Before the first value and after the last: no text; the missing mark too.
    EXPECT_EQ(UITideGraphDetailsNowView::levelText(levels, now + 60, now, 0), "");
    // A day after the origin the index is 1440, far past the last one, 179.
    EXPECT_EQ(UITideGraphDetailsNowView::levelText(levels, now - 86400, now, 0), "");
    // Index 90 is the very element read for now, so the mark must empty the text although its
    // neighbours hold levels.
    levels[90] = UITideGraphDetailsNowView::kMissing;
    EXPECT_EQ(UITideGraphDetailsNowView::levelText(levels, origin, now, 0), "");
    EXPECT_EQ(UITideGraphDetailsNowView::trendAt(items, now), UITideGraphDetailsNowView::kRising);
    // After the swap the dates are set again, because trendAt needs them ascending. The high water
    // is now an hour past and the low an hour ahead, which makes the trend falling.
    std::swap(items[0], items[1]);
    items[0].setM_dDate(now - 3600);
    items[1].setM_dDate(now + 3600);
    items[1].setM_ettType(sTideItem::kLow);
    EXPECT_EQ(UITideGraphDetailsNowView::trendAt(items, now), UITideGraphDetailsNowView::kFalling);

    auto head = UITideGraphDetailsNowView::create(zx::Rect(0, 0, 300, 60));
    // load reads the clock itself, a little later than now above. Equal levels throughout keep the
    // text the same even if the index has moved on by one.
    head->load(std::string("Sandy Hook"), items, std::vector<float>(180, 1.0f), origin);
    EXPECT_EQ(head->levelLabel()->text(), "1.00m");
    EXPECT_EQ(head->nameLabel()->text(), "Sandy Hook");
    // The events still give a falling trend, so an arrow is set; with kNone the image would be
    // null.
    EXPECT_TRUE(head->icon()->image());
    EXPECT_FALSE(head->timeLabel()->text().empty());
}

} // namespace

namespace {

// A level is written as the tide tables write it, the same in every
// language: a decimal point and the unit as it stands.
TEST_F(TideTilesTest, LevelsReadTheSameInEveryLanguage)
{
    struct Case {
        const char* language;
        int32_t units;
        const char* text;
    };
    // Russian and German usually write a decimal comma, and Arabic may use digits of its own, so
    // these languages would show a level that followed the locale.
    const Case cases[] = {
        { "en", 0, "2.73m" },
        { "ru", 0, "2.73m" },
        { "de", 0, "2.73m" },
        { "ru", 2, "8.96ft" },
        { "ar", 0, "2.73m" },
    };
    for (const Case& c : cases) {
        // Names the language in a failure message, since several cases expect the same text.
        SCOPED_TRACE(c.language);
        std::string code = c.language;
        ::useLanguage(code);
        // 2.7321 m is cut to two decimals as 2.73; in feet it is about 8.9636, shown as 8.96.
        EXPECT_EQ(tideDateTexts::levelText(2.7321, c.units), c.text);
    }
}

} // namespace
