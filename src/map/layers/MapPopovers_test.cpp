/*
 * Drives the map's popovers and their small controls as a user would and reads back what they
 * store, show and report. A typical test writes settings, opens a controller, which takes its
 * first state from them, moves a control and sends its event, then looks at the settings again.
 * Reports to a delegate come after a delay, so pass() moves the time to just before and just after
 * the moment they are due. Popovers with a data panel go through loading, track() and settle()
 * before their texts are read. The settings, the window and the local service come from the shared
 * fixtures.
 */
#include "map/layers/CustomColouredDisclosure.h"
#include "map/layers/CustomColouredPoint.h"
#include "map/layers/LayerStatusRecorder.h"
#include "map/layers/PopoverTestSupport.h"
#include "map/layers/alertMapOptionsListVC.h"
#include "map/layers/alertMapPopover.h"
#include "map/layers/wxLocationAnnotation.h"
#include "map/layers/wxLocationAnnotationView.h"
#include "map/layers/wxMapAnimationPopover.h"
#include "map/layers/wxMapOptionsVC.h"
#include "map/layers/wxMapPopover.h"

#include "controls/FoldingTableView.h"
#include "controls/PipBadge.h"
#include "events/airCtrl.h"
#include "events/aqInfoCtrl.h"
#include "events/ctrlAir.h"
#include "events/ctrlAlert.h"
#include "events/ctrlAlerts.h"
#include "feeds/airMapLocations.h"
#include "feeds/weatherMapItems.h"
#include "forecast/ctrlDays.h"
#include "screen-parts/ctrlItem.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/TimeZone.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

#include <filesystem>
#include <set>

using popovertest::ChangeRecorder;
using popovertest::PopoverTest;
using SC = zx::DeviceProfile::ScreenClass;

namespace {

// Stands for the user's move. The tests set a control's value first and then send this event, on
// which the controller reads the value and stores it.
void change(zx::Control& control)
{
    control.sendActionsForControlEvents(zx::ControlEventValueChanged);
}

// ---- Weather-map options ------------------------------------------------------------------

class MapOptionsTest : public PopoverTest {
protected:
    // Builds a new panel from the settings as they are at the call, so a test stores its starting
    // values before opening. The delegate is in place before the view loads.
    std::shared_ptr<wxMapOptionsVC> open()
    {
        auto panel = std::make_shared<wxMapOptionsVC>(window.get());
        panel->setPropertyChangedDelegate(&recorder);
        panel->loadViewIfNeeded();
        return panel;
    }
    // The panels hold its address; as a member of the fixture it outlives the panels made inside a
    // test.
    ChangeRecorder recorder;
};

// Radar and satellite exclude each other, while the other bits in the same number must survive the
// choice.
TEST_F(MapOptionsTest, RadarAndSatelliteChoiceKeepsTheOtherLayerBits)
{
    // 1 | 16 is 17. Choosing the second segment swaps bit 1 for bit 32 and leaves 16 alone, which
    // gives 48.
    cfg->setAlertAppFeatures(1 | 16);
    auto panel = open();
    EXPECT_EQ(panel->segment()->selectedSegmentIndex(), 0);
    EXPECT_TRUE(panel->trackSwitch()->isOn());
    panel->segment()->setSelectedSegmentIndex(1);
    change(*panel->segment());
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 48);

    // The way back: 32 | 64 is 96, and the first segment swaps 32 for 1 and keeps 64, which gives
    // 65.
    cfg->setAlertAppFeatures(32 | 64);
    // A second panel is opened because the first one has already taken its state from the old
    // settings.
    auto second = open();
    EXPECT_EQ(second->segment()->selectedSegmentIndex(), 1);
    second->segment()->setSelectedSegmentIndex(0);
    change(*second->segment());
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 65);
}

// The switches stand beside pictures; a reader hears them in words, in the
// interface language.
TEST_F(MapOptionsTest, TheSwitchesBesideThePicturesAreReadInWords)
{
    // One interface language with the three names a screen reader should speak in it.
    struct Row {
        const char* code;
        const char* locale;
        const char* labels;
        const char* times;
        const char* track;
    } rows[] = {
        { "en-US", "en_US", "Place names", "Time", "Alerts" },
        { "ar", "ar_EG", "أسماء الأماكن", "الوقت", "التنبيهات" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ::useLanguage(row.code, row.locale);
        // Opened after the language is switched, so that the names are made in that language.
        auto panel = open();
        EXPECT_EQ(panel->labelsSwitch()->accessibilityName(), row.labels);
        EXPECT_EQ(panel->timesSwitch()->accessibilityName(), row.times);
        EXPECT_EQ(panel->trackSwitch()->accessibilityName(), row.track);
    }
}

// The switch stands for bit 16 alone: 1 becomes 17 when it is turned on and 1 again when it is
// turned off.
TEST_F(MapOptionsTest, TheTrackSwitchTurnsTheAlertLayerOnAndOff)
{
    cfg->setAlertAppFeatures(1);
    auto panel = open();
    EXPECT_FALSE(panel->trackSwitch()->isOn());
    panel->trackSwitch()->setOn(true);
    change(*panel->trackSwitch());
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 17);
    panel->trackSwitch()->setOn(false);
    change(*panel->trackSwitch());
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 1);
}

