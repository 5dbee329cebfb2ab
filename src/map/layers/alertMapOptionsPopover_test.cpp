/*
 * Drives the map layers popover the way a user would and checks what it stores, shows and reports.
 * A test sets the stored configuration first, then opens the popover inside a navigation stack,
 * works its header switches or row controls, and reads the result back from the configuration, the
 * controls or the change recorder. The configuration and the simulated clock come from the shared
 * test base, so stored values have to be in place before opening, and time moves on only where a
 * test lets it pass. The last part covers the alert type list, real taps on a switch and the names
 * switches are read by.
 */
#include "map/layers/CustomColouredDisclosure.h"
#include "map/layers/PopoverTestSupport.h"
#include "map/layers/alertMapOptionsListVC.h"
#include "map/layers/alertMapOptionsPopover.h"

#include "controls/FoldingTableView.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

#include <cmath>

using popovertest::ChangeRecorder;
using popovertest::PopoverTest;
using Layer = alertMapOptionsPopover::Layer;
using SC = zx::DeviceProfile::ScreenClass;

namespace {

// One flag for each optional layer the location may offer; the flags that are set decide which
// sections follow the five fixed ones.
struct Regions {
    bool alerts;
    bool radar;
    bool satellite;
};

// Everything the popover derives its sections and size from is set before initWithNibName, and
// callers read preferredContentSize straight from the result without loading the view. The
// delegate goes in as a raw pointer, so it must outlive the popover; null is accepted for tests
// that expect no reports. With withLocation false the location key is left unset, which makes the
// popover ignore the flags and list all eight sections.
std::shared_ptr<alertMapOptionsPopover> makePopover(
    const Regions& regions, IPopoverPropertyChanged* delegate, bool withLocation = true)
{
    auto popover = std::make_shared<alertMapOptionsPopover>();
    popover->setPropertyChangedDelegate(delegate);
    if (withLocation)
        popover->setPstrLocation(std::string("10001"));
    popover->setEuroAlert(std::string(regions.alerts ? "1" : "0"));
    popover->setEuroRadar(std::string(regions.radar ? "1" : "0"));
    popover->setEuroGoes(std::string(regions.satellite ? "1" : ""));
    popover->setAlertStorm(std::nullopt);
    popover->initWithNibName("alertMapOptionsPopover");
    return popover;
}

// Helpers address the popover by section number, and that number depends on the regions passed to
// open(): radar is section 6 when alerts are present too, but section 5 when it is the only region
// layer.
class LayersPopoverTest : public PopoverTest {
protected:
    // The popover shown as the root of a navigation stack in the window.
    std::shared_ptr<alertMapOptionsPopover> open(const Regions& regions, bool withLocation = true)
    {
        // The members are overwritten here, so a test that opens repeatedly calls close() in
        // between; otherwise the previous navigation view would stay in the window.
        popover = makePopover(regions, &recorder, withLocation);
        navigation = std::make_shared<zx::NavigationController>(popover);
        navigation->view()->setFrame(zx::Rect(zx::Point(), popover->preferredContentSize()));
        window->addSubview(navigation->viewPtr());
        navigation->beginAppearanceTransition(true, false);
        navigation->endAppearanceTransition();
        // Laying out now makes the headers and cells exist before a test asks for them.
        table()->layoutIfNeeded();
        return popover;
    }
    // Runs the disappearance before taking the view out of the window, in the order a real
    // dismissal has. The fold memory test reads the stored options after this call.
    void close()
    {
        navigation->beginAppearanceTransition(false, false);
        navigation->endAppearanceTransition();
        navigation->view()->removeFromSuperview();
    }
    FoldingTableView* table() { return popover->tableView(); }
    // Goes from section to layer to switch tag, so it finds the right switch whatever the region
    // combination. Only direct subviews of the header are searched. The result is null when the
    // section has no header or no such switch, and the header keeps ownership of it.
    zx::Switch* headerSwitch(int section)
    {
        table()->layoutIfNeeded();
        auto header = table()->headerControllerForSection(section);
        if (!header)
            return nullptr;
        int tag = alertMapOptionsPopover::info(popover->layerForSection(section)).switchTag;
        for (const auto& sub : header->view()->subviews()) {
            if (auto* sw = dynamic_cast<zx::Switch*>(sub.get()); sw && sw->tag() == tag)
                return sw;
        }
        return nullptr;
    }
    // Sets the state and then sends the event by hand, so the popover's handler runs without hit
    // testing. The assertion ends only this helper: if the switch is absent the failure is
    // recorded, but the calling test carries on.
    void flip(int section, bool on)
    {
        auto* sw = headerSwitch(section);
        ASSERT_TRUE(sw) << "section " << section;
        sw->setOn(on);
        sw->sendActionsForControlEvents(zx::ControlEventValueChanged);
    }
    // Returns null for a row with no cell, so the section must be unfolded first. The pointer does
    // not own the control and is good only while the cell keeps it.
    zx::View* rowControl(int section, int row)
    {
        table()->layoutIfNeeded();
        auto* cell = table()->cellForRowAtIndexPath(zx::IndexPath(section, row));
        return cell ? cell->accessoryView().get() : nullptr;
    }

