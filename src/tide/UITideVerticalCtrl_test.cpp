// The tide day table: day grouping in the station's zone, row records, the
// background provider (rows and the request for more data), paging, a row's
// bar geometry and texts, the blink before a tapped day is reported, and a
// render of the table on a 4-inch phone and a pad.
#include "tide/TideViewsTestSupport.h"
#include "tide/UITideTableViewCell.h"
#include "tide/UITideVerticalCtrl.h"
#include "tide/UIViewBlink.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Window.h"

#include <filesystem>

namespace {

class TideTableTest : public TideChartTest {
protected:
    // The provider's reply comes back as a task on the main loop, so the loop has to run here;
    // just waiting would never see the loading flag fall.
    static bool waitForRows(UITideVerticalCtrl& table)
    {
        return zx::RunLoop::main().runUntil([&] { return !table.m_blLoading(); }, 10);
    }
};

TEST_F(TideTableTest, FourEventsOfADayFormOneRowWithTheirExtremes)
{
    double day = juneDay(15);
    std::vector<sTideItem> items = {
        tideEvent(day + 2 * 3600, sTideItem::kLow, 0.3),
        tideEvent(day + 8 * 3600 + 900, sTideItem::kHigh, 1.9),
        tideEvent(day + 14 * 3600 + 1800, sTideItem::kLow, 0.1),
        tideEvent(day + 20 * 3600 + 2700, sTideItem::kHigh, 1.7),
        tideEvent(day + 86400 + 3 * 3600, sTideItem::kLow, 0.4),
    };
    UITideVerticalCtrl::groupByDay(items, 0);
    // Grouping writes three kinds of mark: -1 for the head of a day with further events, the
    // head's index for those further events, and -2 for an event alone on its day, like the fifth
    // here. The provider makes rows from -1 heads, so a lone event gives none.
    EXPECT_EQ(items[0].m_iNextIndex(), -1);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(items[size_t(i)].m_iNextIndex(), 0);
    EXPECT_EQ(items[4].m_iNextIndex(), -2);
    myItem row = UITideVerticalCtrl::loadItem(items, &items[0]);
    EXPECT_FLOAT_EQ(row.m_minlevel, 0.1f);
    EXPECT_FLOAT_EQ(row.m_maxlevel, 1.9f);
    // The two times are those of the day's first and last event, 02:00 and 20:45, not those of the
    // extremes, which come at 14:30 (0.1) and 08:15 (1.9).
    EXPECT_DOUBLE_EQ(row.m_dDateGroup, day + 2 * 3600);
    EXPECT_DOUBLE_EQ(row.m_dDate, day + 20 * 3600 + 2700);
}

TEST_F(TideTableTest, DaysAreWholeDatesInTheStationsZone)
{
    // Two events on the 15th a month apart, then two at 23:30 and 00:30 UTC
    // that are both on the same day in UTC-5.
    std::vector<sTideItem> items = {
        tideEvent(zx::Calendar::gmt().date(2026, 5, 15, 12).timeIntervalSince1970(), sTideItem::kHigh, 1, -18000),
        tideEvent(zx::Calendar::gmt().date(2026, 6, 15, 12).timeIntervalSince1970(), sTideItem::kLow, 0, -18000),
        tideEvent(zx::Calendar::gmt().date(2026, 6, 16, 23, 30).timeIntervalSince1970(), sTideItem::kHigh, 1, -18000),
        tideEvent(zx::Calendar::gmt().date(2026, 6, 17, 0, 30).timeIntervalSince1970(), sTideItem::kLow, 0, -18000),
    };
    UITideVerticalCtrl::groupByDay(items, -18000);
    // At UTC-5 noon is 07:00, so both events fall on a 15th. They differ in month, and grouping by
    // the day number alone would join them.
    EXPECT_EQ(items[0].m_iNextIndex(), -2);
    EXPECT_EQ(items[1].m_iNextIndex(), -2);
    // 23:30 on the 16th is 18:30 at the station and 00:30 on the 17th is 19:30, still the 16th:
    // index 2 is the head and index 3 points to it.
    EXPECT_EQ(items[2].m_iNextIndex(), -1);
    EXPECT_EQ(items[3].m_iNextIndex(), 2);
}

TEST_F(TideTableTest, ProviderLeavesTheLastDayOutAndAsksForMoreNearTheEnd)
{
    auto parser = loadTideFixture();
    auto table = UITideVerticalCtrl::create(zx::Rect(0, 0, 320, 480));
    table->setLocation(std::string("T1"), std::string("Station"), parser.get(), juneDay(15));
    int32_t groups = table->getTideGroupCount();
    ASSERT_GE(groups, 8);
    auto snapshot = table->snapshot();
    auto result = myDataProvider::compute(snapshot, zx::Date::now().timeIntervalSince1970());
    EXPECT_EQ(int32_t(result.rows.size()), groups - 1);
    EXPECT_EQ(result.rows.front().name, table->getTideGroup(0)->getFormattedDay());
    // The station's data reaches far beyond the events: ask from the last day.
    ASSERT_TRUE(result.requestDate);
    // The request goes out when the last day's head is more than 1728000 seconds, 20 days, before
    // the end of the station's data. It carries that head's own time, not a midnight.
    EXPECT_DOUBLE_EQ(*result.requestDate, table->getTideGroup(groups - 1)->m_dDate());
    // Rows already shown are not made again.
    snapshot.maxLoaded = result.rows.back().m_dDate;
    // maxLoaded is the last event of the last shown day, later than that day's head, so the shown
    // heads fail the date test, and the day held back stays out as before. The 0 for now plays no
    // part: it is read when there are no events.
    EXPECT_TRUE(myDataProvider::compute(snapshot, 0).rows.empty());
    // Without events: a request from today 00:00 UTC and no rows.
    auto empty = myDataProvider::compute(myDataProvider::Snapshot {}, juneDay(20) + 3600);
    EXPECT_TRUE(empty.rows.empty());
    ASSERT_TRUE(empty.requestDate);
    EXPECT_DOUBLE_EQ(*empty.requestDate, juneDay(20));
}

TEST_F(TideTableTest, LoadViewAppendsRowsAndTheRequestReachesThePage)
{
    RecordingTidePage page;
    auto parser = loadTideFixture();
    auto table = UITideVerticalCtrl::create(zx::Rect(0, 0, 320, 480));
    // The delegate has to be in place before loadView: the request copies it into its snapshot as
    // it starts.
    table->setDelegate(&page);
    table->setLocation(std::string("T1"), std::string("Station"), parser.get(), juneDay(15));
    table->loadView();
    // The main loop has not run yet, so the flag and the footer must change within loadView
    // itself, not with the reply.
    EXPECT_TRUE(table->m_blLoading());
    EXPECT_FALSE(table->footer()->isHidden());
    // A second request while one runs is ignored.
    table->loadSegment(0, 10);
    ASSERT_TRUE(waitForRows(*table));
    EXPECT_TRUE(table->footer()->isHidden());
    EXPECT_EQ(int32_t(table->rows().size()), table->getTideGroupCount() - 1);
    EXPECT_EQ(table->table()->numberOfRowsInSection(0), int(table->rows().size()));
    auto requests = page.requestsCopy();
    // One request, though two loads were called: an accepted second load would have passed its own
    // request to the page.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].options, 3);
    // The same events again add nothing.
    table->loadSegment(int32_t(table->rows().size()), 10);
    ASSERT_TRUE(waitForRows(*table));
    EXPECT_EQ(int32_t(table->rows().size()), table->getTideGroupCount() - 1);
}

TEST_F(TideTableTest, RowBarSpansTheSharedScale)
{
    struct Case {
        float min, max, allMin, allMax;
        bool startsAtLeft, endsAtRight;
    } cases[] = {
        { -0.2f, 1.0f, -0.2f, 2.0f, true, false },
        { 0.5f, 2.0f, -0.2f, 2.0f, false, true },
        { 1.0f, 1.0f, -0.2f, 2.0f, false, false },
    };
    // The first case covers 1.2 of a scale of 2.2, about 55% of the room, from the left edge; the
    // second 1.5 of 2.2, about 68%, up to the right edge. The third has equal levels inside the
    // scale, so its width is 0.
    for (auto& c : cases) {
        UITideTableViewCell cell(zx::TableViewCellStyle::Subtitle, UITideTableViewCell::kReuseIdentifier);
        cell.setFrame(zx::Rect(0, 0, 320, 25));
        myItem item;
        item.m_minlevel = c.min;
        item.m_maxlevel = c.max;
        item.m_allminlevel = c.allMin;
        item.m_allmaxlevel = c.allMax;
        cell.loadItem(item);
        cell.layoutIfNeeded();
        double sw = cfgService::scaleX(33) - 4;
        double room = 320 - 2 * sw - 2 * 2;
        zx::Rect bar = cell.gradientLayer()->frame();
        if (c.startsAtLeft) {
            EXPECT_NEAR(bar.minX(), cell.leftLabel()->frame().maxX(), 1e-6);
        }
        if (c.endsAtRight) {
            EXPECT_NEAR(bar.maxX(), cell.leftLabel()->frame().maxX() + room, 1e-6);
        }
        EXPECT_NEAR(bar.width(), room * (c.max - c.min) / (c.allMax - c.allMin), 1e-4);
        EXPECT_NEAR(bar.height(), 26, 1e-9);
    }
}

TEST_F(TideTableTest, EqualLevelsEverywhereGiveAnEmptyBarNotAnInfiniteOne)
{
    UITideTableViewCell cell(zx::TableViewCellStyle::Subtitle, UITideTableViewCell::kReuseIdentifier);
    cell.setFrame(zx::Rect(0, 0, 320, 25));
    myItem item;
    item.m_minlevel = item.m_maxlevel = item.m_allminlevel = item.m_allmaxlevel = 1.0f;
    cell.loadItem(item);
    cell.layoutIfNeeded();
    // With one level everywhere both the day's span and the scale are 0, and a plain division
    // would give 0 / 0, a NaN that spreads into the frame. The row has to answer with 0 instead.
    EXPECT_EQ(cell.m_dWidth(), 0);
    EXPECT_EQ(cell.m_dLeftPadding(), 0);
    EXPECT_TRUE(std::isfinite(cell.gradientLayer()->frame().minX()));
}

TEST_F(TideTableTest, LevelTextsInFeetWithoutUnit)
{
    cfgService::sharedCfgService()->setSizeUnits(2);
    UITideTableViewCell cell(zx::TableViewCellStyle::Subtitle, UITideTableViewCell::kReuseIdentifier);
    myItem item;
    item.m_minlevel = -0.305f;
    item.m_maxlevel = 1.0f;
    item.name = "Jun 15";
    cell.loadItem(item);
    // Units 2 turn metres into feet: -0.305 m is about -1.0007 ft and 1 m about 3.2808 ft, both
    // shown with two decimals.
    EXPECT_EQ(cell.leftLabel()->text(), "-1.00");
    EXPECT_EQ(cell.rightLabel()->text(), "3.28");
    EXPECT_EQ(cell.mainLabel()->text(), "Jun 15");
    EXPECT_EQ(UITideVerticalCtrl::titleText(2, false), "Daily levels (ft)");
    EXPECT_EQ(UITideVerticalCtrl::titleText(1, true), "Highest and lowest daily water level (m)");
    // The unit lives in the shared settings, so tests that run later in the same process would
    // read feet without this.
    cfgService::sharedCfgService()->setSizeUnits(0);
}

class DayCatcher : public TideCellDelegate {
public:
    void onTideGraph(double date) override { days.push_back(date); }
    std::vector<double> days;
};

TEST_F(TideTableTest, TappedRowBlinksThenReportsTheStationDay)
{
    auto cell = UITideTableViewCell::create(zx::TableViewCellStyle::Subtitle, UITideTableViewCell::kReuseIdentifier);
    DayCatcher catcher;
    cell->setDelegate(&catcher);
    myItem item;
    // 02:00 UTC on the 16th is still the 15th at UTC-5.
    item.m_dDateGroup = juneDay(16) + 2 * 3600;
    item.m_iTimeZoneOffset = -18000;
    cell->loadItem(item);
    std::vector<double> alphas;
    bool done = false;
    UIViewBlink::blinkWithDuration(*cell, 0.25, 0.0625, [&] {
        done = true;
        cell->selectGraph();
    });
    // The blink is an opening fade and five more steps, 6 x 0.0625 = 0.375 in all, since the time
    // used up is tested after a step has run. It is still going at 0.36 and has ended by 0.41.
    run(0.36);
    EXPECT_FALSE(done);
    run(0.05);
    EXPECT_TRUE(done);
    EXPECT_EQ(cell->alpha(), 1);
    ASSERT_EQ(catcher.days.size(), 1u);
    // 02:00 less five hours is 21:00 on the 15th, and the report is that date's 00:00 UTC.
    EXPECT_DOUBLE_EQ(catcher.days[0], juneDay(15));
}

class TideTableRenderTest : public TideTableTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(TideTableRenderTest, RendersHeaderAndRows)
{
    std::string device = GetParam();
    useProfile(device == "pad" ? zx::DeviceProfile::ScreenClass::Pad9_7 : zx::DeviceProfile::ScreenClass::Phone4);
    auto parser = loadTideFixture();
    std::optional<zx::ScopedLocale> scope;
    for (auto& language : tideLanguages()) {
        SCOPED_TRACE(language.code);
        useTideLanguage(language, scope);
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        auto window = zx::Window::create(bounds);
        window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        auto table = UITideVerticalCtrl::create(bounds);
        window->addSubview(table);
        window->makeKeyAndVisible();
        table->setLocation(std::string("T1"), std::string("Station"), parser.get(), juneDay(15));
        table->loadView();
        ASSERT_TRUE(waitForRows(*table));
        table->layoutIfNeeded();
        zx::OffscreenHost offscreen;
        offscreen.renderFrame();
        auto image = offscreen.renderFrame();
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "tide-render";
        std::filesystem::create_directories(folder);
        // Device and language are both in the name, so the runs do not overwrite one another's
        // pictures.
        offscreen.writePNG((folder / ("table-" + device + "-" + language.code + ".png")).string());
        ASSERT_TRUE(image);
        ASSERT_GE(table->table()->visibleCells().size(), 5u);
        // Every visible row's bar lies between its two level texts.
        for (auto* cell : table->table()->visibleCells()) {
            auto* row = static_cast<UITideTableViewCell*>(cell);
            EXPECT_GE(row->gradientLayer()->frame().minX(), row->leftLabel()->frame().maxX() - 1e-6);
            EXPECT_LE(row->gradientLayer()->frame().maxX(), row->rightLabel()->frame().minX() + 1e-6);
            // A bar of no width could pass the two checks above, so the width is tested as well.
            EXPECT_GT(row->gradientLayer()->frame().width(), 0);
        }
    }
    clearTideLanguage(scope);
}

INSTANTIATE_TEST_SUITE_P(Devices, TideTableRenderTest, ::testing::Values("phone4", "pad"));

} // namespace