// Two switches share one stored number. The steps below show 3 for the times alone, 1 for both and
// 4 for the names alone.
TEST_F(MapOptionsTest, LabelSwitchesReadAndWriteTheLabelStyle)
{
    // Two different stored numbers both read as neither switch on.
    for (int labels : { 0, 5 }) {
        cfg->setMapLabels(labels);
        auto panel = open();
        EXPECT_FALSE(panel->labelsSwitch()->isOn()) << labels;
        EXPECT_FALSE(panel->timesSwitch()->isOn()) << labels;
    }
    // Starts from the 5 that the loop stored last, so both switches are off before the first move.
    auto panel = open();
    panel->timesSwitch()->setOn(true);
    change(*panel->timesSwitch());
    EXPECT_EQ(cfg->getMapLabels(), 3);
    panel->labelsSwitch()->setOn(true);
    change(*panel->labelsSwitch());
    EXPECT_EQ(cfg->getMapLabels(), 1);
    panel->timesSwitch()->setOn(false);
    change(*panel->timesSwitch());
    EXPECT_EQ(cfg->getMapLabels(), 4);
}

// A move is stored at once, but its report waits half a second, and a further move starts the wait
// again. A dragged slider thus gives one report instead of one for each step.
TEST_F(MapOptionsTest, TwoMovesAFewTenthsApartGiveOneReportHalfASecondAfterTheSecond)
{
    auto panel = open();
    panel->detailSlider()->setValue(30.7);
    change(*panel->detailSlider());
    // The slider's fraction is cut off, not rounded: 30.7 is stored as 30.
    EXPECT_EQ(cfg->getMapDetailLevel(), 30);
    pass(0.3);
    panel->detailSlider()->setValue(60);
    change(*panel->detailSlider());
    // Now 0.79 s after the first move but 0.49 s after the second. A timer left running from the
    // first move would have reported at 0.5 s.
    pass(0.49);
    EXPECT_EQ(recorder.reports(), 0);
    // 0.51 s after the second move, just past its half second.
    pass(0.02);
    ASSERT_EQ(recorder.reports(), 1);
    EXPECT_EQ(recorder.senders[0], panel.get());
    EXPECT_EQ(panel->preferredContentSize(), zx::Size(300, 210));
    EXPECT_FALSE(panel->shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation::LandscapeHomeLeft));
}

// ---- Animation options ---------------------------------------------------------------------

class AnimationOptionsTest : public PopoverTest {
protected:
    // Like the panel of the weather-map options, it takes its first state from the settings when
    // it loads.
    std::shared_ptr<wxMapAnimationPopover> open()
    {
        auto popover = std::make_shared<wxMapAnimationPopover>(window.get());
        popover->setPropertyChangedDelegate(&recorder);
        popover->loadViewIfNeeded();
        return popover;
    }
    ChangeRecorder recorder;
};

// The stored level and the picture at the slider's low end follow each move at once; the report
// waits for a full second without moves.
TEST_F(AnimationOptionsTest, SliderMovesAreStoredAtOnceAndReportedOneSecondAfterTheLast)
{
    cfg->setMapDetailLevel(50);
    auto popover = open();
    auto* slider = popover->detailSlider();
    // The picture depends on the level: 50 and 40 show the first one, 72 the second.
    EXPECT_EQ(slider->minimumValueImage(), cfgScreen::imageNamedForPhone(std::string("wxplus50_ios7")));
    slider->setValue(72.6);
    change(*slider);
    // 72.6 is stored as 72, with the fraction cut off.
    EXPECT_EQ(cfg->getMapDetailLevel(), 72);
    EXPECT_EQ(slider->minimumValueImage(), cfgScreen::imageNamedForPhone(std::string("wxplus100_ios7")));
    pass(0.6);
    slider->setValue(40);
    change(*slider);
    EXPECT_EQ(cfg->getMapDetailLevel(), 40);
    EXPECT_EQ(slider->minimumValueImage(), cfgScreen::imageNamedForPhone(std::string("wxplus50_ios7")));
    // 1.59 s after the first move and 0.99 s after the second, so a report here would mean that
    // the second move had not restarted the wait.
    pass(0.99);
    EXPECT_EQ(recorder.reports(), 0);
    pass(0.02);
    EXPECT_EQ(recorder.reports(), 1);
}

// Segments and stored modes run in opposite directions: mode 3 is segment 0, and segment 2 stores
// mode 1.
TEST_F(AnimationOptionsTest, TimeAndDataChoicesFollowTheStoredModes)
{
    cfg->setWXMapTimeMode(3);
    cfg->setWXMapDataMode(2);
    auto popover = open();
    EXPECT_EQ(popover->timeControl()->selectedSegmentIndex(), 0);
    // Stored data mode 2 matches no segment, so the control shows none chosen instead of a wrong
    // one.
    EXPECT_EQ(popover->dataControl()->selectedSegmentIndex(), zx::SegmentedControl::noSegment);
    popover->timeControl()->setSelectedSegmentIndex(2);
    change(*popover->timeControl());
    EXPECT_EQ(cfg->getWXMapTimeMode(), 1);
    pass(1.01);
    EXPECT_EQ(recorder.reports(), 1);
    // The same choice again stores nothing new but still reports.
    change(*popover->timeControl());
    EXPECT_EQ(cfg->getWXMapTimeMode(), 1);
    pass(1.01);
    EXPECT_EQ(recorder.reports(), 2);
}

