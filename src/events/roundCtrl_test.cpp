// The 365-day chart: which day a point selects, the layer scales, the water
// line, the centre panel's texts, archive reloads and the tab's probes.
#include "events/roundCtrl.h"

#include "events/EventsTestSupport.h"
#include "events/centralCtrl.h"
#include "events/ctrl365.h"
#include "events/ctrlEvents.h"
#include "events/orbit365Ctrl.h"
#include "feeds/roundArchive.h"
#include "feeds/sArchiveItem.h"
#include "i18n/CTessalyLanguage.h"

#include "controls/LegibilityTestSupport.h"
#include "platform/base/Calendar.h"

#include "platform/base/DeviceProfile.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <functional>

namespace {

using Series = std::function<int(int)>;

// Builds archives through the XML loader, so the tests run on data converted from Fahrenheit just
// as a feed's would be, and puts them in a chart with its centre at (160, 160).
class RoundChartTest : public EventsTest {
protected:
    // A year of archive days (values in °F, as the feed gives them) for the
    // year before the clock's.
    static std::shared_ptr<roundArchive> archive(Series high, Series low, Series sea = {}, Series rain = {})
    {
        // Taken from the clock, so the data stays one year behind whenever the tests run.
        int year = zx::Calendar::current().components(zx::Date::now()).year - 1;
        std::string from = std::to_string(year) + "-01-01";
        auto series = [&](const char* element, const Series& value) {
            std::string text = std::string("<") + element + " from=\"" + from + "\" count=\"366\">";
            // Writes 366 values, one more than the chart has slots; other tests here rely on 365
            // days coming out.
            for (int d = 0; d < 366; ++d)
                text += std::to_string(value(d)) + " ";
            return text + "</" + element + ">";
        };
        std::string xml = "<Archives>" + series("hiArchive", high) + series("lowArchive", low);
        // A Series left at its default is an empty function: it tests false and its element is
        // left out of the XML.
        if (sea)
            xml += series("seaArchive", sea);
        if (rain)
            xml += series("precipPArchive", rain);
        auto made = std::make_shared<roundArchive>();
        EXPECT_TRUE(made->loadFromXML(xml + "</Archives>"));
        return made;
    }

