// The tide graph: the series built from a tide document (levels, shift,
// positions, sections and strip texts), the chart's answers (level texts,
// marks, bands, markers), the tooltip, the chart's height, and the shown
// day's header and tiles while the chart scrolls.
#include "tide/TideViewsTestSupport.h"
#include "tide/UIChartHeaderView.h"
#include "tide/UILineChartFooterView.h"
#include "tide/UILineChartViewController.h"
#include "tide/UINowPointView.h"
#include "tide/UISunLayerView.h"
#include "tide/UITideCustomScrollView.h"
#include "tide/UITideDatePicker.h"
#include "tide/UITideGraphDetailsView.h"
#include "tide/UITideValueLabel.h"

#include "platform/base/Calendar.h"
#include "platform/ui/Window.h"

namespace {

// Fixes the clock, builds the graph controller from the nine-day tide fixture and checks what it
// answers. The clock is set before setLocation runs, because the moment taken as now is part of
// what gets built. setLocation alone fills chartData and daysOfWeek, so checks on the series can
// follow it directly. The chart, footer, picker and widths are read only after the controller has
// joined a window and loadView has run. Tests of the shown day or the scroll position also call
// viewWillAppear first.
class TideGraphTest : public TideChartTest {
protected:
    // setLocation gets a bare pointer, so the fixture's member keeps the parser alive for the
    // whole test. A second call in the same test replaces m_parser and lets go of the parser that
    // an earlier controller was given.
    std::shared_ptr<UILineChartViewController> graph(double day, zx::Rect frame = zx::Rect(0, 0, 375, 600))
    {
        m_parser = loadTideFixture();
        auto controller = UILineChartViewController::create(frame, 0);
        controller->setLocation(std::string("T1"), std::string("Station"), m_parser.get(), day);
        return controller;
    }
    std::shared_ptr<tideParser> m_parser;
};

// Nine days of 24 hours make 216 hours, and at one value a minute 9 * 1440 = 12960 values.
TEST_F(TideGraphTest, NineDaysGiveNineSectionsAndAStripOf216Hours)
{
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    auto controller = graph(juneDay(16));
    ASSERT_EQ(controller->chartData().size(), 1u);
    // One value a minute, whatever step the document packs.
    EXPECT_EQ(controller->chartData()[0].size(), controller->daysOfWeek().size());
    // The moments are in seconds, so neighbours lie 60 apart and an index counts minutes from the
    // start of the series.
    EXPECT_DOUBLE_EQ(controller->daysOfWeek()[1] - controller->daysOfWeek()[0], 60);
    EXPECT_GE(controller->daysOfWeek().size(), 12960u);
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(controller);
    controller->loadView();
    ASSERT_TRUE(controller->lineChartView());
    EXPECT_EQ(controller->lineChartView()->sectionCount(), 9);
    ASSERT_TRUE(controller->footerView());
    // The whole-number division drops an unfinished hour. Together with the next check it allows
    // 12960 to 13019 values, so a few values past the last full hour do no harm.
    EXPECT_EQ(controller->footerView()->sectionCount(), int32_t(controller->daysOfWeek().size() / 60));
    EXPECT_EQ(controller->footerView()->sectionCount(), 216);
    auto& labels = controller->footerView()->m_mapLabelToIndex();
    // One more label than there are hours: indices 0 to 216 mark both edges of each section,
    // including the closing one.
    EXPECT_EQ(labels.size(), 217u);
    // The day texts follow the station's clock (UTC-5).
    zx::DateFormatter day("MMM\ndd", zx::TimeZone::fixed(-18000));
    EXPECT_EQ(labels.at(0), day.stringFromDate(zx::Date(controller->daysOfWeek()[0])));
    // The closing label stands at minute 216 * 60 = 12960, which is one past the end when the
    // series has exactly 12960 values. The moment is therefore taken from the start of the last
    // hour, 215 * 60 = 12900, plus 3600 seconds.
    EXPECT_EQ(labels.at(216), day.stringFromDate(zx::Date(controller->daysOfWeek()[215 * 60] + 3600)));
}

// Data that starts at noon (the document's first moment is after the asked
// window) still has each ruler hour over its own moment on the station's clock.
TEST_F(TideGraphTest, TheRulersHoursStandOverTheirMomentsWhenTheDataStartsAtNoon)
{
    // The fixture is read as plain text here because its start has to be changed before it is
    // parsed.
    std::ifstream in(std::string(ZX_TESTDATA_DIR) + "/tide/station-9days.xml", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string document = bytes.str();
    const std::string midnight = "tdbeg=\"2026-06-14T00:00:00\"";
    auto at = document.find(midnight);
    // Without this check a fixture with another start would be parsed unchanged, and the test
    // would no longer cover data that begins at noon.
    ASSERT_NE(at, std::string::npos);
    document.replace(at, midnight.size(), "tdbeg=\"2026-06-14T12:00:00\"");
    // Declared before the controller, so it is destroyed after it; the controller is handed only
    // the bare pointer.
    auto parser = std::make_shared<tideParser>();
    parser->parseXMLFile(document);
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    auto controller = UILineChartViewController::create(zx::Rect(0, 0, 375, 600), 0);
    controller->setLocation(std::string("T1"), std::string("Station"), parser.get(), juneDay(14));
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(controller);
    controller->loadView();
    ASSERT_TRUE(controller->footerView());
    const auto& moments = controller->daysOfWeek();
    // The POSIX locale keeps the hour as plain digits from 0 to 23, which std::stoi below can read
    // whatever the device's language.
    zx::DateFormatter stationHour("H", zx::TimeZone::fixed(-18000), zx::Locale("en_US_POSIX"));
    // If the data began at the station's midnight, a ruler that simply counted its hours from 0
    // would pass as well, and the comparison would prove nothing.
    ASSERT_NE(stationHour.stringFromDate(zx::Date(moments.front())), "0") << "the data must start off a midnight";
    int checked = 0;
    for (const auto& label : controller->footerView()->labels(25)) {
        // Labels that carry a day instead of an hour are skipped, and so are those past the last
        // value, which have no moment to compare with. A label's index counts hours, so label 5
        // belongs to moments[300].
        if (!label.hourText || size_t(label.index) * 60 >= moments.size())
            continue;
        int hour = std::stoi(stationHour.stringFromDate(zx::Date(moments[size_t(label.index) * 60])));
        ASSERT_EQ(label.text, controller->footerView()->hourText(hour)) << "at index " << label.index;
        ++checked;
    }
    // Guards against a loop that passes because it skipped nearly every label.
    EXPECT_GT(checked, 50);
}

// chartHeight is static and needs no controller. Its answer depends on the device profile as well
// as the height passed in, so each profile is set just before its call.
TEST_F(TideGraphTest, ChartHeightByDevice)
{
    useProfile(zx::DeviceProfile::ScreenClass::Phone4);
    EXPECT_DOUBLE_EQ(UILineChartViewController::chartHeight(568), 264);
    usePad();
    EXPECT_DOUBLE_EQ(UILineChartViewController::chartHeight(1000), 420);
    usePhone();
    EXPECT_DOUBLE_EQ(UILineChartViewController::chartHeight(600), 300);
}

TEST_F(TideGraphTest, NegativeLevelsAreShiftedAndReadBackAsTheRealLevel)
{
    // The shift is what lifts the lowest level to zero. A lowest level of -37 needs 37, levels
    // that are all positive need none, and an empty list also gives 0 instead of searching for a
    // minimum.
    EXPECT_FLOAT_EQ(UILineChartViewController::levelShift({ 10, 200, 50 }), 0);
    EXPECT_FLOAT_EQ(UILineChartViewController::levelShift({ -37, 120, 404 }), 37);
    EXPECT_FLOAT_EQ(UILineChartViewController::levelShift({}), 0);
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    auto controller = graph(juneDay(16));
    auto& line = controller->chartData()[0];
    EXPECT_GE(*std::min_element(line.begin(), line.end()), 0.0f);
    auto chart = UILineChartView::create(zx::Rect(0, 0, 300, 200));
    // The special line index returns the shift undone and scaled by 100: a shift of 37 would give
    // -0.37. Adding this to a plotted value gives back the real level.
    float offset
        = controller->lineChartViewVerticalValueForHorizontalIndex(*chart, 0, UILineChartViewDelegate::kOffsetLine);
    EXPECT_FLOAT_EQ(offset, -controller->fadd() / 100.0f);
    // Past the end the answer is the raw scale's 0.
    EXPECT_FLOAT_EQ(controller->lineChartViewVerticalValueForHorizontalIndex(*chart, uint32_t(line.size()), 0), offset);
}

// Units 0 and 1 both print metres, and 2 converts to feet: 1.23 * 3.28084 = 4.035, shown as 4.04,
// and -0.37 * 3.28084 = -1.214, shown as -1.21. The sign survives the conversion.
TEST_F(TideGraphTest, LevelTextsInMetresAndFeet)
{
    struct Case {
        int units;
        float metres;
        const char* text;
    } cases[] = { { 0, -0.37f, "-0.37m" }, { 1, 1.23f, "1.23m" }, { 2, 1.23f, "4.04ft" }, { 2, -0.37f, "-1.21ft" } };
    for (auto& c : cases)
        EXPECT_EQ(UILineChartViewController::formatLevel(c.metres, c.units), c.text) << c.text;
}

TEST_F(TideGraphTest, SunBandRunsFromSunriseToSunset)
{
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    auto controller = graph(juneDay(16));
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(controller);
    controller->loadView();
    auto* chart = controller->lineChartView();
    // The width of one index comes from the loaded chart; at zero, the band's width check below
    // would hold for any pair of indices.
    double w = chart->getWidthPerIndex();
    ASSERT_GT(w, 0);
    const sAstroItem* sunrise = nullptr;
    for (auto& item : controller->m_pAstroItems()) {
        // Only a rise with both ends inside the series will do: an index above 0 means that it is
        // not cut off at the start, and a later next index gives the band a real width.
        if (item.m_eaaType() == sAstroItem::kSunrise && item.m_iIndex() > 0 && item.m_iNextIndex() > item.m_iIndex()) {
            sunrise = &item;
            break;
        }
    }
    ASSERT_TRUE(sunrise);
    // The last argument asks for the back layer, where the bands lie. A rise at index 300 with its
    // set at 1200 would give a band 900 indices wide.
    auto band = controller->lineChartViewDotViewAtHorizontalIndex(*chart, uint32_t(sunrise->m_iIndex()), 0, 2);
    ASSERT_TRUE(std::dynamic_pointer_cast<UISunLayerView>(band));
    EXPECT_NEAR(band->frame().width(), w * (sunrise->m_iNextIndex() - sunrise->m_iIndex()), 1e-6);
    EXPECT_EQ(band->tag(), 0);
    // The set of a rise inside the series gives no band of its own.
    auto set = controller->lineChartViewDotViewAtHorizontalIndex(*chart, uint32_t(sunrise->m_iNextIndex()), 0, 2);
    EXPECT_FALSE(std::dynamic_pointer_cast<UISunLayerView>(set));
}

// On the front layer a value can be both the present moment and a tide event; the now point takes
// precedence there, and other events get their label.
TEST_F(TideGraphTest, NowPointWinsAndEventsGetLabelsAndMarks)
{
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    auto controller = graph(juneDay(16));
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(controller);
    controller->loadView();
    auto* chart = controller->lineChartView();
    int32_t now = controller->m_iNowIndexOld();
    ASSERT_GE(now, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<UINowPointView>(
        controller->lineChartViewDotViewAtHorizontalIndex(*chart, uint32_t(now), 0, 1)));
    const sTideItem* high = nullptr;
    for (auto& item : controller->m_pTideItems()) {
        // A high water that falls on the present index is passed over, since the now point would
        // be returned in place of its label.
        if (item.m_ettType() == sTideItem::kHigh && item.m_iIndex() >= 0 && item.m_iIndex() != now) {
            high = &item;
            break;
        }
    }
    ASSERT_TRUE(high);
    auto label = controller->lineChartViewDotViewAtHorizontalIndex(*chart, uint32_t(high->m_iIndex()), 0, 1);
    ASSERT_TRUE(std::dynamic_pointer_cast<UITideValueLabel>(label));
    EXPECT_EQ(label->tag(), 1);
    auto marks = controller->chartExtremumDataInLineChartView(*chart);
    ASSERT_FALSE(marks.empty());
    // A mark's height is a sign that tells the two kinds of segment apart, not a size in points.
    for (auto& mark : marks)
        EXPECT_TRUE(mark.height() == 1 || mark.height() == -1);
}

TEST_F(TideGraphTest, ScrollingMovesTheShownDayHeaderAndTiles)
{
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    auto controller = graph(juneDay(16));
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(controller);
    window->makeKeyAndVisible();
    controller->loadView();
    controller->viewWillAppear(false);
    auto* header = dynamic_cast<UIChartHeaderView*>(controller->lineChartView()->headerView());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel().text(), "Jun 16");
    auto* strip = controller->lineChartView()->linesScrollView();
    double w = controller->lineChartView()->getWidthPerIndex();
    // Two days further on.
    zx::Point offset(strip->contentOffset().x + 2 * 1440 * w, 0);
    // The report is made by hand with the new offset, so the header and the tiles must follow the
    // offset passed in and not the strip's own.
    controller->syncContentOffset(*strip, offset);
    EXPECT_EQ(header->titleLabel().text(), "Jun 18");
    EXPECT_DOUBLE_EQ(controller->m_pDetailsView()->m_dLastDate(), juneDay(18));
}

TEST_F(TideGraphTest, PickedDayOutsideTheSeriesAsksThePageForIt)
{
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    // Declared before the controller, which holds only a pointer to it, so the page is still there
    // when the controller goes.
    RecordingTidePage page;
    auto controller = graph(juneDay(16));
    // Set after graph(), so a request made while the series was being built would not be counted
    // here.
    controller->setDelegate(&page);
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(controller);
    controller->loadView();
    auto* picker = controller->m_pDatePicker();
    ASSERT_TRUE(picker);
    // Nine days around June 16 cannot reach June 30, so the graph has no values to scroll to and
    // has to ask.
    picker->setDate(zx::Date(juneDay(30)));
    controller->onDateDismiss(*picker, true);
    ASSERT_EQ(page.requests.size(), 1u);
    EXPECT_EQ(page.requests[0].options, 0);
    EXPECT_DOUBLE_EQ(page.requests[0].date, juneDay(30));
    // The graph's own day never asks.
    picker->setDate(zx::Date(controller->m_dDatePickerDate()));
    controller->onDateDismiss(*picker, true);
    // The count stays at one: picking the day the graph already stands on adds no request.
    EXPECT_EQ(page.requests.size(), 1u);
}

// A series with nothing for the asked days builds an empty graph; when its
// sun and moon events do not reach today either, the page is asked once for
// today's data. A parser without any series changes nothing.
TEST_F(TideGraphTest, AnEmptySeriesAsksForTodayWhenTheEventsMissIt)
{
    // 65 days after June 16 is August 20, far beyond the nine days of the fixture.
    const double later = juneDay(16) + 65 * 86400.0;
    struct Case {
        const char* name;
        double now;
        size_t requests;
    };
    for (const Case& c : { Case { "today beyond the events", later + 12 * 3600, 1u },
             Case { "today among the events", juneDay(16) + 12 * 3600, 0u } }) {
        SCOPED_TRACE(c.name);
        m_clock.clock().set(c.now);
        RecordingTidePage page;
        auto parser = loadTideFixture();
        auto controller = UILineChartViewController::create(zx::Rect(0, 0, 375, 600), 0);
        // The page must be set before setLocation, because the request is made during that call.
        controller->setDelegate(&page);
        controller->setLocation(std::string("T1"), std::string("Station"), parser.get(), later);
        // An empty graph still has its one line; it is the line that holds no values.
        ASSERT_EQ(controller->chartData().size(), 1u);
        EXPECT_TRUE(controller->chartData()[0].empty());
        ASSERT_EQ(page.requests.size(), c.requests);
        if (c.requests) {
            // The request names the start of today by the GMT calendar, not the present moment
            // twelve hours into it.
            EXPECT_DOUBLE_EQ(
                page.requests[0].date, zx::Calendar::gmt().startOfDay(zx::Date(c.now)).timeIntervalSince1970());
            EXPECT_EQ(page.requests[0].options, 0);
        }
    }

    m_clock.clock().set(later + 12 * 3600);
    RecordingTidePage page;
    auto controller = graph(juneDay(16));
    // The page joins only after the first series is built, so the empty list at the end speaks for
    // the second setLocation alone.
    controller->setDelegate(&page);
    tideParser none;
    none.setM_blExternalDataMode(true);
    controller->setLocation(std::string("T1"), std::string("Station"), &none, later);
    EXPECT_FALSE(controller->chartData()[0].empty()) << "the graph built before stays";
    EXPECT_TRUE(page.requests.empty());
}

TEST_F(TideGraphTest, TooltipShowsLevelTimeAndDate)
{
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    auto controller = graph(juneDay(16));
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(controller);
    controller->loadView();
    auto* chart = controller->lineChartView();
    // The clock's moment serves as the selected value, so the expected time and date in the
    // tooltip are known.
    uint32_t index = uint32_t(controller->m_iNowIndexOld());
    controller->lineChartViewDidSelectLineAtIndex(*chart, 0, index, zx::Point(100, 50));
    EXPECT_TRUE(controller->tooltipVisible());
    EXPECT_EQ(controller->tooltipView()->textLabel().text(), controller->levelText(index));
    // Noon UTC is 7:00 AM at the station.
    std::string bottom = controller->tooltipView()->bottomView()->textLabel().text();
    EXPECT_NE(bottom.find("7:00"), std::string::npos) << bottom;
    EXPECT_NE(bottom.find("Jun 16"), std::string::npos) << bottom;
    controller->didDeselectLineInLineChartView(*chart);
    EXPECT_FALSE(controller->tooltipVisible());
}

} // namespace

namespace {

TEST_F(TideGraphTest, ALayoutForANewSizeKeepsTheShownMoment)
{
    usePad();
    m_clock.clock().set(juneDay(16) + 12 * 3600);
    auto controller = graph(juneDay(16), zx::Rect(0, 0, 768, 954));
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(controller);
    controller->loadView();
    controller->viewWillAppear(false);
    auto* chart = controller->lineChartView();
    // The moment in the middle is compared as an index, not as an offset, because the same offset
    // stands for another moment once the width per index changes.
    auto before = chart->centerIndexForOffset(chart->linesScrollView()->contentOffset().x);
    ASSERT_TRUE(before);
    controller->layoutSubviewsForced();
    auto after = chart->centerIndexForOffset(chart->linesScrollView()->contentOffset().x);
    ASSERT_TRUE(after);
    // Two indices are two minutes, which leaves room for rounding between offset and index.
    EXPECT_NEAR(*after, *before, 2);
    // The strip under the plot stands where the plot stands.
    auto* strip = dynamic_cast<UITideCustomScrollView*>(chart->footerView());
    ASSERT_TRUE(strip);
    EXPECT_NEAR(strip->contentOffset().x, chart->linesScrollView()->contentOffset().x, 1);
}

} // namespace