// ---- Alert popover -------------------------------------------------------------------------

class AlertPopoverTest : public PopoverTest { };

// An alert as the map hands it over. Its start and end carry no zone; the expected card texts
// further down show that they are taken as UTC.
std::shared_ptr<sAlertDetails> alert(const std::string& type, const std::string& text)
{
    auto details = std::make_shared<sAlertDetails>();
    details->sType = type;
    details->sDesc = text;
    details->sBeg = std::string("2026-12-14T05:00:00");
    details->sEnd = std::string("2026-12-15T05:00:00");
    return details;
}

// The cards keep the order of the list handed in, and the popover keeps a fixed size while the
// content scrolls inside it.
TEST_F(AlertPopoverTest, OneCardPerAlertUnderTheTapInTheOrderGiven)
{
    auto popover = std::make_shared<alertMapPopover>("alertMapPopover",
        alertMapPopover::Details { alert("Flood Warning", "Rivers rise."), alert("Wind Advisory", "Gusts."),
            alert("Winter Storm Watch", "Snow.") });
    popover->loadViewIfNeeded();
    const auto& cards = popovertest::alertsOf(*popover)->cards();
    ASSERT_EQ(cards.size(), 3u);
    // The label is searched for a word, not compared whole, so the test does not depend on how the
    // rest of the type is worded.
    EXPECT_NE(cards[0]->typeLabel()->text().find("Flood"), std::string::npos);
    EXPECT_NE(cards[1]->typeLabel()->text().find("Wind"), std::string::npos);
    EXPECT_NE(cards[2]->typeLabel()->text().find("Winter"), std::string::npos);
    EXPECT_EQ(popover->preferredContentSize(), zx::Size(280, 332));
    EXPECT_GT(popover->scrollView()->contentSize().height, 50);
}

// Covers both ends: an empty list gives no cards but a visible text, and a raw type or description
// is tidied before it reaches a card.
TEST_F(AlertPopoverTest, NoAlertsShowTheNoAlertTextAndTextsArePreparedLikeTheFeeds)
{
    auto empty = std::make_shared<alertMapPopover>("alertMapPopover", alertMapPopover::Details {});
    empty->loadViewIfNeeded();
    EXPECT_TRUE(popovertest::alertsOf(*empty)->cards().empty());
    ASSERT_TRUE(popovertest::alertsOf(*empty)->noAlertText());
    EXPECT_FALSE(popovertest::alertsOf(*empty)->noAlertText()->isHidden());

    // The type comes with a leading line "Issued" and the description with blank lines; the card's
    // type must no longer contain that first word.
    auto one = std::make_shared<alertMapPopover>(
        "alertMapPopover", alertMapPopover::Details { alert("Issued\nFlood Warning", "\n\nRivers rise.") });
    one->loadViewIfNeeded();
    ASSERT_EQ(popovertest::alertsOf(*one)->cards().size(), 1u);
    EXPECT_EQ(popovertest::alertsOf(*one)->cards()[0]->typeLabel()->text().find("Issued"), std::string::npos);
}

// The cards tell an alert's times on the tapped location's clock: the
// computer's own zone changes nothing.
TEST_F(AlertPopoverTest, TimesAreTheLocationsWhateverTheComputersZone)
{
    // One row of four card texts for each computer zone; the rows have to be equal.
    std::vector<std::vector<std::string>> seen;
    // The zone in force before the test, put back after the loop so that later tests see the
    // computer as it was.
    zx::TimeZone before = zx::TimeZone::local();
    for (const char* name : { "America/New_York", "Pacific/Pago_Pago", "Asia/Tokyo" }) {
        SCOPED_TRACE(name);
        // Set before the popover is built, so that a card using the computer's zone anywhere would
        // show it.
        zx::TimeZone::setLocalOverride(*zx::TimeZone::named(name));
        auto popover = std::make_shared<alertMapPopover>(
            "alertMapPopover", alertMapPopover::Details { alert("Flood Warning", "Rivers rise.") });
        // Five hours behind UTC. The alert's 05:00 becomes midnight of the same day, hence "12:00
        // AM" and "Mon 14"; its end, a day later, becomes "Tue 15".
        popover->setLocationZone(zx::TimeZone::fixed(-5 * 3600));
        popover->loadViewIfNeeded();
        ASSERT_EQ(popovertest::alertsOf(*popover)->cards().size(), 1u);
        const auto& card = popovertest::alertsOf(*popover)->cards()[0];
        seen.push_back({ card->fromTimeLabel()->text(), card->fromDayLabel()->text(), card->toTimeLabel()->text(),
            card->toDayLabel()->text() });
    }
    zx::TimeZone::setLocalOverride(before);
    // The first row is checked against the expected texts and the others against the first, so a
    // failure tells a wrong conversion from a dependence on the computer's zone.
    EXPECT_EQ(seen[0], (std::vector<std::string> { "12:00 AM", "Mon 14", "12:00 AM", "Tue 15" }));
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[0]);
}

// ---- Point popover -------------------------------------------------------------------------