    // Declared first because members are destroyed in reverse order: the fixture lets go of the
    // navigation stack and the popover before the recorder they report to.
    ChangeRecorder recorder;
    std::shared_ptr<alertMapOptionsPopover> popover;
    std::shared_ptr<zx::NavigationController> navigation;
};

TEST_F(LayersPopoverTest, SectionsFollowTheRegionLayersOfTheLocationInAllEightCombinations)
{
    struct Case {
        Regions regions;
        int sections;
        std::vector<Layer> extra;
    };
    // The optional sections start at 5 and normally run alerts, radar, satellite. The exception is
    // radar with satellite but no alerts: satellite then takes section 5 and radar section 6.
    const Case cases[] = {
        { { false, false, false }, 5, {} },
        { { true, false, false }, 6, { Layer::kAlerts } },
        { { false, true, false }, 6, { Layer::kRadar } },
        { { false, false, true }, 6, { Layer::kSatellite } },
        { { true, true, false }, 7, { Layer::kAlerts, Layer::kRadar } },
        { { true, false, true }, 7, { Layer::kAlerts, Layer::kSatellite } },
        { { false, true, true }, 7, { Layer::kSatellite, Layer::kRadar } },
        { { true, true, true }, 8, { Layer::kAlerts, Layer::kRadar, Layer::kSatellite } },
    };
    for (const auto& c : cases) {
        auto p = makePopover(c.regions, nullptr);
        p->loadViewIfNeeded();
        // Labels a failure with the three flags in order, for example 011 for radar and satellite
        // without alerts.
        std::string name
            = std::to_string(c.regions.alerts) + std::to_string(c.regions.radar) + std::to_string(c.regions.satellite);
        ASSERT_EQ(p->numberOfSectionsInTableView(*p->tableView()), c.sections) << name;
        // The first five sections are the same in every combination, and their numbers equal the
        // Layer values.
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(p->layerForSection(s), Layer(s)) << name;
        for (size_t i = 0; i < c.extra.size(); ++i)
            EXPECT_EQ(p->layerForSection(5 + int(i)), c.extra[i]) << name << " section " << 5 + i;
    }
    // Without a location key the table shows all eight, chosen by the same rules.
    auto bare = makePopover({ false, false, false }, nullptr, false);
    // All three flags are false here, which with a location would give five sections, so the eight
    // come from the absent location alone.
    bare->loadViewIfNeeded();
    EXPECT_EQ(bare->numberOfSectionsInTableView(*bare->tableView()), 8);
    EXPECT_EQ(bare->layerForSection(5), Layer::kAlerts);
    EXPECT_EQ(bare->layerForSection(6), Layer::kRadar);
    EXPECT_EQ(bare->layerForSection(7), Layer::kSatellite);
}

TEST_F(LayersPopoverTest, HeightGrowsWithTheRegionLayersOnEveryPhoneButTheSmallest)
{
    // The height is a base times a factor: one region layer gives 292 * 1.15 = 335.8 and three
    // give 292 * 1.45 = 423.4, which is 0.15 of the base for each layer.
    auto all = makePopover({ true, true, true }, nullptr);
    EXPECT_NEAR(all->preferredContentSize().height, 423.4, 1e-3);
    EXPECT_EQ(all->preferredContentSize().width, 190);
    EXPECT_NEAR(makePopover({ false, false, false }, nullptr)->preferredContentSize().height, 292, 1e-9);
    EXPECT_NEAR(makePopover({ true, false, false }, nullptr)->preferredContentSize().height, 292 * 1.15, 1e-3);
    // On this screen class three region layers still give the plain 292. The device is switched
    // before the popover is made, here and below.
    useDevice(SC::Phone3_5);
    EXPECT_NEAR(makePopover({ true, true, true }, nullptr)->preferredContentSize().height, 292, 1e-9);
    // The tablet has its own base of 324, so three layers give 324 * 1.45 = 469.8. Its width is
    // 300, widened to 380 when the language is Russian.
    useDevice(SC::Pad9_7);
    auto pad = makePopover({ true, true, true }, nullptr);
    EXPECT_NEAR(pad->preferredContentSize().height, 324 * 1.45, 1e-3);
    EXPECT_EQ(pad->preferredContentSize().width, 300);
    ::useLanguage("ru-RU", "ru_RU");
    EXPECT_EQ(makePopover({ true, true, true }, nullptr)->preferredContentSize().width, 380);
}

TEST_F(LayersPopoverTest, SwitchingRadarOnTurnsSatelliteOffAndOneReportFollowsHalfASecondLater)
{
    // In the feature mask 1 is radar, 2 the weather map, 4 quakes, 16 alerts and 32 satellite. The
    // test starts from 34, satellite plus weather.
    cfg->setAlertAppFeatures(32 | 2);
    open({ true, true, true });
    // Radar sets 1 and clears 32, so 34 becomes 3. The weather bit survives because the time mode
    // in force here lets the two combine; in hours or days it would be cleared.
    flip(6, true); // radar
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 1 | 2);
    EXPECT_EQ(recorder.reports(), 0);
    flip(7, true); // satellite
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 32 | 2);
    flip(1, true); // quakes, a third change within half a second
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 32 | 2 | 4);
    // The configuration changes with each flip, but the report waits. At 0.49 seconds there is
    // still none, and at 0.51 the three flips have produced a single one.
    pass(0.49);
    EXPECT_EQ(recorder.reports(), 0);
    pass(0.02);
    ASSERT_EQ(recorder.reports(), 1);
    EXPECT_EQ(recorder.senders[0], popover.get());
}

