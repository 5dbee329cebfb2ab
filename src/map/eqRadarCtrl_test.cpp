// The map page's construction, layout, gestures and life cycle.

#include "map/MapPageTestSupport.h"

#include "map/TouchView.h"
#include "map/eqRadarFrame.h"
#include "map/sShowAlertsParams.h"

#include "map/layers/HazardOverlay.h"
#include "map/layers/HazardTestSupport.h"
#include "map/layers/sAlertDetails.h"
#include "map/layers/wxMapOptionsVC.h"

#include "controls/KVPopoverController.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/map/MapView.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "platform/views/PinchGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"

using maptest::MapPageTest;
using SC = zx::DeviceProfile::ScreenClass;

namespace {

// Recognisers whose state a test sets.
struct TestPinch : zx::PinchGestureRecognizer {
    using zx::GestureRecognizer::setState;
};
struct TestTap : zx::TapGestureRecognizer {
    using zx::GestureRecognizer::setState;
};

// A page that writes down the alert popovers it would open.
class AlertRecordingPage : public eqRadarCtrl {
public:
    using eqRadarCtrl::eqRadarCtrl;
    // One entry for each popover, holding the ids of the alerts it would have listed.
    std::vector<std::vector<int32_t>> opened;

protected:
    // Stands in for the real popover, so the test can see which alerts were found without putting
    // anything on the screen.
    void showAlertMapPopover(const std::vector<std::shared_ptr<sAlertDetails>>& details, zx::Point) override
    {
        std::vector<int32_t> ids;
        for (const auto& detail : details)
            ids.push_back(detail->m_iID);
        opened.push_back(ids);
    }
};

} // namespace

TEST_F(MapPageTest, AFirstStartStoresRadarForAUSLocationAndTheWeatherMapOtherwise)
{
    struct Case {
        const char* code;
        int bits;
    } cases[] = { { "10001", mapLayerBit(MapLayer::kRadar) }, { "UKXX0085", mapLayerBit(MapLayer::kWeather) } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The stored bits are cleared in each round. Otherwise the second place would find the
        // first one's choice and no longer count as a first start.
        cfg->setTextSetting(Setting::AlertAppFeatures, std::nullopt);
        auto location = addLocation(c.code, "Somewhere");
        makePage(location->m_pGUID());
        EXPECT_EQ(cfg->getAlertAppFeaturs(), c.bits);
        // Reading the preferences back replaces what is in memory, so the second check passes only
        // if the page saved its choice.
        cfg->loadPrefs();
        EXPECT_EQ(cfg->getAlertAppFeaturs(), c.bits) << "saved";
    }
    // Stored bits are left as they are.
    cfg->setAlertAppFeatures(64);
    // 64 is neither of the two first-start values, so a page that wrote its own default here would
    // be noticed.
    makePage(std::string("10001"));
    EXPECT_EQ(cfg->getAlertAppFeaturs(), 64);
}

// A stored layer choice stands whatever place the page opens, inside or
// outside the radar's reach.
TEST_F(MapPageTest, AStoredLayerChoiceIsKeptForAPlaceOutsideTheRadar)
{
    constexpr int radar = mapLayerBit(MapLayer::kRadar), quakes = mapLayerBit(MapLayer::kQuakes);
    // Radar alone is the case to watch: it equals the default for a US place, yet it must not be
    // swapped for the weather map when it was stored and the place is outside the US.
    for (int stored : { radar, radar | quakes }) {
        SCOPED_TRACE(stored);
        cfg->setAlertAppFeatures(stored);
        cfg->savePrefs();
        auto location = addLocation("UKXX0085", "Somewhere");
        makePage(location->m_pGUID());
        cfg->loadPrefs();
        EXPECT_EQ(cfg->getAlertAppFeaturs(), stored);
    }
}