    static std::shared_ptr<roundCtrl> chartOf(const std::shared_ptr<roundArchive>& source)
    {
        // The frame is fixed at 320, but the drawn lengths follow the device, so expected radii
        // have to be multiplied by getScale.
        auto chart = roundCtrl::create({ 0, 0, 320, 320 });
        // The chart fills an archive object of its own, which lets the tests hand in temporaries.
        chart->loadArchive(source.get());
        return chart;
    }
};

TEST_F(RoundChartTest, AnglesMapToDays)
{
    zx::Point c { 160, 160 };
    struct Case {
        zx::Point point;
        std::optional<int> day;
    };
    for (Case k : { Case { { 160, 10 }, 0 }, Case { { 160, 300 }, 182 }, Case { { 159.99, 10 }, 364 },
             Case { { 170, 10 }, 3 }, Case { { 300, 160 }, 91 }, Case { { 10, 160 }, 273 }, Case { c, std::nullopt } })
        EXPECT_EQ(roundCtrl::dayForPoint(k.point, c), k.day) << k.point.x << ", " << k.point.y;
}

// Runs one chart through select, centre tap, probe and clear. The order matters, because each step
// checks that the point (160, 10) stored first is still there until the clear.
TEST_F(RoundChartTest, TheExactCentreSelectsNothingAndKeepsTheSelection)
{
    auto chart = chartOf(archive([](int) { return 70; }, [](int) { return 50; }));
    chart->setTouchPoint({ 160, 10 });
    EXPECT_TRUE(chart->isBlinking());
    chart->setTouchPoint({ 160, 160 });
    EXPECT_EQ(chart->m_pntTouches(), (zx::Point { 160, 10 })) << "the centre names no day";

    EXPECT_EQ(chart->setTouchPoint({ 300, 160 }, 1), roundCtrl::kInsideChart);
    EXPECT_EQ(chart->m_pntTouches(), (zx::Point { 160, 10 })) << "a probe moves nothing";
    // x = 400 lies outside the 320-point square, so the probe answers 0.
    EXPECT_EQ(chart->setTouchPoint({ 400, 160 }, 1), 0);

    // The origin means no selection: it stops the timer and sets the blink count back to 0.
    chart->setTouchPoint({ 0, 0 });
    EXPECT_FALSE(chart->isBlinking());
    EXPECT_EQ(chart->m_iTimerSequence(), 0);
}

// The limit is 36 °C. A single day of 100 °F (37.8 °C) is enough to switch the whole chart to the
// shorter scale, 3.5 / 2.5 = 1.4; a highest of 86 °F (30 °C) keeps 3.5 × 0.5 = 1.75.
TEST_F(RoundChartTest, TheHighestHighChoosesTheScaleAndItsLength)
{
    double s = orbit365Ctrl::getScale();
    auto hot = chartOf(archive([](int d) { return d == 200 ? 100 : 80; }, [](int) { return 50; })); // 37.8 °C
    EXPECT_EQ(hot->scaleImageName(roundCtrl::kTemperature), "365s");
    EXPECT_DOUBLE_EQ(roundCtrl::getMultiply(roundCtrl::kTemperature, 38), s * 1.4);
    auto mild = chartOf(archive([](int) { return 86; }, [](int) { return 50; })); // 30 °C
    EXPECT_EQ(mild->scaleImageName(roundCtrl::kTemperature), "365");
    EXPECT_DOUBLE_EQ(roundCtrl::getMultiply(roundCtrl::kTemperature, 30), s * 1.75);
    EXPECT_EQ(mild->scaleImageName(roundCtrl::kWater), "365w");
    // The same high of 38 leaves the water scale at 1.75, since only the temperature layer
    // shrinks.
    EXPECT_DOUBLE_EQ(roundCtrl::getMultiply(roundCtrl::kWater, 38), s * 1.75);
}

// From 51 to 53 °F is 1.11 °C, so day 2 adds nothing to the path; from 53 to 54 is 0.56 °C, so day
// 3 is joined on again.
TEST_F(RoundChartTest, AJumpOfADegreeOrMoreBreaksTheWaterLine)
{
    // 50, 51, 53, 54 °F: 10.0, 10.6, 11.7, 12.2 °C; no sea value after day 3.
    const int sea[] = { 50, 51, 53, 54 };
    auto chart = chartOf(
        archive([](int) { return 80; }, [](int) { return 50; }, [&](int d) { return d < 4 ? sea[d] : -9999; }));
    zx::Path path;
    // Three values follow the first and all are counted, day 2 too, although it adds no element.
    // The count is therefore one more than the number of lines.
    EXPECT_EQ(chart->drawSectorsInContext(path, roundCtrl::kWater, { 0, 0, 320, 320 }), 3);
    const auto& elements = path.elements();
    ASSERT_EQ(elements.size(), 3u) << "move to day 0, line to day 1, line to day 3";
    EXPECT_EQ(elements[0].verb, zx::Path::Verb::Move);
    EXPECT_EQ(elements[1].verb, zx::Path::Verb::Line);
    EXPECT_EQ(elements[2].verb, zx::Path::Verb::Line);
    double s = orbit365Ctrl::getScale();
    double k = s * 1.75;
    // 54 °F is 12.2 °C, which puts day 3 at radius 80 + 1.75 × 12.2 = 101.4 times the scale, 2.96
    // degrees past 12 o'clock.
    zx::Point day3 = roundCtrl::pointForTrapezoidWithAngle(
        (3 * 360.0 / 365 - 90) * M_PI / 180, k * (54 - 32) * 5 / 9 + s * 80, { 160, 160 });
    EXPECT_NEAR(elements[2].points[0].x, day3.x, 1e-9);
    EXPECT_NEAR(elements[2].points[0].y, day3.y, 1e-9);

    zx::Path bars;
    // The missing sea values do not touch the bars: there is one for each of the 365 days.
    EXPECT_EQ(chart->drawSectorsInContext(bars, roundCtrl::kTemperature, { 0, 0, 320, 320 }), 365);
}

// Loading the same source again must answer false and leave the rendered image; a high changed by
// one degree on every day must answer true and empty the cache.
TEST_F(RoundChartTest, AnEqualArchiveKeepsTheCachedImages)
{
    auto source = archive([](int) { return 80; }, [](int) { return 50; });
    auto chart = chartOf(source);
    chart->imageWithSize({ 320, 320 }, roundCtrl::kTemperature);
    EXPECT_EQ(chart->cachedImageCount(), 1u);
    EXPECT_FALSE(chart->loadArchive(source.get()));
    EXPECT_EQ(chart->cachedImageCount(), 1u);
    EXPECT_TRUE(chart->loadArchive(archive([](int) { return 81; }, [](int) { return 50; }).get()));
    EXPECT_EQ(chart->cachedImageCount(), 0u);

    // This chart never gets an archive, so it renders from the empty one its constructor made.
    auto empty = roundCtrl::create({ 0, 0, 320, 320 });
    empty->imageWithSize({ 320, 320 }, roundCtrl::kTemperature);
    EXPECT_EQ(empty->cachedImageCount(), 0u) << "an empty archive's images are not kept";
}

// 0.15 becomes entry 15, in the first band; 0.95 entry 95, in the last; 1.5 would be entry 150 and
// is held at 99. Entry 5 is below the first band and a negative fraction has no entry, so both
// give the fallback, dark for scheme 0 and light for scheme 1.
TEST_F(RoundChartTest, PrecipitationPalette)
{
    EXPECT_EQ(roundCtrl::colorForPPCP(0.15, 0), zx::Color::fromRGB8(160, 210, 255));
    EXPECT_EQ(roundCtrl::colorForPPCP(0.95, 0), zx::Color::fromRGB8(236, 0, 234));
    EXPECT_EQ(roundCtrl::colorForPPCP(1.5, 0), zx::Color::fromRGB8(236, 0, 234)) << "capped at the last entry";
    EXPECT_EQ(roundCtrl::colorForPPCP(0.05, 0), zx::Color::fromRGB8(58, 58, 58));
    EXPECT_EQ(roundCtrl::colorForPPCP(-0.01, 1), zx::Color::lightGray());
}

// Feeds the centre panel single days directly, in °C and percent, without a chart or an archive.
class CentrePanelTest : public RoundChartTest {
protected:
    static std::shared_ptr<sArchiveItem> day(int index, double high, double low, double water, double ppcp)
    {
        // The constructor takes low before high, the helper high before low.
        auto item = std::make_shared<sArchiveItem>(index, low, high);
        item->setM_dWater(water);
        item->setM_dPPCP(ppcp);
        item->setM_iIcon(1);
        return item;
    }
};

TEST_F(CentrePanelTest, TextsInCelsiusAndFahrenheit)
{
    auto panel = centralCtrl::create({ 0, 0, 96, 96 });
    cfgService::sharedCfgService()->setTempUnits(1);
    panel->itemSelected(day(10, 21.7, -3.2, 16.4, 40.6).get());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->hiLabel()->text(), "21°");
    EXPECT_EQ(panel->loLabel()->text(), "-4°");
    EXPECT_EQ(panel->waterLabel()->text(), "16°");
    EXPECT_EQ(panel->ppcpLabel()->text(), "40%");
    EXPECT_FALSE(panel->dateLabel()->text().empty());