TEST_F(LayersPopoverTest, HoursAndDaysKeepTheWeatherMapApartFromRadarAndSatellite)
{
    struct Case {
        int timeMode;
        int stored;
        int section;
        int expected;
    };
    // Each row reads as time mode, stored mask, section flipped on, expected mask. In the fourth,
    // mode 2 starts from 33 (radar and satellite); turning on section 0 clears both and leaves 2.
    const Case cases[] = {
        { 2, 2, 6, 1 }, // hours: radar on turns the weather map off
        { 1, 2, 7, 32 }, // days: satellite likewise
        { 3, 2, 6, 3 }, // now: they combine
        { 2, 1 | 32, 0, 2 }, // hours: the weather map on turns radar and satellite off
        { 3, 1, 0, 3 },
    };
    for (const auto& c : cases) {
        cfg->setWXMapTimeMode(c.timeMode);
        cfg->setAlertAppFeatures(c.stored);
        open({ true, true, true });
        flip(c.section, true);
        EXPECT_EQ(cfg->getAlertAppFeaturs(), c.expected) << "mode " << c.timeMode << " section " << c.section;
        close();
    }
    // The first argument is a bit position, not a section or a mask. Setting bit 5 in 17 adds 32,
    // drops radar's 1 and keeps 16, giving 48; clearing bit 4 in 48 leaves 32.
    EXPECT_EQ(alertMapOptionsPopover::checkSwitch(5, true, 1 | 16), 48);
    EXPECT_EQ(alertMapOptionsPopover::checkSwitch(4, false, 48), 32);
}