TEST_F(MapPageTest, AnUnknownIdentifierIsUsedAsTheCodeAndASavedOneGivesItsCodeAndType)
{
    // No location is saved under this identifier, so it serves as both the code and the identifier
    // of the page.
    auto page = makePage(std::string("72201"));
    EXPECT_EQ(page->m_pstrLocation(), std::optional<std::string>("72201"));
    EXPECT_EQ(page->m_pstrLocationGUID(), std::optional<std::string>("72201"));
    // The saved buoy has type 1 and its own code. The page is opened by the identifier alone, so
    // both values must come from the saved location.
    auto buoy = addLocation("46026", "Buoy", 1, 37.75, -122.84);
    auto station = makePage(buoy->m_pGUID());
    EXPECT_EQ(station->m_pstrLocation(), std::optional<std::string>("46026"));
    EXPECT_EQ(station->m_eltLocationType(), 1);
    // Without any location the page has no code, but its radar and quake names, its time offset
    // and its map mode still have to hold usable defaults.
    auto none = makePage(std::nullopt);
    EXPECT_FALSE(none->m_pstrLocation());
    EXPECT_EQ(none->m_pstrLocationRadar(), "ridge1");
    EXPECT_EQ(none->m_pstrLocationQakes(), "quakes1");
    EXPECT_EQ(none->m_dGMT(), eqRadarCtrl::kUnknownGMT);
    EXPECT_EQ(none->m_emMapMode(), 3);
}

TEST_F(MapPageTest, TheFrameBarSitsAtTheBottomMiddleSizedPerDevice)
{
    // Widths are worked out from the screen: 375 / 6 is 62.5, cut to 62, so 375 - 74 - 62 leaves
    // 239, and 320 / 9 gives 35, so 320 - 74 - 35 leaves 211. The tolerance of 1 point covers the
    // cut fraction. A third field of 1 makes the bar taller, from 40 to 77 on a phone and from 48
    // to 93 on a tablet, and leaves the width alone.
    struct Case {
        SC screen;
        bool landscape;
        int options;
        double width;
        double height;
    } cases[] = {
        // Portrait phones: W - 74 - W/6 (W/9 on the 4-inch class).
        { SC::Phone4_7, false, 0, 375 - 74 - 62, 40 },
        { SC::Phone4, false, 0, 320 - 74 - 35, 40 },
        { SC::Phone4_7, false, 1, 375 - 74 - 62, 77 },
        // Landscape phones by class.
        { SC::Phone5_5, true, 0, 250, 40 },
        { SC::PhoneX, true, 0, 230, 40 },
        { SC::Phone3_5, true, 0, 200, 40 },
        // Tablets.
        { SC::Pad9_7, false, 0, 420, 48 },
        { SC::Pad9_7, false, 1, 420, 93 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << static_cast<int>(c.screen) << (c.landscape ? " landscape" : "") << " " << c.options);
        ::useDevice(c.screen);
        if (c.landscape)
            zx::DeviceProfile::setCurrentOrientation(zx::DeviceProfile::Orientation::LandscapeHomeRight);
        // Device answers are cached, so they are dropped after the device and orientation change
        // and before anything is measured; a row would otherwise be sized for the device before
        // it.
        cfgService::resetDeviceCaches();
        zx::Rect screen = zx::Screen::mainScreen().bounds();
        zx::Rect bar = eqRadarCtrl::frameBarRect(screen.width(), screen.height(), c.options);
        EXPECT_NEAR(bar.width(), c.width, 1.0);
        EXPECT_NEAR(bar.height(), c.height, 0.5);
        EXPECT_NEAR(bar.midX(), screen.width() / 2, 0.5);
        // The gap under the bar is 15 points on a tablet and 5 on a phone.
        EXPECT_NEAR(screen.height() - bar.maxY(), cfgService::isIPad() ? 15 : 5, 0.5);
    }
}