class PointPopoverTest : public popovertest::PanelsTest {
protected:
    // Holds each popover until the test is over, so that TearDown() can still reach the panels of
    // those a test has let go.
    std::vector<std::shared_ptr<wxMapPopover>> made;
    // Only builds the popover and does not load its view, so a test can set title, station or
    // temperature before the first layout.
    std::shared_ptr<wxMapPopover> point(int type, const std::string& code = "10001")
    {
        auto popover = std::make_shared<wxMapPopover>(window.get(), type, 0);
        popover->setM_pstrLocation(code);
        made.push_back(popover);
        return popover;
    }
    void TearDown() override
    {
        // Panels may still be loading when a test ends. They are tracked before the base fixture
        // is torn down; a popover whose view was never loaded has no panel to track.
        for (const auto& popover : made)
            if (popover->isViewLoaded())
                track(*popover);
        PanelsTest::TearDown();
    }
    // The popover of a point, open with its panel loaded.
    std::shared_ptr<wxMapPopover> opened(int type, const std::string& code)
    {
        auto popover = point(type, code);
        // An air station is looked up by its station code, the other points by the location code.
        // It must be set before the view loads, since loading builds the panel and starts its
        // request.
        if (type == wxMapPopover::kAirStation)
            popover->setM_sStation(code);
        popover->loadViewIfNeeded();
        track(*popover);
        EXPECT_TRUE(settle()) << code;
        return popover;
    }
    layerstest::LayerStatusRecorder page;
};

// A program that installs no cards still gets popovers: their headers, and
// no panel where the panel would be.
TEST_F(PointPopoverTest, WithoutInstalledCardsThePopoversShowNoPanel)
{
    // An empty set of cards takes away the makers of the panels, and the next line makes sure that
    // the test really runs without them.
    MapPopoverCards::install({});
    ASSERT_FALSE(MapPopoverCards::isInstalled());
    for (int type : { wxMapPopover::kForecastCity, wxMapPopover::kMapStep, wxMapPopover::kWaterPoint,
             wxMapPopover::kTideStation, wxMapPopover::kAirStation }) {
        auto popover = point(type);
        popover->setM_sStation(std::string("8518750"));
        popover->loadViewIfNeeded();
        EXPECT_FALSE(popover->forecastPanel() || popover->buoyPanel() || popover->tidePanel() || popover->airPanel())
            << type;
        EXPECT_TRUE(popover->titleLabel()) << type;
        // A late status must be taken calmly when there is no panel, and it must leave the spinner
        // at rest.
        popover->statusChanged(3, std::string("done"));
        EXPECT_FALSE(popover->spinner()->isAnimating()) << type;
    }
    auto alerts = std::make_shared<alertMapPopover>("alertMapPopover", alertMapPopover::Details {});
    alerts->loadViewIfNeeded();
    EXPECT_FALSE(alerts->alertList());
    // Nothing is expected of this call except that it returns although there is no alert list.
    alerts->contentOverflow(0);
}

// The title is the name with a short state or country after it, depending on the place code, and a
// fixed text when there is no name.
TEST_F(PointPopoverTest, TitlesOfForecastPoints)
{
    // What the map knows of a place, any of it possibly missing, and the title that should come of
    // it.
    struct Case {
        std::string code;
        std::optional<std::string> name, state, country;
        std::string title;
    };
    // With code 10001, "Brooklyn" and "New York" give "Brooklyn,NY", while "Albany NY" already
    // carries its state and stays as it is. With UKXX0085 the country is added, not the state
    // "England". A name without state or country stands alone.
    const Case cases[] = {
        { "10001", std::nullopt, std::nullopt, std::nullopt, "Current conditions" },
        { "10001", std::string("Brooklyn"), std::string("New York"), std::string("US"), "Brooklyn,NY" },
        { "10001", std::string("Albany NY"), std::string("New York"), std::nullopt, "Albany NY" },
        { "UKXX0085", std::string("London"), std::string("England"), std::string("UK"), "London,UK" },
        { "UKXX0085", std::string("London"), std::nullopt, std::nullopt, "London" },
    };
    for (const auto& c : cases) {
        auto popover = point(wxMapPopover::kForecastCity, c.code);
        popover->setM_pstrTitle(c.name);
        popover->setM_pstrState(c.state);
        popover->setM_pstrCountry(c.country);
        EXPECT_EQ(popover->titleText(), c.title);
    }
    // A tide station has no title of this kind, even when a name has been set.
    auto tide = point(wxMapPopover::kTideStation);
    tide->setM_pstrTitle(std::string("Battery"));
    EXPECT_EQ(tide->titleText(), "");
}

// A long place name stays inside the popover: it shrinks and then ends in
// an ellipsis the user can see, never past the popover's edge.
TEST_F(PointPopoverTest, ALongTitleEndsInsideThePopover)
{
    // A small phone, a middle one and the largest tablet, as the popover's measures differ between
    // devices.
    for (SC device : { SC::Phone4, SC::Phone4_7, SC::Pad12_9 }) {
        useDevice(device);
        for (int type : { wxMapPopover::kForecastCity, wxMapPopover::kMapStep }) {
            // This code makes the country part of the title, so both long strings end up on one
            // line.
            auto popover = point(type, "UKXX0085");
            popover->setM_pstrTitle(std::string("Place 40.26, -70.93"));
            popover->setM_pstrCountry(std::string("Samplelandia Republic"));
            popover->loadViewIfNeeded();
            zx::Rect title = popover->titleLabel()->frame();
            // Checked against the loaded view as well as the size asked for, because the title
            // must fit both.
            EXPECT_LE(title.maxX(), popover->view()->bounds().width()) << type;
            EXPECT_LE(title.maxX(), popover->preferredContentSize().width) << type;
        }
    }
}