    cfgService::sharedCfgService()->setTempUnits(2);
    // A new day index is needed here: the panel does not write the same day twice, so day 10 would
    // keep its Celsius texts.
    panel->itemSelected(day(11, 21.7, -3.2, 16.4, 40).get());
    EXPECT_EQ(panel->hiLabel()->text(), "71°");
    EXPECT_EQ(panel->loLabel()->text(), "26°");
    EXPECT_EQ(panel->waterLabel()->text(), "61°");
}

// One panel takes all the days in turn, so the indexes matter: 1, 2, 2 again and 0. Only the
// repeated one is meant to be ignored.
TEST_F(CentrePanelTest, FrozenWaterMissingValuesAndTheSameDay)
{
    auto panel = centralCtrl::create({ 0, 0, 96, 96 });
    // A precipitation of -1 stands for no value: its text is empty and its icon hidden.
    panel->itemSelected(day(1, 1, -20, -12, -1).get());
    EXPECT_EQ(panel->waterLabel()->text(), "❄︎") << "below -10 °C the sea is frozen";
    EXPECT_EQ(panel->ppcpLabel()->text(), "");
    EXPECT_TRUE(panel->ppcpIcon()->isHidden());

    panel->itemSelected(day(2, 1, -20, std::nan(""), 10).get());
    EXPECT_TRUE(panel->waterLabel()->isHidden());
    EXPECT_TRUE(panel->waterIcon()->isHidden());

    // The marker text shows whether the panel writes: day 2 comes again with other values, and the
    // label must not change.
    panel->hiLabel()->setText("kept");
    panel->itemSelected(day(2, 30, 20, 15, 10).get());
    EXPECT_EQ(panel->hiLabel()->text(), "kept") << "the same day is not written again";
    panel->itemSelected(day(0, -250, -260, 15, 10).get());
    EXPECT_EQ(panel->hiLabel()->text(), "") << "below -200 no temperature shows";

    // Null is what the chart sends when no day is selected. The panel hides and remembers -1,
    // which is no day's index.
    panel->itemSelected(nullptr);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->m_iLastItemSelected(), -1);
}

