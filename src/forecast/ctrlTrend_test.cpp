// The pressure and temperature trend graph: which window a record draws, the
// scales it makes, the texts of its columns and its info panel's short life
// on the manual clock.
#include "forecast/ctrlTrend.h"
#include "forecast/ctrlTrendInfo.h"
#include "forecast/ctrlTrendItem.h"

#include "forecast/ForecastTestSupport.h"
#include "forecast/ctrlDetailItem.h"
#include "screen-parts/IRequestResync.h"

#include "controls/VerticallyAlignedLabel.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

// Stands for an absent reading. SetUp gives it to both present values, so a test that wants a
// present column must set its own reading first.
constexpr double kMissing = -10000;

// A series as the record holds it: the past entries (-1, -4, ...) first,
// then the coming ones (+1, +4, ...).
std::vector<archiveItem> series(const std::vector<double>& past, const std::vector<double>& coming, int unit = 0)
{
    std::vector<archiveItem> list;
    // Entry i lies 1 + 3i hours from now, so eight past entries run from -1 to -22 hours and eight
    // coming ones from +1 to +22.
    for (size_t i = 0; i < past.size(); ++i)
        list.emplace_back(-1 - 3 * static_cast<int>(i), past[i], unit);
    for (size_t i = 0; i < coming.size(); ++i)
        list.emplace_back(1 + 3 * static_cast<int>(i), coming[i], unit);
    return list;
}

// The default of eight fills one half of a full series; two such halves make the sixteen entries
// that allow all three windows.
std::vector<double> flat(double value, int count = 8)
{
    return std::vector<double>(count, value);
}

// Parent view of the graphs under test. It only counts the resync requests it receives; a tab
// selection is ignored and the requested detail size is empty.
class RecordingPage : public zx::View, public IRequestResync {
public:
    explicit RecordingPage(const zx::Rect& frame)
        : zx::View(frame)
    { }
    void requestResync(zx::View*) override { ++resyncs; }
    void eventTabSelected(int) override { }
    zx::Size requestDetailSize() override { return {}; }
    int resyncs { 0 };
};

// Fixture with the clock held at 13:40, one record and one page. Tests change the settings and the
// record first and load a graph afterwards.
class TrendTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        setNow(at(13, 40));
        m_cfg = cfgService::sharedCfgService();
        // The starting choices are window 2, display mode 0 (pressure) and hour labels counted
        // from now, such as "+4h". Several expectations below rest on these without setting them
        // again.
        m_cfg->setCCGraphOptions(2);
        m_cfg->setTrend(0);
        m_cfg->setHoursInTimeline(0);
        m_item->setM_ePressUnits(4);
        m_item->setM_eTempUnits(1);
        m_item->setM_pCurrentTime(at(13, 40));
        // Without present readings the scales come from the series alone, which the overflow and
        // minimum-span tests count on.
        m_item->setM_dPressure(kMissing);
        m_item->setdTemp(kMissing);
    }

    // Each call adds one more graph to the same page, so most loops take theirs off before the
    // next round. Passing false builds a graph with null settings.
    std::shared_ptr<ctrlTrend> graph(bool withSettings = true)
    {
        auto trend = ctrlTrend::create(
            { 2, 0, 370, 160 }, CTessalyLanguage::sharedLanguage(), withSettings ? m_cfg : nullptr, 0);
        m_page->addSubview(trend);
        return trend;
    }

    // Sixteen entries in both series, the coming values above the past ones, so every window is
    // possible. The present readings are left as they are.
    void fullRecord()
    {
        m_item->setM_parrPValues(series(flat(1012), flat(1014), 4));
        m_item->setM_parrTValues(series(flat(15), flat(18)));
    }

    // A tap at a point of the graph, handed over as the detail page does.
    static int tap(ctrlTrend& trend, zx::Point inGraph)
    {
        zx::Point inPage = trend.convertPointToView(inGraph, trend.superview());
        // The click is expected with y measured from one page height further down: with a page of
        // 400 points, a tap at y 80 of the page goes in as -320. The closing 0 marks a real tap,
        // where 1 is only a hit-test probe.
        return trend.doClick({ inPage.x, inPage.y - ctrlDetailItem::getDefaultHeight(0, 0) }, 0);
    }

    // The button's frame is in the info panel's coordinates, so its centre is converted into the
    // graph's, which is what tap() takes.
    static zx::Point centreOf(ctrlTrend& trend, zx::View* button)
    {
        zx::Rect f = button->frame();
        return trend.convertPointFromView({ f.midX(), f.midY() }, trend.infoPanel());
    }

    // Moves the manual clock on and runs what has fallen due, so the panel's timeout is tested
    // without waiting.
    static void advance(double seconds) { zx::RunLoop::main().advanceAndRun(seconds); }

    std::shared_ptr<cfgService> m_cfg;
    // Initialised while the fixture is constructed, that is, before SetUp fills in its units, time
    // and readings. The graphs get it as a raw pointer.
    std::shared_ptr<ctrlItem> m_item = tile();
    std::shared_ptr<RecordingPage> m_page = std::make_shared<RecordingPage>(zx::Rect { 0, 0, 375, 600 });
};