// Tide stations stand at 250 points on the device the fixture starts with, 230 on Phone4, 270 on
// Phone5_5 and 460 on the tablet; the other kinds have heights of their own. Each popover is built
// after useDevice(), so that it measures the new screen.
TEST_F(PointPopoverTest, HeightsByKindAndDevice)
{
    EXPECT_FLOAT_EQ(point(wxMapPopover::kTideStation)->getWXPOPUP_H_PORTRAIT(), 250);
    EXPECT_FLOAT_EQ(point(wxMapPopover::kWaterPoint)->getWXPOPUP_H_PORTRAIT(), 220);
    EXPECT_FLOAT_EQ(point(wxMapPopover::kForecastCity)->preferredContentSize().width, 250);
    useDevice(SC::Phone4);
    EXPECT_FLOAT_EQ(point(wxMapPopover::kTideStation)->getWXPOPUP_H_PORTRAIT(), 230);
    useDevice(SC::Phone5_5);
    EXPECT_FLOAT_EQ(point(wxMapPopover::kTideStation)->getWXPOPUP_H_PORTRAIT(), 270);
    useDevice(SC::Pad9_7);
    EXPECT_FLOAT_EQ(point(wxMapPopover::kAirStation)->getWXPOPUP_H_PORTRAIT(), 440);
    EXPECT_FLOAT_EQ(point(wxMapPopover::kTideStation)->getWXPOPUP_H_PORTRAIT(), 460);
}

// A tap switches between the current conditions and one forecast panel. Which forecast it is
// follows the map's time mode: 2 gives the hours and 1 the days.
TEST_F(PointPopoverTest, TheIconTapCyclesTheForecastPanelAndKeepsTheChoice)
{
    cfg->setWXMapTimeMode(2);
    auto popover = point(wxMapPopover::kMapStep);
    popover->setM_pstrCurrentTemp(std::string("21°"));
    popover->setM_pstrCurrentTime(std::string("14:05"));
    popover->loadViewIfNeeded();
    EXPECT_EQ(popover->m_efmMode(), wxMapPopover::kHourByHour);
    ASSERT_TRUE(popover->forecastPanel());
    EXPECT_FALSE(popover->forecastButton()->isHidden());
    // The picture button reads as what a tap brings.
    EXPECT_EQ(popover->forecastButton()->accessibilityName(), "Current conditions");
    // Tracked before the tap as well as after it, because the tap puts another panel in this one's
    // place and the load of the old one may still be under way.
    track(*popover);
    popover->tapForecastButton();
    track(*popover);
    EXPECT_EQ(popover->m_efmMode(), wxMapPopover::kCurrentConditions);
    EXPECT_EQ(popover->forecastButton()->accessibilityName(), "Hours");
    EXPECT_EQ(cfg->getWXForecastMode(), 2);
    // The header changes with the panel: over the current conditions it tells their time, over the
    // forecast the temperature again.
    EXPECT_EQ(popover->temperatureLabel()->text(), "14:05");
    auto* first = popover->forecastPanel();
    popover->tapForecastButton();
    EXPECT_EQ(popover->m_efmMode(), wxMapPopover::kHourByHour);
    EXPECT_EQ(cfg->getWXForecastMode(), 4);
    EXPECT_EQ(popover->temperatureLabel()->text(), "21°");
    EXPECT_NE(popover->forecastPanel(), first);
    // Day by day comes back after the current conditions outside the hourly mode.
    cfg->setWXMapTimeMode(1);
    // The last stored choice is the hourly panel, yet time mode 1 opens the days: the time mode
    // decides between the two forecasts.
    auto days = point(wxMapPopover::kMapStep);
    days->loadViewIfNeeded();
    EXPECT_EQ(days->m_efmMode(), wxMapPopover::kDayByDay);
    track(*days);
    days->tapForecastButton();
    track(*days);
    EXPECT_EQ(days->forecastButton()->accessibilityName(), "Days");
    days->tapForecastButton();
    EXPECT_EQ(days->m_efmMode(), wxMapPopover::kDayByDay);
}