// Clicks pass through the tab's doClick in window coordinates. Mode 1 asks whether the chart would
// take the point, mode 0 is the finished tap that selects.
TEST_F(RoundChartTest, TheTabSelectsByTapAndProbesOnlyTheRing)
{
    auto window = std::make_shared<zx::View>(zx::Rect { 0, 0, 375, 4500 });
    auto tab = ctrl365::create({ 0, 0, 375, 4500 }, CTessalyLanguage::sharedLanguage(), 0, 0);
    window->addSubview(tab);
    tab->updateLayout(tab->frame());
    auto source = archive([](int) { return 80; }, [](int) { return 50; });
    auto item = stationTile(cityCode::kArchive365, [&](cityDay& d) { d.setM_pRoundArchive(source); });
    tab->loadArchive(*item);
    EXPECT_EQ(tab->getHeight(), 0);
    EXPECT_EQ(tab->chart()->archive().m_pItems().size(), 365u);

    zx::Rect chart = tab->chart()->frame();
    ASSERT_GT(chart.width(), 100);
    zx::Point centre { chart.midX(), chart.midY() };
    // Half the width of the centre panel and of the chart, so the offsets below fit whatever sizes
    // the device gives.
    double rc = tab->central()->frame().maxX() - centre.x;
    double ro = chart.maxX() - centre.x;
    auto at = [&](double dx, double dy) { return tab->convertPointToView({ centre.x + dx, centre.y + dy }, nullptr); };

    EXPECT_EQ(tab->doClick(at(0, -(ro - 5)), 1), roundCtrl::kInsideChart);
    // 1.2 panel radii is already outside the panel itself, yet the tab still keeps that margin
    // from the chart.
    EXPECT_EQ(tab->doClick(at(0, -1.2 * rc), 1), 0) << "too near the centre panel";
    EXPECT_EQ(tab->doClick(at(0, -(ro + 5)), 1), 0) << "outside the chart";
    EXPECT_EQ(tab->chart()->m_pntTouches(), (zx::Point {})) << "probes select nothing";

    // The answer says where the tap went, not that it chose a day: the centre names none.
    EXPECT_EQ(tab->doClick(at(0, 0), 0), roundCtrl::kInsideChart) << "a finished tap on the centre goes to the chart";
    EXPECT_EQ(tab->doClick(at(0, ro - 5), 0), roundCtrl::kInsideChart);
    tab->chart()->setNeedsDisplay();
    // The chart works out its day while drawing, so a frame has to be rendered before selectedDay
    // and the panel can be checked.
    zx::OffscreenHost host;
    auto shown = zx::Window::create(window->frame());
    shown->addSubview(window);
    shown->makeKeyAndVisible();
    host.renderFrame();
    EXPECT_EQ(tab->chart()->selectedDay(), 182) << "a tap straight below the centre";
    EXPECT_FALSE(tab->central()->isHidden());
    EXPECT_EQ(tab->central()->m_iLastItemSelected(), 182);

    // Hiding stops the timer but the chosen point stays, so showing the tab again resumes the
    // blinking without a new tap.
    tab->setHidden(true);
    EXPECT_FALSE(tab->chart()->isBlinking()) << "a hidden tab stops blinking";
    tab->setHidden(false);
    EXPECT_TRUE(tab->chart()->isBlinking());
}

// The page under the tab: counts the moves the tab leaves to it.
class PageUnderTab : public zx::View {
public:
    using zx::View::View;
    // A count above 0 shows that the chart's drag recogniser did not take the drag.
    int moves { 0 };
    void touchesMoved(const zx::TouchSet&, const zx::Event*) override { ++moves; }
};