TEST_F(MapPageTest, ALayoutAgainMovesTheViewsAndMakesNoNewOnes)
{
    auto page = makePage(std::string("10001"));
    // These pointers are kept to compare identity: after the second layout the page must still
    // hold the very same views.
    zx::MapView* map = page->m_mapView();
    eqRadarFrame* bar = page->m_pFrame();
    zx::Button* locate = page->locationButton();
    std::size_t subviews = page->subviews().size();
    // Turns the page to landscape. The second argument of the next call asks for a layout of the
    // views that exist, not for a new build.
    page->setFrame({ 0, 0, 667, 375 });
    page->initWithFrame(page->frame(), true);
    EXPECT_EQ(page->m_mapView(), map);
    EXPECT_EQ(page->m_pFrame(), bar);
    EXPECT_EQ(page->locationButton(), locate);
    EXPECT_EQ(page->subviews().size(), subviews);
    EXPECT_EQ(map->frame().size, zx::Size(667, 375));
    // The bottom edge of the options button stays 28 points above the page's, here at 347, and the
    // curl button touches the right edge.
    EXPECT_NEAR(page->optionsButton()->frame().maxY(), 375 - 28, 0.5);
    EXPECT_NEAR(page->pageCurlButton()->frame().maxX(), 667, 0.5);
}

TEST_F(MapPageTest, ATapOnAControlOpensNoAlertAndATapElsewhereWaitsHalfASecond)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    auto page = makePage(std::string("10001"));
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(page);
    window->makeKeyAndVisible();
    zx::OffscreenHost host;
    host.renderFrame();
    zx::TouchInjector touches;

    // The first two taps land on controls, the options picture and the frame bar, and neither may
    // start the alert timer.
    zx::Point onOptions = page->optionsButtonImage()->frame().center();
    touches.tap(onOptions);
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(page->showAlertTimer(), nullptr);
    touches.tap(page->m_pFrame()->frame().center());
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(page->showAlertTimer(), nullptr);

    // This point is clear of the controls, so the tap starts the timer. runUntilIdle handles the
    // touch without waiting for the delay, which is why the timer can still be seen.
    touches.tap({ 200, 300 });
    zx::RunLoop::main().runUntilIdle();
    ASSERT_NE(page->showAlertTimer(), nullptr);
    // Cancelling drops the timer, so no alert lookup fires while the window is being taken down.
    page->abortShowAlert();
    EXPECT_EQ(page->showAlertTimer(), nullptr);
    window->setHidden(true);
}

TEST_F(MapPageTest, AnOptionsPanelReportingAfterItsPageWentFindsNoPage)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    auto page = makePage(std::string("10001"));
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->addSubview(page);
    window->makeKeyAndVisible();
    // A playing radar is what makes showMapOptions open the quick options panel; with play state 0
    // the layers popover opens instead.
    page->setPlayState(1);
    page->showMapOptions();
    ASSERT_NE(page->popoverController(), nullptr);
    // The test holds its own shared pointer, so the panel lives on after the popover and the page
    // are gone.
    auto panel = std::dynamic_pointer_cast<wxMapOptionsVC>(page->popoverController()->contentViewController());
    ASSERT_NE(panel, nullptr) << "a playing radar opens its quick options";
    EXPECT_EQ(page->m_ePlayState(), 0) << "and stops";
    // From here a report to the page is pending, and the page is destroyed before it falls due.
    panel->startChangeTimer();
    page->popoverController()->dismissPopoverAnimated(false);
    page->removeFromSuperview();
    // The fixture's list and the local pointer both let go, because one reference left over would
    // keep the page alive and the test would show nothing.
    pages.clear();
    page.reset();
    EXPECT_EQ(panel->propertyChangedDelegate(), nullptr);
    // The report half a second later reaches no one.
    zx::RunLoop::main().runFor(wxMapOptionsVC::kChangeDelay + 0.2);
    window->setHidden(true);
}