TEST_F(LayersPopoverTest, ExpandMemoryIsRestoredAndRecorded)
{
    // Weather on and remembered open; quakes on but not remembered: folded.
    cfg->setAlertAppFeatures(2 | 4 | 1);
    // The fold memory numbers its bits differently from the feature mask: here 16 is the weather
    // section and 1 the alerts section, while as features 16 is alerts and 1 is radar. The two
    // masks can't be swapped.
    cfg->setAlertMapOptions(16);
    open({ true, true, false });
    EXPECT_FALSE(table()->isSectionCollapsed(0));
    EXPECT_TRUE(table()->isSectionCollapsed(1));
    EXPECT_EQ(table()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
    // A section of a layer that is off is never folded by the memory.
    EXPECT_FALSE(table()->isSectionCollapsed(5));
    EXPECT_TRUE(table()->isSectionCollapsed(6)); // radar on, not remembered
    // The options are compared after closing. Weather was left open and keeps 16, the open alerts
    // section adds 1, and quakes and radar, both folded, add nothing.
    close();
    // Water (off) left open sets nothing; the alerts section (off) left open sets its bit.
    EXPECT_EQ(cfg->getAlertMapOptions(), 16 | 1);
}

TEST_F(LayersPopoverTest, ALayerSwitchedOffLosesItsRowsAndShowsFoldedWhenOnAgain)
{
    cfg->setAlertAppFeatures(2);
    cfg->setAlertMapOptions(16);
    open({ false, false, false });
    ASSERT_EQ(table()->numberOfRowsInSection(0), 3);
    // Switching off removes the three rows, folds the section and hides its fold indicator, since
    // there is nothing left to unfold.
    flip(0, false);
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 0);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(table()->isSectionCollapsed(0));
    auto header = table()->headerControllerForSection(0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->view()->viewWithTag(alertMapOptionsPopover::kIndicatorTag)->isHidden());
    // The section was remembered as open when the popover appeared, yet switching the layer back
    // on doesn't unfold it.
    flip(0, true);
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 2);
    EXPECT_TRUE(table()->isSectionCollapsed(0));
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
}

TEST_F(LayersPopoverTest, ClosingWithinHalfASecondReportsAtOnce)
{
    open({ false, false, false });
    flip(1, true);
    EXPECT_EQ(recorder.reports(), 0);
    // Taking the delegate away delivers the waiting report to the old delegate first. The pending
    // timer must then be spent, or the second that passes next would bring another report.
    popover->setPropertyChangedDelegate(nullptr);
    EXPECT_EQ(recorder.reports(), 1);
    pass(1);
    EXPECT_EQ(recorder.reports(), 1);
}

TEST_F(LayersPopoverTest, TheTimeChoiceSelectsFromTheStoredModeAndHoursTurnRadarOff)
{
    cfg->setAlertAppFeatures(2 | 1);
    // The time choice is a row of the weather section, so that section has to be remembered open
    // for rowControl to find it.
    cfg->setAlertMapOptions(16);
    // Segments run opposite to the stored modes: 3 is segment 0, 2 is segment 1 and 1 is segment
    // 2. A mode outside these, such as 7, selects no segment.
    for (auto [mode, index] : { std::pair { 3, 0 }, { 2, 1 }, { 1, 2 }, { 7, -1 } }) {
        cfg->setWXMapTimeMode(mode);
        open({ false, true, false });
        auto* segments = dynamic_cast<zx::SegmentedControl*>(rowControl(0, 2));
        ASSERT_TRUE(segments);
        EXPECT_EQ(segments->selectedSegmentIndex(), index) << mode;
        close();
    }
    cfg->setWXMapTimeMode(3);
    open({ false, true, false });
    auto* segments = dynamic_cast<zx::SegmentedControl*>(rowControl(0, 2));
    ASSERT_TRUE(segments);
    // Segment 1 stores mode 2, hours. Weather and radar can't be on together in that mode, so the
    // mask goes from 3 to 2: weather stays and radar gives way.
    segments->setSelectedSegmentIndex(1);
    segments->sendActionsForControlEvents(zx::ControlEventValueChanged);
    EXPECT_EQ(cfg->getWXMapTimeMode(), 2);
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 2);
    // Radar is the only region layer here, so it sits in section 5. Its visible switch has to
    // follow the mask, although the user touched a different control.
    EXPECT_FALSE(headerSwitch(5)->isOn());
}

TEST_F(LayersPopoverTest, SlidersStoreAtOnceShowTheirNumberAndDropItWhenTheChangeSettles)
{
    cfg->setAlertAppFeatures(2);
    cfg->setAlertMapOptions(16);
    open({ false, false, false });
    auto* slider = dynamic_cast<zx::Slider*>(rowControl(0, 1));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->tag(), alertMapOptionsPopover::kWeatherDetailSlider);
    // The stored level is a whole number, so 37.4 is kept as 37. It is written during the event
    // itself, before any time passes.
    slider->setValue(37.4);
    slider->sendActionsForControlEvents(zx::ControlEventValueChanged);
    EXPECT_EQ(cfg->getMapDetailLevel(), 37);
    // The number is drawn into the slider's minimum-value image, so that image is fetched again
    // after the delay to see the box gone.
    auto withText = slider->minimumValueImage();
    auto plain = alertMapOptionsPopover::fixedImage3("wxplus", 37.4f, false);
    ASSERT_TRUE(withText && plain);
    // The number's dark box sits in the bottom-right corner.
    auto corner = withText->pixel(withText->pixelWidth() - 2, withText->pixelHeight() - 2);
    EXPECT_GT(corner.a, 0.9);
    pass(0.51);
    EXPECT_EQ(recorder.reports(), 1);
    auto after = slider->minimumValueImage();
    EXPECT_LT(after->pixel(after->pixelWidth() - 2, after->pixelHeight() - 2).a, 0.1);
}