// The panel under a forecast point's marker tells the temperature the marker
// tells, by the code of either provider and in the unit of the settings.
TEST_F(PointPopoverTest, AForecastPointsPanelTellsTheTemperatureOfItsMarker)
{
    // Marker and panel get their data by different ways, the marker from the map layer and the
    // panel from its own request by place code. The test holds them to the same temperature for
    // each point.
    weatherMapItems points(weatherMapItem::kForecastPoint);
    ASSERT_TRUE(points.loadFromXML(mapLayer(popovertest::kHudsonValley)));
    ASSERT_EQ(points.getCount(), 3);
    // Makes the panel open on the current conditions, whose first item is the one compared with
    // the marker.
    cfg->setWXForecastMode(wxMapPopover::kCurrentConditions);
    // A unit of the settings together with the provider whose code names the place.
    struct Case {
        int units;
        bool secondProvider;
    };
    // Two pairs cover both units and both kinds of code without running all four combinations.
    for (Case c : { Case { 1, false }, Case { 2, true } }) {
        cfg->setTempUnits(c.units);
        for (int i = 0; i < points.getCount(); ++i) {
            auto item = points.getByIndex(i);
            auto annotation = std::make_shared<wxLocationAnnotation>(item->getCoordinates());
            // The marker gets its unit by hand, whereas the panel takes it from the settings; both
            // must be the same for the texts to agree.
            annotation->setM_etuTempUnits(c.units);
            annotation->load(item, nullptr);
            auto marker = std::make_shared<wxLocationAnnotationView>(
                annotation, &page, wxLocationAnnotationView::reuseIdentifierFor(annotation->m_itemType()));
            marker->updateSize();
            // A point without a code from the chosen provider gives an empty text here instead of
            // stopping the test on an empty optional.
            std::string code = (c.secondProvider ? item->m_strCodeForeca() : item->m_strCodeWSI()).value_or("");
            SCOPED_TRACE(code + (c.units == 2 ? " in F" : " in C"));
            auto popover = opened(wxMapPopover::kForecastCity, code);
            auto* panel = popovertest::forecastOf(*popover);
            ASSERT_TRUE(panel && panel->m_pDaysCtrl());
            ctrlItem* now = panel->m_pDaysCtrl()->getItemAt(0);
            ASSERT_TRUE(now);
            // Two empty texts would be equal too, so the badge must first be shown to hold
            // something.
            EXPECT_FALSE(marker->badge()->badgeText().empty());
            EXPECT_EQ(now->getTempStr(), marker->badge()->badgeText());
        }
    }
}

// Each air station's panel tells the index its own marker shows.
TEST_F(PointPopoverTest, AnAirStationsPanelTellsTheIndexOfItsMarker)
{
    airMapLocations stations;
    stations.loadFromXML(mapLayer(popovertest::kHudsonValley + "&aqi=2&weather=0"));
    ASSERT_EQ(stations.getCount(), 3);
    // Collects the different indices seen, for the check after the loop.
    std::set<int32_t> indices;
    for (int i = 0; i < stations.getCount(); ++i) {
        auto station = stations.getByIndex(i);
        auto popover = opened(wxMapPopover::kAirStation, station->m_strStationCode().value_or(""));
        auto* panel = popovertest::airOf(*popover);
        ASSERT_TRUE(panel && panel->infoView());
        auto* card = panel->infoView()->airTab()->card();
        EXPECT_EQ(card->indexLabel()->text(), std::to_string(station->m_iAQI())) << *station->m_strStationCode();
        indices.insert(station->m_iAQI());
    }
    // If all stations had one index, a panel showing the wrong station would pass the comparison
    // above.
    EXPECT_GT(indices.size(), 1u) << "the stations differ";
}

// Station popovers have no forecast to switch between. The tap handler is called directly, past
// the hidden button, and must leave the stored mode alone.
TEST_F(PointPopoverTest, StationsShowNoIconAndIgnoreATapOnItsPlace)
{
    for (int type : { wxMapPopover::kWaterPoint, wxMapPopover::kTideStation, wxMapPopover::kAirStation }) {
        auto popover = point(type);
        popover->setM_sStation(std::string("8518750"));
        popover->loadViewIfNeeded();
        EXPECT_TRUE(popover->iconView()->isHidden()) << type;
        EXPECT_TRUE(popover->forecastButton()->isHidden()) << type;
        cfg->setWXForecastMode(2);
        popover->tapForecastButton();
        EXPECT_EQ(cfg->getWXForecastMode(), 2) << type;
    }
}

// Status 1 starts the spinner and status 3 stops it, whether or not a message comes with it.
TEST_F(PointPopoverTest, TheSpinnerFollowsThePanelsStatus)
{
    auto popover = point(wxMapPopover::kWaterPoint);
    popover->loadViewIfNeeded();
    ASSERT_TRUE(popover->buoyPanel());
    EXPECT_FALSE(popover->spinner()->isAnimating());
    popover->statusChanged(1, std::nullopt);
    EXPECT_TRUE(popover->spinner()->isAnimating());
    popover->statusChanged(3, std::string("done"));
    EXPECT_FALSE(popover->spinner()->isAnimating());
}

TEST_F(PointPopoverTest, AStationCodeFromTheMapFeedNeverNamesAFileOrAQueryKeyOfItsOwn)
{
    // The first part would climb two folders if the code were used as it stands in a file name,
    // and the second would add a key to the request if it were put into the query unescaped.
    const std::string code = "../../evil&mode=x";
    for (int type : { wxMapPopover::kTideStation, wxMapPopover::kAirStation }) {
        auto popover = point(type);
        popover->setM_sStation(code);
        popover->loadViewIfNeeded();
        track(*popover);
    }
    // The requests have to be finished before they are listed, and the files the panels write come
    // with the answers.
    ASSERT_TRUE(settle());
    auto requests = service.requests();
    // Without a single request the loop below would pass while checking nothing.
    ASSERT_FALSE(requests.empty());
    for (const auto& request : requests) {
        EXPECT_EQ(request.target.find("../"), std::string::npos) << request.target;
        EXPECT_EQ(request.query.find("&mode=x"), std::string::npos) << request.target;
    }
    // Nothing was written beside or above the documents folder.
    auto documents = std::filesystem::path(zx::Paths::documents());
    // The two places the code could reach by climbing one or two folders up from the documents.
    EXPECT_FALSE(std::filesystem::exists(documents.parent_path() / "evil&mode=x"));
    EXPECT_FALSE(std::filesystem::exists(documents.parent_path().parent_path() / "evil&mode=x"));
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        EXPECT_EQ(entry.path().parent_path(), documents);
}