TEST_F(MapPageTest, TheDelayedTapOpensThePopoverOnlyOverAnAlertArea)
{
    // The page is built by hand, as makePage would give one that does not record its popovers, and
    // it is then initialised with false for a first build.
    auto page
        = std::make_shared<AlertRecordingPage>(zx::Rect(0, 0, 375, 667), std::string("10001"), std::string("Map"), cfg);
    page->initWithFrame(page->frame(), false);
    auto hazards = std::make_shared<HazardOverlay>();
    hazards->load(
        layerstest::alertFeed(layerstest::alertArea(7, "41,-124 41,-118 36,-114 35,-121", "E03C31")).get(), 60, false);
    // The region spans 12 degrees each way around 38, -119, so latitudes 32 to 44 and longitudes
    // -125 to -113, and the whole alert area lies within it.
    page->m_mapView()->setRegion({ { 38, -119 }, { 12, 12 } });
    page->m_mapView()->addOverlay(hazards);

    sShowAlertsParams outside;
    // Latitude 45 and longitude -100 are outside both the area and the visible region.
    outside.setM_pLoc({ 45, -100 });
    page->delayedShowAlert(outside);
    EXPECT_TRUE(page->opened.empty());

    sShowAlertsParams inside;
    // At latitude 38.5 the area runs from about -122.75 to -116 in longitude, so -120 is well
    // inside.
    inside.setM_pLoc({ 38.5, -120 });
    page->delayedShowAlert(inside);
    // The count is asserted first because the next line reads the first entry.
    ASSERT_EQ(page->opened.size(), 1u);
    EXPECT_EQ(page->opened[0].size(), 1u);
    page->m_mapView()->setDelegate(nullptr);
}

TEST_F(MapPageTest, APinchEndEmptiesTheUpdatesAndATapLetsTheTimerRunTenSeconds)
{
    auto page = makePage(std::string("10001"));
    auto pinchRecognizer = std::make_shared<TestPinch>();
    TestPinch& pinch = *pinchRecognizer;
    // The recogniser calls its target when its state changes, so setting the state drives the
    // page's handler as a real pinch would.
    pinch.addTarget([&](zx::GestureRecognizer& recognizer) { page->handlePinchGesture(recognizer); });
    pinch.setState(zx::GestureRecognizerState::Began);
    EXPECT_EQ(page->m_eptzLastOperation(), eqRadarCtrl::kOperationPinch);
    ASSERT_NE(page->updateAnnotationsTimer(), nullptr);
    // A stop time of 0 means no end has been scheduled: the timer runs for as long as the pinch
    // does.
    EXPECT_EQ(page->scheduledStopForUpdateAnnotationsTimer(), 0);
    pinch.setState(zx::GestureRecognizerState::Ended);
    // The end of the pinch both stops the timer and leaves no annotation update waiting.
    EXPECT_EQ(page->updateAnnotationsTimer(), nullptr);
    EXPECT_EQ(page->pendingAnnotationUpdates(), 0u);

    auto tapRecognizer = std::make_shared<TestTap>();
    TestTap& tap = *tapRecognizer;
    tap.addTarget([&](zx::GestureRecognizer& recognizer) { page->handleTapGesture(recognizer); });
    // The time is taken before the tap, and the stop must lie 10 seconds after it. The tolerance
    // of 1 second allows for a slow run.
    double before = zx::Clock::timeNow();
    tap.setState(zx::GestureRecognizerState::Recognized);
    EXPECT_EQ(page->m_eptzLastOperation(), eqRadarCtrl::kOperationTap);
    ASSERT_NE(page->updateAnnotationsTimer(), nullptr);
    EXPECT_NEAR(page->scheduledStopForUpdateAnnotationsTimer(), before + 10, 1);
}

TEST_F(MapPageTest, ActivationAfterChangedAnimationSettingsReloadsOnceAndClearsBothFlags)
{
    auto page = makePage(std::string("10001"));
    // The flags belong to the class and not to one page, so they can be set before any activation
    // and must be cleared again for the pages that follow.
    eqRadarCtrl::setRadarSettingsChanged(true);
    eqRadarCtrl::setGoesSettingsChanged(true);
    page->viewActivated();
    EXPECT_TRUE(page->isReloading());
    EXPECT_FALSE(eqRadarCtrl::radarSettingsChanged());
    EXPECT_FALSE(eqRadarCtrl::goesSettingsChanged());
    // The first reload has to end here. If it were still running, isReloading would be true below
    // whether or not the second activation had started another.
    ASSERT_TRUE(settle(page));
    page->viewActivated();
    EXPECT_FALSE(page->isReloading());
}