TEST_F(LayersPopoverTest, SliderIconsFollowTheirStepsAndTransparency)
{
    // The stepped icon is the step's picture; the magnitude has five steps of ten times the value.
    auto step50 = cfgScreen::imageNamedForPhone(std::string("wxplus50_ios7"));
    ASSERT_TRUE(step50);
    // The value picks a step rather than scaling a picture: 37 gives the 50 picture, 32.9 still
    // gives the 0 picture, and a negative value gives the picture without a number.
    EXPECT_EQ(alertMapOptionsPopover::fixedImage3("wxplus", 37, false), step50);
    EXPECT_EQ(alertMapOptionsPopover::fixedImage3("wxplus", 32.9f, false),
        cfgScreen::imageNamedForPhone(std::string("wxplus0_ios7")));
    EXPECT_EQ(alertMapOptionsPopover::fixedImage3("wxplus", -1, false),
        cfgScreen::imageNamedForPhone(std::string("wxplus_ios7")));
    EXPECT_EQ(alertMapOptionsPopover::fixedImage("magnitude", 45, false),
        cfgScreen::imageNamedForPhone(std::string("magnitude50_ios7")));
    // 81 and above: the faint "nearly gone" picture; 80: the layer's own at a fifth.
    auto faint = alertMapOptionsPopover::alphaImage("mapopacity", 81);
    auto own = alertMapOptionsPopover::alphaImage("mapopacity", 80);
    auto gone = cfgScreen::imageNamedForPhone(std::string("mapopacity0"));
    ASSERT_TRUE(faint && own && gone);
    EXPECT_EQ(faint->size(), gone->size());
    // Pixels are addressed in device pixels, so the point (15, 20) is multiplied by the image
    // scale; at scale 2 it is pixel (30, 40). A transparency of 80 leaves an alpha of 0.2.
    double s = own->scale();
    auto pixel = own->pixel(int(15 * s), int(20 * s));
    EXPECT_NEAR(pixel.a, 0.2, 0.05);
}

TEST_F(LayersPopoverTest, AGroupRowHidesOrShowsTheWholeGroupAndCustomOpensTheFilterList)
{
    cfg->setAlertAppFeatures(16);
    cfg->setAlertMapOptions(1);
    // Some types of the flood group are hidden: its check is hollow.
    CAlertList list;
    int flood = 2;
    // The group needs at least two types, because excluding one must leave another visible; only a
    // partly hidden group has the hollow check.
    ASSERT_GE(list.getCountByType(flood), 2);
    cfg->updateExcludedMapAlerts(list.getIDByType(flood, 0), true);
    open({ true, false, false });
    ASSERT_EQ(popover->layerForSection(5), Layer::kAlerts);
    ASSERT_EQ(table()->numberOfRowsInSection(5), 16);
    auto* check = dynamic_cast<CustomColouredDisclosure*>(rowControl(5, flood));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->hollow());
    EXPECT_FALSE(check->isHidden());
    // Tapping a partly hidden group hides the rest of it. The individual exclusion is replaced by
    // the single entry "1002,", which stands for the whole group.
    popover->didSelectRowAtIndexPath(*table(), zx::IndexPath(5, flood));
    // The same control pointer is used before and after both taps, so selection has to update the
    // check in place; replacing the cell would leave this pointer stale.
    EXPECT_TRUE(check->isHidden());
    EXPECT_EQ(cfg->getExcludedAlerts(0), std::optional<std::string>("1002,"));
    // The second tap shows the whole group, including the type that was excluded at the start.
    // With nothing left to exclude the stored value is absent, not an empty string.
    popover->didSelectRowAtIndexPath(*table(), zx::IndexPath(5, flood));
    EXPECT_FALSE(check->isHidden());
    EXPECT_FALSE(check->hollow());
    EXPECT_EQ(cfg->getExcludedAlerts(0), std::nullopt);
    // The transparency row changes nothing; "Custom..." pushes the list in map mode.
    popover->didSelectRowAtIndexPath(*table(), zx::IndexPath(5, 15));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    popover->didSelectRowAtIndexPath(*table(), zx::IndexPath(5, 14));
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto* filter = dynamic_cast<alertMapOptionsListVC*>(navigation->viewControllers().back().get());
    ASSERT_TRUE(filter);
    EXPECT_FALSE(filter->m_blPushAlerts());
    EXPECT_EQ(filter->delegateTransaction(), popover.get());
    // The list receives the popover's own size, so the pushed screen keeps the same dimensions.
    EXPECT_EQ(filter->rectPopup().size, popover->preferredContentSize());
}