// A drag along the ring turns the pointer; one across the ring, or one
// starting off it, scrolls the page.
TEST_F(RoundChartTest, OnlyADragAlongTheRingMovesThePointer)
{
    // Starts are fractions of the radius, so they hit the same part of the ring on any chart size.
    // In the corner case (0.8, -0.8) is 1.13 radii out: inside the square, outside the circle.
    struct Case {
        const char* name;
        double dx, dy; // start, as fractions of the chart's radius
        double mx, my; // the drag, in points
        enum { Pointer, Page, PageOnly } goes;
    };
    // Page: the touch-down picks its day, as a tap does, and the drag scrolls.
    const Case cases[] = {
        { "up over the bars above the centre", 0, -0.85, 0, -120, Case::Page },
        { "down over the bars below the centre", 0.1, 0.85, 0, 120, Case::Page },
        { "sideways over the bars above the centre", 0, -0.85, 120, 0, Case::Pointer },
        { "up over the bars left of the centre", -0.8, 0.1, 0, -120, Case::Pointer },
        { "in the chart's corner, off the circle", 0.8, -0.8, 0, -120, Case::PageOnly },
        { "beside the chart", 0, 1.4, 0, -120, Case::PageOnly },
    };
    // Each case builds its own window, page and tab, so neither a pointer nor a count of moves
    // carries over from the case before.
    for (const Case& c : cases) {
        auto shown = zx::Window::create({ 0, 0, 375, 1200 });
        auto page = std::make_shared<PageUnderTab>(zx::Rect { 0, 0, 375, 1200 });
        shown->addSubview(page);
        auto tab = ctrl365::create({ 0, 0, 375, 1200 }, CTessalyLanguage::sharedLanguage(), 0, 0);
        page->addSubview(tab);
        tab->updateLayout(tab->frame());
        tab->loadArchive(*stationTile(cityCode::kArchive365,
            [&](cityDay& d) { d.setM_pRoundArchive(archive([](int) { return 80; }, [](int) { return 50; })); }));
        shown->makeKeyAndVisible();
        zx::OffscreenHost host;
        host.renderFrame();

        zx::Rect chart = tab->chart()->frame();
        double r = chart.width() / 2;
        zx::Point from = tab->convertPointToView({ chart.midX() + c.dx * r, chart.midY() + c.dy * r }, nullptr);
        // The pointer is stored in the chart's coordinates, so the start is converted to them
        // before the two are compared.
        zx::Point start = tab->chart()->convertPointFromView(from, nullptr);
        host.drag(from, { from.x + c.mx, from.y + c.my }, 12, 0.3);
        host.renderFrame();
        zx::Point pointer = tab->chart()->m_pntTouches();
        double followed = std::hypot(pointer.x - start.x, pointer.y - start.y);
        switch (c.goes) {
        case Case::Pointer:
            // The drag is 120 points long; following it for more than half shows that the
            // recogniser began.
            EXPECT_GT(followed, 60) << c.name << ": the pointer follows the drag";
            break;
        case Case::Page:
            // The touch-down stored the start, and with the recogniser refused nothing stores a
            // later point.
            EXPECT_LT(followed, 1) << c.name << ": the pointer stays where the finger came down";
            EXPECT_GT(page->moves, 0) << c.name << ": the page gets the drag";
            break;
        case Case::PageOnly:
            // Off the ring even the touch-down passes the chart by, so its point is still the
            // default one.
            EXPECT_EQ(pointer, (zx::Point {})) << c.name;
            EXPECT_GT(page->moves, 0) << c.name << ": the page gets the drag";
            break;
        }
        // A picked day leaves a repeating timer running; it is ended before the next case begins.
        tab->chart()->stopTimer(true);
    }
}

// The labels are checked straight after construction, without a layout pass, since the constructor
// creates and names them.
TEST_F(RoundChartTest, TwelveMonthLabelsAndScaleBars)
{
    auto chart = roundCtrl::create({ 0, 0, 320, 320 });
    ASSERT_EQ(chart->monthLabels().size(), 12u);
    EXPECT_EQ(chart->monthLabels()[0]->text(), "Jan");
    EXPECT_EQ(chart->monthLabels()[8]->text(), "Sep");
    // size() counts bytes, which equals letters here because the expected names are plain English
    // ones.
    for (auto& label : chart->monthLabels())
        EXPECT_LE(label->text().size(), 3u);

    // Set before the tab is made, because the check below expects a new tab to have taken up the
    // unit.
    cfgService::sharedCfgService()->setTempUnits(2);
    auto tab = ctrl365::create({ 0, 0, 375, 4500 }, CTessalyLanguage::sharedLanguage(), 0, 0);
    EXPECT_EQ(tab->m_etempUnits(), 2);
    EXPECT_TRUE(tab->tempScale()->image());
    EXPECT_TRUE(tab->ppcpScale()->image());
    EXPECT_EQ(tab->tempScale()->frame().size, (zx::Size { 200, 20 }));
    EXPECT_GT(tab->waterScale()->frame().minY(), tab->tempScale()->frame().maxY());
}