TEST_F(MapPageTest, ThePageCountsItselfWhileItLives)
{
    // Only the difference is checked, since pages from elsewhere may still be counted.
    int before = eqRadarCtrl::livePages();
    {
        // The page is made with create and held by this block alone, so it is destroyed at the
        // closing brace and the count falls back.
        auto page = eqRadarCtrl::create({ 0, 0, 320, 480 }, std::string("10001"), std::nullopt, cfg);
        EXPECT_EQ(eqRadarCtrl::livePages(), before + 1);
    }
    EXPECT_EQ(eqRadarCtrl::livePages(), before);
}

namespace popover_room {

// The page ends above the application's bottom bar: the layers popover,
// however many layers it lists, stays on the page above the options button.
TEST_F(MapPageTest, TheLayersPopoverStaysAboveTheBottomBarOnEveryDevice)
{
    using SC = zx::DeviceProfile::ScreenClass;
    for (SC screen : { SC::Phone3_5, SC::Phone4, SC::PhoneX, SC::Pad9_7, SC::Pad12_9 }) {
        ::useDevice(screen);
        // Many layers are switched on at once to make the popover's list long, which is when it is
        // most likely to run out of room.
        cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar) | 1 | 2 | 16 | 64);
        cfg->setAlertMapOptions(16 | 1 | 4);
        zx::Rect screenRect = zx::Screen::mainScreen().bounds();
        // The page stops 49 points above the bottom of the screen, the room left for the bottom
        // bar.
        zx::Rect pageFrame(0, 0, screenRect.width(), screenRect.height() - 49);
        auto page = makePage(std::string("10001"), pageFrame);
        auto window = zx::Window::create(screenRect);
        window->addSubview(page);
        window->makeKeyAndVisible();
        // With nothing playing, showMapOptions opens the layers popover and not the quick options.
        page->setPlayState(0);
        page->showMapOptions();
        auto* popover = page->popoverController();
        ASSERT_TRUE(popover && popover->view()) << static_cast<int>(screen);
        // Converting to a null view gives window coordinates. The page starts at the window's
        // origin, so its own frame can be compared with them directly.
        zx::Rect shown = popover->view()->convertRectToView(popover->view()->bounds(), nullptr);
        // Half a point is allowed at both ends for rounding.
        EXPECT_GE(shown.minY(), -0.5) << static_cast<int>(screen);
        EXPECT_LE(shown.maxY(), pageFrame.maxY() + 0.5) << static_cast<int>(screen);
        // The popover and the window are closed before the next device is set up, so no round sees
        // the views of the last.
        popover->dismissPopoverAnimated(false);
        window->setHidden(true);
    }
}

} // namespace popover_room

// The picture buttons read as what they do, and the location's ring as the
// location's saved name, in the interface language.
TEST_F(MapPageTest, ThePictureButtonsAndTheLocationAreNamedForAReader)
{
    struct Row {
        const char* code;
        const char* locale;
        const char* locate;
        const char* options;
        const char* curl;
    } rows[] = {
        { "en-US", "en_US", "Current location", "Options", "Appearance" },
        { "ar", "ar_EG", "الموقع الحالي", "الخيارات", "المظهر" },
    };
    auto location = addLocation("10001", "New York");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ::useLanguage(row.code, row.locale);
        // A new page is made for each row, after the language was set, so its names are built in
        // that language.
        auto page = makePage(location->m_pGUID());
        EXPECT_EQ(page->locationButton()->accessibilityName(), row.locate);
        EXPECT_EQ(page->optionsButton()->accessibilityName(), row.options);
        EXPECT_EQ(page->pageCurlButton()->accessibilityName(), row.curl);
        // The name is the user's own text, so it stays "New York" in both languages.
        EXPECT_EQ(page->locationName(), "New York");
    }
    ::useLanguage("en-US", "en_US");
    EXPECT_EQ(makePage(std::string("72201"))->locationName(), "Map") << "not saved: the title the page was given";
}