// ---- Windows -----------------------------------------------------------------------------------

TEST_F(TrendTest, TheDataAndTheStoredChoiceDecideTheWindow)
{
    // Window 1 is the past, 2 lies around now and 4 is the coming hours. A stored 0 names no
    // window; presentColumn is where hour 0 must land.
    struct Case {
        size_t entries;
        int stored;
        int drawn;
        int presentColumn;
    };
    // Ten entries draw window 1 whatever is stored. Sixteen follow the stored window and fall back
    // to 2 when 0 is stored.
    const Case cases[] = {
        { 10, 0, 1, 8 },
        { 10, 1, 1, 8 },
        { 10, 2, 1, 8 },
        { 10, 4, 1, 8 },
        { 16, 0, 2, 4 },
        { 16, 1, 1, 8 },
        { 16, 2, 2, 4 },
        { 16, 4, 4, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, stored " << c.stored);
        m_cfg->setCCGraphOptions(c.stored);
        // The past half stays at eight entries, so 10 leaves two coming ones and 16 leaves eight.
        size_t coming = c.entries - 8;
        m_item->setM_parrPValues(series(flat(1012), flat(1013, static_cast<int>(coming)), 4));
        m_item->setM_parrTValues(series(flat(15), flat(16, static_cast<int>(coming))));
        m_item->setM_dPressure(1012);
        m_item->setdTemp(15);
        auto trend = graph();
        trend->Load(m_item.get());
        EXPECT_EQ(trend->getValidOptions(m_item.get()), c.drawn);
        // The windows are bits: 7 is 1 + 2 + 4, all of them possible, while a short series leaves
        // only bit 1.
        EXPECT_EQ(trend->m_eccLastPossibleOptions(), c.entries == 16 ? 7 : 1);
        EXPECT_EQ(trend->column(c.presentColumn)->m_iHour(), 0);
        trend->removeFromSuperview();
    }
}

TEST_F(TrendTest, EachWindowPutsItsHoursIntoTheNineColumns)
{
    // Nine columns hold eight entries and the present. Now stands at the right end in window 1, in
    // the middle in window 2 and at the left end in window 4.
    const std::pair<int, std::vector<int>> windows[] = {
        { 1, { -22, -19, -16, -13, -10, -7, -4, -1, 0 } },
        { 2, { -10, -7, -4, -1, 0, 1, 4, 7, 10 } },
        { 4, { 0, 1, 4, 7, 10, 13, 16, 19, 22 } },
    };
    fullRecord();
    // The present readings are needed because the loop expects pressure in all nine columns, the
    // one for hour 0 included.
    m_item->setM_dPressure(1013);
    m_item->setdTemp(16);
    for (const auto& [window, hours] : windows) {
        SCOPED_TRACE(window);
        m_cfg->setCCGraphOptions(window);
        auto trend = graph();
        trend->Load(m_item.get());
        for (int k = 0; k < ctrlTrend::kColumns; ++k) {
            EXPECT_EQ(trend->column(k)->m_iHour(), hours[k]) << "column " << k;
            EXPECT_TRUE(trend->column(k)->hasPressure()) << "column " << k;
        }
        trend->removeFromSuperview();
    }
}

TEST_F(TrendTest, ExtremesOfAWindowTakeOnlyItsEntries)
{
    // Past 1000..1007, coming 1020 + index; the +13 hours entry (index 12) is
    // the last one window 2 looks at.
    std::vector<double> past { 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007 };
    std::vector<double> coming { 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027 };
    auto list = series(past, coming, 4);
    // The pair is the highest value first, then the lowest, the same order as the graph's scales.
    EXPECT_EQ(ctrlTrend::calculateExtremeValues(list, 1), std::make_pair(1007.0, 1000.0));
    // The past half gives the low 1000. The high is 1024 at +13h, one entry beyond +10h, the last
    // hour this window has a column for; stopping at the last column would give 1023.
    EXPECT_EQ(ctrlTrend::calculateExtremeValues(list, 2), std::make_pair(1024.0, 1000.0)) << "+13h counts";
    EXPECT_EQ(ctrlTrend::calculateExtremeValues(list, 4), std::make_pair(1027.0, 1020.0));
    // Eight past entries and one coming make nine, too few for window 2. The pair 10000/10000
    // means that no extremes were found, so it must not be taken for a scale.
    EXPECT_EQ(ctrlTrend::calculateExtremeValues(series(past, { 1020 }), 2), std::make_pair(10000.0, 10000.0))
        << "window 2 needs a full series";
    EXPECT_EQ(ctrlTrend::calculateExtremeValues({}, 1), std::make_pair(10000.0, 10000.0));
}

TEST_F(TrendTest, APastWindowNeverShowsComingHoursLeftOfNow)
{
    // Four past hours are missing from the archive: the series is short, so
    // the past window is drawn, and its coming entries stay out of it.
    m_item->setM_parrPValues(series({ 1010, 1011, 1012, 1013 }, flat(1030), 4));
    m_item->setM_parrTValues(series({ 10, 11, 12, 13 }, flat(30)));
    m_item->setM_dPressure(1010);
    m_item->setdTemp(10);
    auto trend = graph();
    trend->Load(m_item.get());
    for (int k = 0; k < ctrlTrend::kColumns; ++k) {
        SCOPED_TRACE(k);
        int hour = trend->column(k)->m_iHour();
        // A column without an entry answers kNoHour rather than an hour, so both answers are
        // allowed; a positive hour is not.
        EXPECT_TRUE(hour <= 0 || hour == ctrlTrendItem::kNoHour);
    }
    // The four entries -1, -4, -7 and -10 fill columns 7 down to 4, next to now in column 8.
    // Columns 3 to 0 stay empty instead of being filled with coming hours.
    EXPECT_EQ(trend->column(4)->m_iHour(), -10);
    EXPECT_TRUE(trend->column(3)->isEmpty());
    // The past values end at 1013 and the coming ones are all 1030, so a high end below 1020 can
    // only come from the past.
    EXPECT_LT(trend->pressureScale().first, 1020) << "the scale leaves the coming values out";
}

// ---- Scales ------------------------------------------------------------------------------------

TEST_F(TrendTest, CloseTemperaturesGetAFifteenDegreeScaleUnderTheirMiddle)
{
    struct Case {
        int units;
        std::vector<double> values;
        double present;
        double low;
        double high;
    };
    // The present value counts among the extremes. In the first row 10 to 12 has its middle at 11,
    // and the scale runs from 12.5 below it to 2.5 above it. The second row is the same with each
    // distance times 9/5: 52 - 22.5 and 52 + 4.5. The third already spans 15 degrees and keeps its
    // own ends.
    const Case cases[] = {
        { 1, { 11, 10 }, 12, -1.5, 13.5 },
        { 2, { 52, 50 }, 54, 29.5, 56.5 },
        { 1, { 20, 5 }, 12, 5, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        m_item->setM_eTempUnits(c.units);
        m_item->setM_parrTValues(series(c.values, {}));
        m_item->setdTemp(c.present);
        auto trend = graph();
        trend->LoadT(m_item.get());
        // The second member of a scale is its low end, the first its high end.
        EXPECT_NEAR(trend->temperatureScale().second, c.low, 1e-9);
        EXPECT_NEAR(trend->temperatureScale().first, c.high, 1e-9);
        trend->removeFromSuperview();
    }
}

TEST_F(TrendTest, APresentPressureOfZeroOrMissingNeverLowersTheLowEnd)
{
    m_item->setM_parrPValues(series({ 1012, 1010 }, {}, 4));
    m_item->setM_dPressure(kMissing);
    // A graph loaded with the present pressure missing gives the low end and the column count that
    // the unusable readings must reproduce.
    auto reference = graph();
    reference->LoadP(m_item.get());
    // Counts the columns that hold a pressure, passing over any that are null, so an extra bar for
    // the present would show up as one more.
    auto withPressure = [](const ctrlTrend& trend) {
        int count = 0;
        for (int i = 0; i < 9; ++i)
            count += trend.column(i) && trend.column(i)->hasPressure();
        return count;
    };
    // -1 is what a day record answers for a pressure it was not given.
    for (double present : { 0.0, -1.0, -3.0 }) {
        SCOPED_TRACE(present);
        m_item->setM_dPressure(present);
        auto trend = graph();
        trend->LoadP(m_item.get());
        EXPECT_DOUBLE_EQ(trend->pressureScale().second, reference->pressureScale().second);
        EXPECT_EQ(withPressure(*trend), withPressure(*reference)) << "no present column of its own";
    }
    // The counter-check: 1000 lies below the series' 1010 and is a usable reading, so it has to
    // pull the low end down, with some room beneath it.
    m_item->setM_dPressure(1000);
    auto lower = graph();
    lower->LoadP(m_item.get());
    EXPECT_LT(lower->pressureScale().second, 1000) << "a real reading below the series does";
}

TEST_F(TrendTest, AWidePressureRangeSetsTheOverflowOnEveryColumn)
{
    m_item->setM_ePressUnits(2);
    m_item->setM_parrPValues(series({ 760, 755 }, {}, 2));
    auto trend = graph();
    trend->Load(m_item.get());
    // The range 755 to 760 is 5 wide. It is lengthened by 0.75, 15% of itself, at the low end
    // only, which gives 754.25 to 760 and the span of 5.75 below.
    EXPECT_DOUBLE_EQ(trend->pressureScale().second, 754.25);
    EXPECT_DOUBLE_EQ(trend->pressureScale().first - trend->pressureScale().second, 5.75);
    EXPECT_TRUE(trend->pressureOverflow());
    // The flag has to reach the columns as well as the graph, including those without an entry of
    // their own.
    for (auto& column : trend->columns())
        EXPECT_TRUE(column->m_blPressureOverflow()) << column->m_iNumber();
}

TEST_F(TrendTest, EveryPressureUnitHasItsScaleAndOverflowLimit)
{
    struct Case {
        int unit;
        double a;
        double b;
        bool overflow;
        // A 0 means that the span is not checked, as in the rows that overflow and so get no
        // minimum.
        double minimumSpan;
    };
    // About 2 hPa stays under the limit and gets the 10 hPa minimum; about
    // 10 hPa is over it.
    const Case cases[] = {
        { 1, 29.92, 29.86, false, 0.2953858 },
        { 1, 29.92, 29.62, true, 0 },
        { 2, 760, 758, false, 7.5028 },
        { 4, 1013, 1011, false, 10.002883 },
        { 4, 1013, 1003, true, 0 },
        { 5, 101.3, 101.1, false, 1.0002883 },
        { 5, 101.3, 100.3, true, 0 },
        { 6, 14.69, 14.66, false, 0.1450800 },
        { 7, 1.0, 0.998, false, 0.0098721 },
        { 8, 1.033, 1.031, false, 0.0102001 },
        { 9, 760, 758, false, 7.5028011 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " " << c.a << "/" << c.b);
        m_item->setM_ePressUnits(c.unit);
        m_item->setM_parrPValues(series({ c.a, c.b }, {}, c.unit));
        // SetUp left the present pressure missing, so the two entries alone decide both the span
        // and the overflow.
        auto trend = graph();
        trend->LoadP(m_item.get());
        EXPECT_EQ(trend->pressureOverflow(), c.overflow);
        double span = trend->pressureScale().first - trend->pressureScale().second;
        if (c.minimumSpan > 0) {
            // Units 2 and 9 get the same values but minimum spans that differ by 0.0000011, just
            // more than this tolerance; a looser one would no longer tell them apart.
            EXPECT_NEAR(span, c.minimumSpan, 1e-6);
        }
        trend->removeFromSuperview();
    }
}

TEST_F(TrendTest, AWindowWithoutEntriesTakesItsScaleFromThePresent)
{
    // Only the outlook arrived: the past window has nothing to scale by.
    m_item->setM_parrPValues(series({}, flat(1020), 4));
    m_item->setM_parrTValues(series({}, flat(25)));
    m_item->setM_dPressure(1012);
    m_item->setdTemp(14);
    auto trend = graph();
    trend->Load(m_item.get());
    // Eight entries are a short series, so window 1 is drawn and none of them belongs to it. The
    // scale is then centred on the present 1012 and ignores the coming 1020.
    auto [high, low] = trend->pressureScale();
    EXPECT_NEAR((high + low) / 2, 1012, 1e-9);
    EXPECT_LT(high, 1020);
    // In the past window the present is the last column, number 8.
    ctrlTrendItem* now = trend->column(8);
    EXPECT_TRUE(now->hasPressure());
    EXPECT_GT(now->pressurePoint().y, 0) << "the present bar stands inside the graph";
    EXPECT_GT(trend->temperatureScale().first, 14);
    EXPECT_LT(trend->temperatureScale().second, 14);
}

// ---- Columns -----------------------------------------------------------------------------------

TEST_F(TrendTest, PressureLabelsFollowTheUnit)
{
    struct Case {
        int unit;
        double value;
        const char* text;
    };
    // The unit decides the decimals: two for units 1 and 6, so 14.7 becomes "14.70", one for unit
    // 5, and none for units 4 and 2, so 1013.4 becomes "1013".
    const Case cases[] = {
        { 1, 29.92, "29.92" },
        { 5, 101.3, "101.3" },
        { 4, 1013, "1013" },
        { 4, 1013.4, "1013" },
        { 6, 14.7, "14.70" },
        { 2, 760, "760" },
    };
    // A single column can be loaded without any graph; the caller then has to supply the scale's
    // ends itself.
    auto column = ctrlTrendItem::create({ 0, 0, 40, 122 }, 3, 0, 2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        archiveItem entry(-4, c.value, c.unit);
        // The column is used again for each row, so it is emptied before the next entry goes in.
        column->reset();
        column->LoadP(&entry, c.value + 1, c.value - 1);
        EXPECT_EQ(column->pressLabel()->text(), c.text);
    }
}

TEST_F(TrendTest, APresentPressureInKilopascalsKeepsOneDecimal)
{
    m_item->setM_ePressUnits(5);
    m_item->setM_parrPValues(series(flat(101.2), flat(101.4), 5));
    m_item->setM_parrTValues(series(flat(15), flat(18)));
    // The present value differs from both halves of the series, 101.2 and 101.4, so the label can
    // only have come from the present reading.
    m_item->setM_dPressure(101.3);
    auto trend = graph();
    trend->Load(m_item.get());
    EXPECT_EQ(trend->column(4)->pressLabel()->text(), "101.3");
}

TEST_F(TrendTest, HourLabelsCountFromNowAndThePresentShowsTheTime)
{
    fullRecord();
    m_item->setM_dPressure(1013);
    m_item->setdTemp(16);
    auto trend = graph();
    trend->Load(m_item.get());
    // In window 2 the columns hold -10, -7, -4, -1, 0, 1, 4, 7 and 10 hours, so column 2 is -4 and
    // column 7 is +7.
    EXPECT_EQ(trend->column(2)->hourLabel()->text(), "-4h");
    EXPECT_EQ(trend->column(7)->hourLabel()->text(), "+7h");
    const std::string& now = trend->column(4)->hourLabel()->text();
    // 13:40 is shown on the twelve-hour clock. Looking for "1:40" only leaves the form of its
    // marker open, and the missing "h" tells the time from an hour offset.
    EXPECT_NE(now.find("1:40"), std::string::npos) << now;
    EXPECT_EQ(now.find("h"), std::string::npos) << now;
}

TEST_F(TrendTest, ClockTimesOnAPhoneTakeTwoLinesWithTheirMarker)
{
    // Setting 1 replaces the offsets from now with clock times.
    m_cfg->setHoursInTimeline(1);
    fullRecord();
    m_item->setM_dPressure(1013);
    m_item->setdTemp(16);
    auto trend = graph();
    trend->Load(m_item.get());
    zx::Label* label = trend->column(6)->hourLabel();
    EXPECT_NE(label->text().find("5"), std::string::npos) << "+4h from 1:40 PM is 5 PM: " << label->text();
    EXPECT_NE(label->text().find("M"), std::string::npos) << label->text();
    // The height of 30 points is that of the label with two lines.
    EXPECT_DOUBLE_EQ(label->frame().size.height, 30);
}

// An Arabic clock time ends in its own marker, not "M": too wide for the
// column it wraps onto two lines like the others instead of losing its end.
TEST_F(TrendTest, AWideTimeWithAnotherMarkerTakesTwoLines)
{
    fullRecord();
    auto trend = graph();
    trend->Load(m_item.get());
    ctrlTrendItem* column = trend->column(6);
    zx::Label* label = column->hourLabel();
    label->setText("11:23 \u0635\u0628\u0627\u062d\u0627\u064b");
    // Setting the text does not settle the layout in this test; the label is fitted again after
    // each change.
    column->adjustSizeHourLabel();
    EXPECT_EQ(label->numberOfLines(), 2);
    EXPECT_FALSE(label->drawnText().cut) << label->frame().size.width;
    // Back to a short text on the same label, so the number of lines has to fall as well as rise.
    label->setText("+4h");
    column->adjustSizeHourLabel();
    EXPECT_EQ(label->numberOfLines(), 1);
}

// The present column's time, too wide for its column, wraps within the
// column's own margins on a phone and on a tablet: it neither loses its end
// nor runs into its neighbours' hour offsets ("-1h 12:30 م+1h").
TEST_F(TrendTest, ThePresentTimeStaysInItsColumnWhole)
{
    using SC = zx::DeviceProfile::ScreenClass;
    struct Case {
        SC screen;
        const char* text;
    };
    const Case cases[] = { { SC::Phone4, "12:30 \u0645" }, { SC::Phone4, "12:30 PM" }, { SC::Phone4_7, "12:30 \u0645" },
        { SC::Pad12_9, "12:30 \u33D8" }, { SC::Pad12_9, "12:30 \u0645" },
        { SC::Pad12_9, "12:30 \u0635\u0628\u0627\u062d\u0627\u064b" } };
    for (const auto& c : cases) {
        // The order matters: the new device first, then the cached sizes and the screen that
        // depend on it, and only then a graph laid out with them.
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(c.screen));
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        fullRecord();
        auto trend = graph();
        trend->Load(m_item.get());
        ctrlTrendItem* column = trend->column(4);
        zx::Label* label = column->hourLabel();
        label->setText(c.text);
        column->adjustSizeHourLabel();
        // The label's frame is in its column's coordinates, so the column spans 0 to C and the
        // text may pass each edge by a scaled 2.5 points at most.
        double C = getTrendColumnWidth(trend->frame());
        EXPECT_FALSE(label->drawnText().cut) << c.text << " " << label->frame().size.width;
        EXPECT_GE(label->frame().minX(), -cfgService::scaleX(2.5)) << c.text;
        EXPECT_LE(label->frame().maxX(), C + cfgService::scaleX(2.5)) << c.text;
        trend->removeFromSuperview();
    }
}

TEST_F(TrendTest, TheLowestValueStandsJustAboveTheBottom)
{
    // A position is the share of the height measured from the top: 0 for the high end, (1010 -
    // 1005) / 10 = 0.5 halfway. The low end stops at 0.98 instead of 1, so its bar keeps some
    // height, and a scale with equal ends gives the same 0.98 rather than a division by zero.
    EXPECT_DOUBLE_EQ(ctrlTrendItem::position(1000, 1010, 1000), 0.98);
    EXPECT_DOUBLE_EQ(ctrlTrendItem::position(1010, 1010, 1000), 0);
    EXPECT_DOUBLE_EQ(ctrlTrendItem::position(1005, 1010, 1000), 0.5);
    EXPECT_DOUBLE_EQ(ctrlTrendItem::position(5, 5, 5), 0.98) << "a flat scale";
}

TEST_F(TrendTest, ATemperatureOnlyColumnDrawsNoPressureBar)
{
    auto column = ctrlTrendItem::create({ 0, 0, 40, 122 }, 3, 0, 2, 0);
    archiveItem temperature(-4, 12, 0);
    // The two null pointers are the neighbours: a column must load without either of them.
    column->LoadT(&temperature, nullptr, nullptr, 20, 0);
    EXPECT_FALSE(column->isEmpty());
    // The column counts as filled through its temperature, yet its bar stays empty until a
    // pressure is loaded.
    EXPECT_TRUE(column->barRect().isEmpty());

    // The highest pressure of the scale draws the full bar from the top.
    archiveItem pressure(-4, 1020, 4);
    column->LoadP(&pressure, 1020, 1000);
    EXPECT_FALSE(column->barRect().isEmpty());
    EXPECT_DOUBLE_EQ(column->barRect().origin.y, 0);

    column->reset();
    EXPECT_TRUE(column->isEmpty()) << "a reset column draws no baseline";
    EXPECT_TRUE(column->barRect().isEmpty());
}

TEST_F(TrendTest, TemperatureStubsRunTowardTheNeighbours)
{
    auto column = ctrlTrendItem::create({ 0, 0, 40, 122 }, 3, 0, 2, 0);
    archiveItem entry(-4, 10, 0), right(-1, 20, 0), left(-7, kMissing, 0);
    // The right neighbour is passed before the left one. The right one's stub ends up in prevPoint
    // and the left one's in nextPoint.
    column->LoadT(&entry, &right, &left, 20, 0);
    // The column is 40 wide with its centre at 20, so the right neighbour's centre is at 20 + 40 =
    // 60.
    EXPECT_DOUBLE_EQ(column->prevPoint().x, 60);
    EXPECT_DOUBLE_EQ(column->prevPoint().y, 3) << "the top of the 64-point temperature band";
    EXPECT_EQ(column->nextPoint(), (zx::Point { 0, 0 })) << "a missing neighbour gets no stub";
    EXPECT_EQ(column->tempLabel()->text(), "10°");
}

// ---- Choices -----------------------------------------------------------------------------------

TEST_F(TrendTest, ChoicesAreStoredInTheSettings)
{
    auto trend = graph();
    trend->setNewTrendDisplayMode(1);
    EXPECT_EQ(m_cfg->textForKey(SettingsTable::key(Setting::Trend)), std::optional<std::string>("temp"));
    // The choice also reaches the columns, not just the graph and the settings.
    EXPECT_EQ(trend->column(0)->m_etmDisplayMode(), 1);
    trend->setNewTrendDisplayMode(0);
    EXPECT_EQ(m_cfg->textForKey(SettingsTable::key(Setting::Trend)), std::optional<std::string>("pressure"));

    trend->setNewTrendMode(4);
    EXPECT_EQ(m_cfg->getCCGraphOptions(), 4);
    EXPECT_EQ(trend->column(8)->m_eccGraphOptions(), 4);
    // One request in all: the two changes of display mode above asked for none, only the change of
    // window did.
    EXPECT_EQ(m_page->resyncs, 1) << "the page loads its record again";

    auto alone = graph(false);
    alone->setNewTrendMode(1);
    EXPECT_EQ(alone->m_eccGraphOptions(), 0) << "without settings nothing changes";
    EXPECT_EQ(m_page->resyncs, 1);
}

// ---- The info panel ----------------------------------------------------------------------------

TEST_F(TrendTest, TheInfoPanelShowsOnAFirstTapAndItsButtonsWorkWhileItShows)
{
    fullRecord();
    auto trend = graph();
    trend->Load(m_item.get());
    ctrlTrendInfo* panel = trend->infoPanel();
    // The buttons' places are taken while the panel is still invisible; its layout does not wait
    // for the first tap.
    zx::Point future = centreOf(*trend, panel->windowButton(2));
    zx::Point temperature = centreOf(*trend, panel->displayButton(1));
    EXPECT_FALSE(panel->isActive());
    EXPECT_DOUBLE_EQ(panel->alpha(), 0);

    // A probe of the pager while it hit-tests changes nothing.
    zx::Point inPage = trend->convertPointToView(future, m_page.get());
    trend->doClick({ inPage.x, inPage.y - ctrlDetailItem::getDefaultHeight(0, 0) }, 1);
    EXPECT_FALSE(panel->isActive());

    // The first tap lands on a button's place and only shows the panel.
    tap(*trend, future);
    EXPECT_TRUE(panel->isActive());
    EXPECT_DOUBLE_EQ(panel->alpha(), 1);
    EXPECT_EQ(trend->m_eccGraphOptions(), 2);
    EXPECT_EQ(m_page->resyncs, 0);

    // Within 1.5 s the button works and the panel stays another 1.5 s.
    advance(1.0);
    tap(*trend, future);
    EXPECT_EQ(trend->m_eccGraphOptions(), 4);
    EXPECT_EQ(m_cfg->getCCGraphOptions(), 4);
    EXPECT_EQ(m_page->resyncs, 1);
    EXPECT_EQ(panel->m_etmDisplayMode(), ctrlTrendInfo::kButton) << "not shown again by the graph";
    // This is 2.4 s after the first tap but 1.4 s after the button's. The panel would be gone
    // already had the second tap not started the 1.5 s again.
    advance(1.4);
    EXPECT_TRUE(panel->isActive());
    advance(0.2);
    EXPECT_FALSE(panel->isActive());
    EXPECT_DOUBLE_EQ(panel->alpha(), 0);

    // Gone again: a tap on the temperature button only brings it back.
    tap(*trend, temperature);
    EXPECT_TRUE(panel->isActive());
    EXPECT_EQ(trend->m_etmDisplayMode(), 0);
    tap(*trend, temperature);
    EXPECT_EQ(trend->m_etmDisplayMode(), 1);
    EXPECT_EQ(m_cfg->getTrend(), 1);
    EXPECT_EQ(panel->m_etmDisplayMode(), 1) << "a display-mode button shows the panel again in the new mode";
    advance(1.6);
    EXPECT_FALSE(panel->isActive());
}

TEST_F(TrendTest, WithOnlyThePastPossibleTheWindowStripIsGone)
{
    // Nine entries are a short series, so only the past window is possible and there is nothing to
    // choose between.
    m_item->setM_parrPValues(series(flat(1012), { 1013 }, 4));
    m_item->setM_parrTValues(series(flat(15), { 16 }));
    auto trend = graph();
    trend->Load(m_item.get());
    ctrlTrendInfo* panel = trend->infoPanel();
    zx::Point past = centreOf(*trend, panel->windowButton(0));
    // The middle of the 370 by 160 graph.
    tap(*trend, { 185, 80 });
    ASSERT_TRUE(panel->isActive());
    EXPECT_TRUE(panel->windowStrip()->isHidden());
    EXPECT_TRUE(panel->windowButton(0)->isHidden());
    // With the window strip hidden, the display strip moves to the middle of the panel, and its
    // first button has to move along with it.
    EXPECT_NEAR(panel->displayStrip()->frame().midX(), panel->frame().size.width / 2, 1e-9);
    EXPECT_DOUBLE_EQ(panel->displayButton(0)->frame().origin.x, panel->displayStrip()->frame().origin.x);
    tap(*trend, past);
    // The graph keeps the stored choice 2 although it draws the past. A tap that reached the past
    // button would have made it 1.
    EXPECT_EQ(trend->m_eccGraphOptions(), 2) << "the hidden window buttons take no taps";
}

TEST_F(TrendTest, ANoticeShownTwiceStaysForOneAndAHalfSecondsAfterTheSecond)
{
    // A notice is the same class created on its own with the description kind, without a graph
    // around it.
    auto notice = ctrlTrendInfo::create(
        { 0, 0, 280, 20 }, CTessalyLanguage::sharedLanguage(), ctrlTrendInfo::kDescription, 2, 0);
    notice->show(ctrlTrendInfo::kFullDescription);
    EXPECT_EQ(notice->label()->text(), "Full descriptions");
    advance(1.0);
    notice->show(ctrlTrendInfo::kShortDescription);
    EXPECT_EQ(notice->label()->text(), "Short descriptions");
    // Showing it again while it is visible replaces the text but leaves the count at 1, so a
    // single timeout is enough to hide it.
    EXPECT_EQ(notice->m_blIsVisible(), 1);
    // 2.4 s after the first show, so the first timeout must not have hidden the notice.
    advance(1.4);
    EXPECT_TRUE(notice->isActive());
    advance(0.2);
    EXPECT_FALSE(notice->isActive());
    // One hide too many, since the timeout has already hidden the notice.
    notice->hide();
    EXPECT_EQ(notice->m_blIsVisible(), 0) << "the count never goes below 0";
}

} // namespace