// The three legend bars stand under the chart, centred on it, in the order
// temperature, water, precipitation.
TEST_F(RoundChartTest, TheLegendBarsStandUnderTheChartInOrder)
{
    using SC = zx::DeviceProfile::ScreenClass;
    const SC devices[] = { SC::Phone3_5, SC::Phone4, SC::Phone4_7, SC::PhoneXR, SC::Pad9_7, SC::Pad12_9 };
    // Checks the order by a running lower edge: every bar has to begin below the end of the one
    // before it.
    for (SC device : devices) {
        zx::ScopedDeviceProfile profile { zx::DeviceProfile(device) };
        // Cached device values and the main screen still describe the previous profile, so both
        // are renewed before anything is laid out.
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        SCOPED_TRACE(::testing::Message() << "screen class " << int(device));
        double width = zx::Screen::mainScreen().bounds().width();
        auto tab = ctrl365::create({ 0, 0, width, 4500 }, CTessalyLanguage::sharedLanguage(), 0, 0);
        tab->updateLayout(tab->frame());
        zx::Rect chart = tab->chart()->frame();
        // The first bar may reach up to 30 points into the chart's frame; from the second on, bars
        // may not overlap.
        double top = chart.maxY() - 30;
        for (zx::ImageView* scale : { tab->tempScale(), tab->waterScale(), tab->ppcpScale() }) {
            zx::Rect frame = scale->frame();
            EXPECT_DOUBLE_EQ(frame.midX(), chart.midX());
            EXPECT_GT(frame.minY(), top);
            top = frame.maxY();
        }
    }
    // The last scoped profile has ended with the loop, so the caches are renewed once more and
    // later tests do not see the pad's sizes.
    cfgService::resetDeviceCaches();
    zx::Screen::mainScreen().refresh();
}

} // namespace

// The centre's readout of a chosen day, three-digit highs and two-digit lows
// below zero, stands whole on the smallest phone as on the pad.
TEST_F(RoundChartTest, TheChosenDaysReadoutStandsWholeOnEveryDevice)
{
    using SC = zx::DeviceProfile::ScreenClass;
    // Uses wide values on purpose: 104 °F is 40 °C, -15 °F is -26.1 °C, and the precipitation is a
    // full 100 percent.
    for (SC device : { SC::Phone3_5, SC::Phone4, SC::Pad12_9 }) {
        zx::ScopedDeviceProfile profile { zx::DeviceProfile(device) };
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        double width = zx::Screen::mainScreen().bounds().width();
        auto tab = ctrl365::create({ 0, 0, width, 4500 }, CTessalyLanguage::sharedLanguage(), 0, 0);
        tab->updateLayout(tab->frame());
        tab->loadArchive(*stationTile(cityCode::kArchive365, [&](cityDay& d) {
            d.setM_pRoundArchive(archive(
                [](int) { return 104; }, [](int) { return -15; }, [](int) { return 77; }, [](int) { return 100; }));
        }));
        auto shown = zx::Window::create({ 0, 0, width, 4500 });
        shown->addSubview(tab);
        shown->makeKeyAndVisible();
        zx::Rect chart = tab->chart()->frame();
        // Five points above the chart's lower edge, straight below the centre, which is day 182.
        tab->doClick(tab->convertPointToView({ chart.midX(), chart.maxY() - 5 }, nullptr), 0);
        tab->chart()->setNeedsDisplay();
        zx::OffscreenHost host;
        // The chart picks the day while it draws the first frame; the second shows the readout
        // with that day's texts in place.
        host.renderFrame();
        host.renderFrame();
        SCOPED_TRACE(::testing::Message() << "screen class " << int(device));
        std::string readout;
        for (const auto& text : legibility::texts(*tab->central()))
            readout += text.text + " ";
        // Without this check an empty readout would pass the test below, as it has no text that
        // could be cut.
        EXPECT_NE(readout.find("°"), std::string::npos) << readout;
        // Only problems that mention a cut text fail here; other findings are left to other tests.
        for (const auto& problem : legibility::problems(*tab, nullptr))
            EXPECT_EQ(problem.find("cut"), std::string::npos) << problem;
        tab->chart()->stopTimer(true);
    }
}