// ---- Filter list and small controls ---------------------------------------------------------

class FilterListTest : public PopoverTest {
protected:
    // Shows the list inside a navigation controller in the window and lays it out, so that cells
    // and headers exist when a test asks for them. The mode and the popup's size are set before
    // the view is loaded.
    std::shared_ptr<alertMapOptionsListVC> open(bool push)
    {
        list = std::make_shared<alertMapOptionsListVC>();
        list->setM_blPushAlerts(push);
        list->setRectPopup(zx::Rect(0, 0, 190, 423));
        navigation = std::make_shared<zx::NavigationController>(list);
        navigation->view()->setFrame(zx::Rect(0, 0, 190, 423));
        window->addSubview(navigation->viewPtr());
        list->tableView()->layoutIfNeeded();
        return list;
    }
    // Notes the names of the finished transactions in order, an absent one as an empty text. It is
    // declared before the list, so it is destroyed after it, and the list's delegate stays valid
    // to the end.
    struct Recorder : ITransactionNotify {
        void transactionSucceeded(const std::optional<std::string>& id) override { ids.push_back(id.value_or("")); }
        std::vector<std::string> ids;
    } transactions;
    std::shared_ptr<alertMapOptionsListVC> list;
    std::shared_ptr<zx::NavigationController> navigation;
};

// The exclusion list is a text of numbers, each followed by a comma. A whole group is written as
// 1000 plus its index, in place of its single types.
TEST_F(FilterListTest, RowAndGroupTapsWriteTheExclusionListInTheStoresEncoding)
{
    CAlertList types;
    int group = 0;
    // The test needs two rows: row 0 is tapped itself, row 1 shows the effect of the group alone.
    ASSERT_GE(types.getCountByType(group), 2);
    int first = types.getIDByType(group, 0);
    open(false);
    list->setDelegateTransaction(&transactions);
    list->didSelectRowAtIndexPath(*list->tableView(), zx::IndexPath(group, 0));
    EXPECT_EQ(cfg->getExcludedAlerts(0), std::optional<std::string>(std::to_string(first) + ","));
    // 1 means that some types of the group are hidden; the next test shows 2 when all of them are.
    EXPECT_EQ(cfg->getAlertTypePartiallyExcluded(1000 + group), 1);
    auto* cell = list->tableView()->cellForRowAtIndexPath(zx::IndexPath(group, 0));
    ASSERT_TRUE(cell);
    // The check mark stands for a type that is shown, so hiding the type hides the mark.
    EXPECT_TRUE(cell->accessoryView()->isHidden());
    // The header hides the whole group and forgets the single type.
    list->tappedWithIdentifier(nullptr, "Tag 0");
    EXPECT_EQ(cfg->getExcludedAlerts(0), std::optional<std::string>("1000,"));
    // The rows are redrawn a moment after the header tap, so the cell is fetched again once half a
    // second has passed.
    pass(0.51);
    cell = list->tableView()->cellForRowAtIndexPath(zx::IndexPath(group, 1));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->accessoryView()->isHidden());
    list->tappedWithIdentifier(nullptr, "Tag 0");
    EXPECT_EQ(cfg->getExcludedAlerts(0), std::nullopt);
    // An identifier other than "Tag" and a number changes nothing, even though it ends in a number
    // too.
    list->tappedWithIdentifier(nullptr, "Header 3");
    EXPECT_EQ(cfg->getExcludedAlerts(0), std::nullopt);
    // Closing after a change tells the layers popover once.
    list->viewDidDisappear(false);
    // One notice for the whole visit, although three taps changed the list.
    EXPECT_EQ(transactions.ids, std::vector<std::string> { "ALOPTIONS" });
}

// Hiding all types singly leaves a different text in the store than hiding the group, yet the
// header has to look the same.
TEST_F(FilterListTest, EveryTypeHiddenOneByOneHidesTheHeaderCheckLikeTheWholeGroup)
{
    CAlertList types;
    int group = 7;
    for (int n = 0; n < types.getCountByType(group); ++n)
        cfg->updateExcludedMapAlerts(types.getIDByType(group, n), true);
    // 2 tells that no type of the group is left visible, although the group's own number was never
    // stored.
    EXPECT_EQ(cfg->getAlertTypePartiallyExcluded(1000 + group), 2);
    open(false);
    auto header = list->viewForHeaderInSection(*list->tableView(), group);
    // The header does not hand out its check mark, so it is looked for by type among the subviews.
    CustomColouredDisclosure* check = nullptr;
    for (const auto& sub : header->subviews()) {
        if (auto* c = dynamic_cast<CustomColouredDisclosure*>(sub.get()))
            check = c;
    }
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isHidden());
}

TEST_F(FilterListTest, DefaultInPushModeShowsEveryTypeAgain)
{
    // List 1 belongs to the push alerts and list 0 to the map. 1003 is the whole group 3 by the
    // same encoding.
    cfg->updateExcludedAlerts(1, 1003, true);
    open(true);
    EXPECT_EQ(list->title(), "");
    EXPECT_TRUE(list->navigationItem().rightBarButtonItem());
    list->setAlertFilterDefault();
    // An absent value, not an empty text, is what a list without exclusions looks like in the
    // store.
    EXPECT_EQ(cfg->getExcludedAlerts(1), std::nullopt);
}