// The alert types are the program's own fixed table, so the list names every
// one of them, and its reset button, in the interface language.
TEST_F(PopoverTest, TheAlertTypeListSpeaksTheInterfaceLanguage)
{
    const std::pair<const char*, const char*> languages[]
        = { { "ru-RU", "ru_RU" }, { "ja-JP", "ja_JP" }, { "ar-EG", "ar_EG" } };
    // Supplies the number of types in each group and the names a cell must not show. A cell left
    // untranslated would equal its name here and fail.
    CAlertList english;
    for (const auto& [code, locale] : languages) {
        ::useLanguage(code, locale);
        auto list = std::make_shared<alertMapOptionsListVC>();
        list->setM_blPushAlerts(true);
        auto navigation = std::make_shared<zx::NavigationController>(list);
        navigation->view()->setFrame(window->bounds());
        window->addSubview(navigation->viewPtr());
        navigation->beginAppearanceTransition(true, false);
        navigation->endAppearanceTransition();
        auto reset = list->navigationItem().rightBarButtonItem();
        ASSERT_TRUE(reset) << code;
        EXPECT_NE(reset->title(), "Default") << code;
        auto& table = *list->tableView();
        for (int group = 0; group < alertMapOptionsListVC::kGroups; ++group) {
            for (int row = 0; row < english.getCountByType(group); ++row) {
                // Cells are requested straight from the list controller, so every type is checked,
                // not just the rows that fit in the window.
                auto cell = list->cellForRowAtIndexPath(table, zx::IndexPath(group, row));
                std::string name = english.getNameByType(group, row).value_or("");
                EXPECT_NE(cell->textLabel()->text(), name) << code;
            }
        }
        // Each language builds a new list and navigation stack, so the old view leaves the window
        // before the next one is added.
        navigation->view()->removeFromSuperview();
    }
}

} // namespace

namespace {

// Unlike flip(), this sends a real tap through the window, so it also proves that the switch, not
// the header around it, receives the touch.
TEST_F(LayersPopoverTest, ATapOnAHeadersSwitchFlipsTheLayerAndNotTheFold)
{
    cfg->setAlertAppFeatures(2);
    open({ false, false, false });
    auto* sw = headerSwitch(0);
    ASSERT_TRUE(sw);
    // A view's centre is given in its superview's coordinates, so the conversion to the window
    // starts from the superview and not from the switch.
    zx::Point centre = sw->superview()->convertPointToView(sw->center(), window.get());
    host.tap(centre);
    host.renderFrame();
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 0);
    EXPECT_FALSE(sw->isOn());
    table()->layoutIfNeeded();
    EXPECT_TRUE(table()->isSectionCollapsed(0)) << "switched off, the section folds";
}

} // namespace

// Each layer's switch reads as its section's title, in the interface language.
TEST_F(LayersPopoverTest, ALayerSwitchIsReadByItsSectionsTitle)
{
    // Sections 0 and 1 are among the five fixed ones, so both titles can be checked without any
    // region layers.
    struct Row {
        const char* code;
        const char* locale;
        const char* weather;
        const char* quakes;
    } rows[] = {
        { "en-US", "en_US", "Weather", "Quakes" },
        { "ru-RU", "ru_RU", "Погода", "Землетрясения" },
    };
    // The language is set before opening, so that the headers are built with it, and each popover
    // is closed before the next language.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ::useLanguage(row.code, row.locale);
        open({ false, false, false });
        for (auto [section, name] : { std::pair { 0, row.weather }, std::pair { 1, row.quakes } }) {
            auto* sw = headerSwitch(section);
            ASSERT_TRUE(sw) << section;
            EXPECT_EQ(sw->accessibilityName(), name);
        }
        close();
    }
}