// Under a see-through bar the list's first rows stood behind the bar and its
// "Default" button, and long Russian names ended in an ellipsis.
TEST_F(FilterListTest, RowsStartBelowTheBarAndLongNamesStandWhole)
{
    ::useLanguage("ru", "ru_RU");
    // This test uses the full screen instead of open()'s small frame, so that the bar and the safe
    // distance below it are those of a real page.
    zx::Rect screen = zx::Screen::mainScreen().bounds();
    list = std::make_shared<alertMapOptionsListVC>();
    list->setM_blPushAlerts(true);
    navigation = std::make_shared<zx::NavigationController>(list);
    navigation->view()->setFrame(screen);
    window->addSubview(navigation->viewPtr());
    window->layoutIfNeeded();
    list->tableView()->layoutIfNeeded();
    zx::NavigationBar* bar = navigation->navigationBar();
    // The see-through bar is the case in question: content may lie under it, so the table has to
    // keep its rows clear by its inset.
    ASSERT_TRUE(bar->isTranslucent());
    // In window coordinates, like the rows and headers it is compared with.
    double barBottom = bar->convertRectToView(bar->bounds(), nullptr).maxY();
    auto& table = *list->tableView();
    CAlertList types;
    int wrapped = 0;
    for (int section = 0; section < 2; ++section) {
        for (int row = 0; row < types.getCountByType(section); ++row) {
            zx::IndexPath ip(section, row);
            // A row out of sight has no cell, so each row is brought into view and laid out before
            // its cell is asked for.
            table.scrollToRowAtIndexPath(ip, zx::TableViewScrollPosition::None, false);
            table.layoutIfNeeded();
            auto* cell = table.cellForRowAtIndexPath(ip);
            ASSERT_TRUE(cell) << section << "/" << row;
            zx::Label& name = *cell->textLabel();
            SCOPED_TRACE(name.text());
            // The first row is measured while the table still stands at its top; further down,
            // rows pass under the bar by rights.
            if (section == 0 && row == 0) {
                EXPECT_GE(cell->convertRectToView(cell->bounds(), nullptr).minY(), barBottom - 0.5);
            }
            zx::Rect frame = name.frame();
            // The height the text needs when wrapped at the label's width, rounded up to whole
            // points. If it is more than the frame offers, a line is missing or cut.
            EXPECT_LE(std::ceil(name.sizeThatFits(zx::Size(frame.width(), 0)).height), frame.height() + 0.5);
            EXPECT_LE(frame.maxY(), cell->bounds().height() + 0.5);
            EXPECT_GE(name.font().pointSize(), alertMapOptionsListVC::kSmallestNameSize);
            // Counts names set in a smaller font than the usual one, the mark of a text too long
            // for a single line at full size.
            if (name.font().pointSize() < cfgScreen::defaultFontOfSize(14, 10).pointSize())
                ++wrapped;
        }
    }
    // The long warnings' names did not fit one line.
    EXPECT_GT(wrapped, 0);
    // Back to the very top. With an inset of 64 points that is an offset of -64, which puts the
    // first header right below the bar.
    table.setContentOffset(zx::Point(0, -table.contentInset().top));
    table.layoutIfNeeded();
    auto* header = static_cast<zx::TableView&>(table).headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_GE(header->convertRectToView(header->bounds(), nullptr).minY(), barBottom - 0.5);
}

TEST_F(FilterListTest, TheSmallControlsDrawTheirMarks)
{
    auto corner = CustomColouredPoint::accessoryWithColor(zx::Color::red());
    EXPECT_EQ(corner->frame().size, zx::Size(15, 15));
    auto check = CustomColouredDisclosure::accessoryWithColor(zx::Color::white());
    // The colours of a control made without any: black, and white when highlighted.
    EXPECT_EQ(CustomColouredDisclosure().accessoryColor(), zx::Color::black());
    EXPECT_EQ(CustomColouredDisclosure().highlightedColor(), zx::Color::white());
    check->setCheck(true);
    check->setHollow(true);
    // A dark blue ground has no red in it, so the red channel alone tells the corner's filled half
    // from its empty one.
    auto holder = zx::View::create(zx::Rect(0, 0, 40, 40));
    holder->setBackgroundColor(zx::Color::fromRGB8(0, 0, 128));
    holder->addSubview(corner);
    // The left edge of 20 returns in the sampling point of the hollow check: x is 20 + 15 - 3 -
    // 6.3 / 2 = 28.85 and y is 3 + 10.5 / 2 = 8.25. Moving the frame means moving that point too.
    check->setFrame(zx::Rect(20, 0, 15, 15));
    holder->addSubview(check);
    window->addSubview(holder);
    auto image = host.renderFrame();
    // Frames are in points but the picture is in pixels: at a scale of 2, the point (2, 2) is
    // pixel (4, 4).
    double s = zx::Screen::mainScreen().scale();
    EXPECT_GT(image->pixel(int(2 * s), int(2 * s)).r, 0.8); // the corner's top-left half
    EXPECT_LT(image->pixel(int(13 * s), int(13 * s)).r, 0.3); // not its other half
    // The hollow check: white edges around a black core along the stroke.
    auto core = image->pixel(int((20 + 15 - 3 - 6.3 / 2) * s), int((3 + 10.5 / 2) * s));
    EXPECT_LT(core.r + core.g + core.b, 0.6);
}

} // namespace
