// The two settings screens of the maps: the radar/satellite animation panels
// (snapping, labels, what applying stores and when the image cache goes) and
// the earthquake filters (what the sliders store and the labels say), drawn
// on a phone and a tablet in four languages.

#include "map/eqRadarCtrl.h"
#include "map/eqRadarSettings.h"
#include "map/eqSettingsVC.h"
#include "map/layers/cRidge.h"
#include "map/radarSettingsVC.h"

#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/OptionsViewController.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"

#include "platform/base/Format.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/net/DownloadCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/views/ScrollView.h"

using namespace settings_ui_test;
using SC = zx::DeviceProfile::ScreenClass;

namespace {

// Gives each test cleared map settings, lowered change flags and its own image cache. The store,
// the flags and the shared cache outlive a single test, so what one test leaves in them would
// otherwise reach the next.
class MapSettingsTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        SettingsScreens::registerAll();
        eqSettingsVC::registerScreen();
        radarSettingsVC::registerScreen();
        auto cfg = cfgService::sharedCfgService();
        // Removing the settings, rather than writing values, lets the tests see the store's own
        // defaults, such as 180 minutes for satellite and 60 for radar.
        for (Setting setting : { Setting::RadarQualityCellular, Setting::RadarQualityWiFi, Setting::GoesQualityCellular,
                 Setting::GoesQualityWiFi, Setting::RadarMinutes, Setting::RadarHours, Setting::GoesMinutes,
                 Setting::GoesHours, Setting::RadarInterframe, Setting::GoesInterframe, Setting::RadarFps,
                 Setting::GoesFps, Setting::RadarTransparency, Setting::GoesTransparency, Setting::RadarPrediction,
                 Setting::RadarSettingsSelection, Setting::MagnitudeTenths, Setting::Distance, Setting::EQEnabled,
                 Setting::SizeUnits, Setting::WindUnits })
            cfg->removeSetting(setting);
        cfg->savePrefs();
        eqRadarCtrl::setRadarSettingsChanged(false);
        eqRadarCtrl::setGoesSettingsChanged(false);
        // The folder has to carry cRidge::kCacheName, because eqRadarSettings::cleanup leaves a
        // cache in any other folder alone and the cache tests would then see no clearing.
        m_cache = std::make_shared<zx::DownloadCache>(zx::FileUtil::join(zx::Paths::caches(), cRidge::kCacheName));
        zx::DownloadCache::setSharedCache(m_cache);
    }

    void TearDown() override
    {
        // Detaches the fixture's cache from the shared slot before the base class takes down the
        // rest.
        zx::DownloadCache::setSharedCache(nullptr);
        SettingsScreenTest::TearDown();
    }

    static std::shared_ptr<cfgService> cfg() { return cfgService::sharedCfgService(); }

    // Stands in for a drag: the value is set first, then the event is sent that runs the control's
    // handler. The handler reads the slider, so the order matters, and for a radar panel the
    // slider holds the snapped value afterwards.
    static void move(zx::Slider* slider, double value)
    {
        slider->setValue(value);
        slider->sendActionsForControlEvents(zx::ControlEventValueChanged);
    }

    std::shared_ptr<zx::DownloadCache> m_cache;
};

} // namespace

// All rows work on one panel, one after the other. Each row checks both the value left in the
// slider and the label, since the label is built from the snapped value and not from the position
// that was moved to.
TEST_F(MapSettingsTest, RadarSlidersSnapAndTheirLabelsSayWhat)
{
    eqRadarSettings panel({ 0, 0, 320, 640 }, cfg(), eqRadarSettings::kRadar);
    // The rows sit close to the limits of the rules: 2.9 is cut to 2 and becomes 0, and 83 and 84
    // fall on either side of the limit between 75 and 100. For the frame spacing, 9 is rounded
    // down to 0 and then held at the slider's minimum of 5. A length of 359 minutes is nearest to
    // the twelfth step and becomes 360.
    struct Case {
        zx::Slider* slider;
        double moved;
        double snapped;
        zx::Label* label;
        std::string text;
    } cases[] = {
        { panel.m_pCellular(), 30, 25, panel.m_pLabelCellular(), "Cellular: Low (25%)" },
        { panel.m_pCellular(), 0, 0, panel.m_pLabelCellular(), "Cellular: Auto (100%)" },
        { panel.m_pCellular(), 2.9, 0, panel.m_pLabelCellular(), "Cellular: Auto (100%)" },
        { panel.m_pWiFi(), 7, 10, panel.m_pLabelWiFi(), "WiFi: Lowest (10%)" },
        { panel.m_pWiFi(), 67, 50, panel.m_pLabelWiFi(), "WiFi: Medium (50%)" },
        { panel.m_pWiFi(), 83, 75, panel.m_pLabelWiFi(), "WiFi: High (75%)" },
        { panel.m_pWiFi(), 84, 100, panel.m_pLabelWiFi(), "WiFi: Highest (100%)" },
        { panel.m_pTime(), 100, 90, panel.m_pLabelTime(), "Hours to display: 1.5" },
        { panel.m_pTime(), 0, 0, panel.m_pLabelTime(), "Hours to display: 0.5" },
        { panel.m_pTime(), 359, 360, panel.m_pLabelTime(), "Hours to display: 6.0" },
        { panel.m_pInterframe(), 9, 5, panel.m_pLabelInterframe(), "Minutes in each frame: 5" },
        { panel.m_pInterframe(), 37, 30, panel.m_pLabelInterframe(), "Minutes in each frame: 30" },
        { panel.m_pTimeFPS(), 4.8, 4, panel.m_pLabelFPS(), "Play speed: 2 FPS" },
        { panel.m_pTimeFPS(), 10, 10, panel.m_pLabelFPS(), "Play speed: 10 FPS" },
        { panel.m_pTimePrediction(), 59, 50, panel.m_pLabelPrediction(), "Prediction interval (minutes): 50" },
        { panel.m_pTransparency(), 47, 40, panel.m_pLabelTransparency(), "Transparency: 40" },
    };
    for (const auto& c : cases) {
        move(c.slider, c.moved);
        EXPECT_DOUBLE_EQ(c.slider->value(), c.snapped) << c.text;
        EXPECT_EQ(c.label->text(), c.text);
    }
    // The transparency label fades with the value, never quite away.
    move(panel.m_pTransparency(), 100);
    // The formula 1 - 100 / 100 gives 0 here, which the panel replaces with 0.1.
    EXPECT_DOUBLE_EQ(panel.m_pLabelTransparency()->alpha(), 0.1);
    move(panel.m_pTransparency(), 0);
    EXPECT_DOUBLE_EQ(panel.m_pLabelTransparency()->alpha(), 1);
    move(panel.m_pTransparency(), 60);
    // Compared with a tolerance because 0.6 and 0.4 have no exact binary form.
    EXPECT_NEAR(panel.m_pLabelTransparency()->alpha(), 0.4, 1e-9);
}

// Values are stored before the panels are built, since a panel reads the store once, in its
// constructor. The speed and prediction are set to numbers of their own, while the lengths are
// left to the defaults.
TEST_F(MapSettingsTest, PanelsStartAtTheStoredValuesAndOnlySatelliteLacksTheFuture)
{
    cfg()->setGoesFPS(7);
    cfg()->setRadarPrediction(40);
    cfg()->savePrefs();
    eqRadarSettings radar({ 0, 0, 320, 640 }, cfg(), eqRadarSettings::kRadar);
    eqRadarSettings satellite({ 0, 0, 320, 640 }, cfg(), eqRadarSettings::kSatellite);
    // Radar has four section titles. Satellite lacks the one for the future, and its later ones
    // sit 100 points higher, so 320 becomes 220 and 465 becomes 365.
    EXPECT_EQ(radar.sectionTops(), (std::vector<double> { 0, 220, 320, 465 }));
    EXPECT_EQ(satellite.sectionTops(), (std::vector<double> { 0, 220, 365 }));
    EXPECT_EQ(satellite.m_pTimePrediction(), nullptr);
    // The same shift applies to the rows inside a section: 380 - 100 = 280.
    EXPECT_EQ(satellite.m_pTransparency()->frame().y(), 280);
    EXPECT_EQ(satellite.m_pLabelTimings()->text(), "Satellite");
    EXPECT_DOUBLE_EQ(satellite.m_pTimeFPS()->value(), 7);
    EXPECT_DOUBLE_EQ(satellite.m_pTime()->value(), 180) << "three hours by default";
    EXPECT_DOUBLE_EQ(radar.m_pTimePrediction()->value(), 40);
    EXPECT_DOUBLE_EQ(radar.m_pTime()->value(), 60);
    EXPECT_TRUE(radar.m_pMapBtn()->isHidden());

    // Without a store the constructor stops before it adds a view. Applying such a panel must
    // return early as well, because its slider pointers are null.
    eqRadarSettings none({ 0, 0, 320, 640 }, nullptr, eqRadarSettings::kRadar);
    EXPECT_TRUE(none.subviews().empty());
    none.onButtonApply();
}

// The rows share one store and run in order, so each new panel starts from what the earlier rows
// applied. A row expected to invalidate must therefore move its slider to a value that differs
// from the stored one after snapping.
TEST_F(MapSettingsTest, ApplyingStoresThePanelAndOnlyImageChangesEmptyTheCache)
{
    const std::string url = "https://radar.example/frame1.png";
    // The first three radar rows and the first satellite row change only playback or appearance
    // and must keep the cached image. The others change quality, length or frame spacing, which
    // decide what is downloaded.
    struct Case {
        int type;
        std::function<void(eqRadarSettings&)> change;
        bool invalidates;
    } cases[] = {
        { eqRadarSettings::kRadar, [](eqRadarSettings& p) { move(p.m_pTimeFPS(), 9); }, false },
        { eqRadarSettings::kRadar, [](eqRadarSettings& p) { move(p.m_pTransparency(), 50); }, false },
        { eqRadarSettings::kRadar, [](eqRadarSettings& p) { move(p.m_pTimePrediction(), 20); }, false },
        { eqRadarSettings::kRadar, [](eqRadarSettings& p) { move(p.m_pCellular(), 60); }, true },
        { eqRadarSettings::kRadar, [](eqRadarSettings& p) { move(p.m_pTime(), 200); }, true },
        { eqRadarSettings::kSatellite, [](eqRadarSettings& p) { move(p.m_pTimeFPS(), 3); }, false },
        { eqRadarSettings::kSatellite, [](eqRadarSettings& p) { move(p.m_pInterframe(), 60); }, true },
        { eqRadarSettings::kSatellite, [](eqRadarSettings& p) { move(p.m_pWiFi(), 100); }, true },
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index++);
        eqRadarCtrl::setRadarSettingsChanged(false);
        eqRadarCtrl::setGoesSettingsChanged(false);
        // Stored anew for each row, because an earlier row may have emptied the cache, and a
        // missing entry would then prove nothing.
        ASSERT_TRUE(m_cache->storeData(url, "frame"));
        eqRadarSettings panel({ 0, 0, 320, 640 }, cfg(), c.type);
        c.change(panel);
        panel.onButtonApply();
        EXPECT_EQ(!m_cache->hasEntryForURL(url), c.invalidates);
        bool radar = c.type == eqRadarSettings::kRadar;
        // Only the flag of the panel's own layer may rise, so a satellite change must leave the
        // radar flag down.
        EXPECT_EQ(eqRadarCtrl::radarSettingsChanged(), c.invalidates && radar);
        EXPECT_EQ(eqRadarCtrl::goesSettingsChanged(), c.invalidates && !radar);
        if (c.invalidates) {
            // The age is checked only after an invalidating row, since cleanup is where the panel
            // sets it.
            EXPECT_DOUBLE_EQ(m_cache->invalidationAge(), eqRadarSettings::kCacheInvalidationAge);
        }
    }
    // Reads the settings back so that the checks below cover what was saved. They hold the
    // combined result of the rows, as a later panel writes back the values it loaded along with
    // its own change.
    cfg()->loadPrefs();
    EXPECT_EQ(cfg()->getRadarFPS(), 9);
    EXPECT_EQ(cfg()->getRadarTransparency(), 50);
    EXPECT_EQ(cfg()->getRadarPrediction(), 20);
    EXPECT_EQ(cfg()->getRadarQuality(1), 50);
    // The slider was moved to 200, which is 6.67 steps of 30 minutes, rounds to 7 and gives 210.
    EXPECT_EQ(cfg()->getRadarMinutes(), 210);
    EXPECT_EQ(cfg()->getGoesFPS(), 3);
    EXPECT_EQ(cfg()->getGoesInterframe(), 60);
    EXPECT_EQ(cfg()->getGoesQuality(2), 100);

    // A length at zero is stored as half an hour.
    eqRadarSettings panel({ 0, 0, 320, 640 }, cfg(), eqRadarSettings::kRadar);
    // The slider itself stays at 0; the 30 minutes come in only when the panel is applied.
    move(panel.m_pTime(), 0);
    panel.onButtonApply();
    cfg()->loadPrefs();
    EXPECT_EQ(cfg()->getRadarMinutes(), 30);
}

// Follows the whole path: the registry pushes the screen by name, the segmented control swaps the
// two panels, and done() stores both of them, including the one not in view.
TEST_F(MapSettingsTest, TheRadarScreenOpensFromTheOptionsListAndOKAppliesBothPanels)
{
    RecordingPreferences preferences;
    auto options = std::make_shared<OptionsViewController>();
    options->setDelegate(&preferences);
    auto navigation = show(options);
    EXPECT_TRUE(SettingsScreenRegistry::pushScreen("radarSettingsVC", &preferences, navigation.get()));
    settle();
    auto* screen = dynamic_cast<radarSettingsVC*>(navigation->topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "Radar / Satellite");
    ASSERT_NE(screen->m_pSettings(), nullptr);
    ASSERT_NE(screen->m_pSettingsSatellite(), nullptr);
    // Both panels exist from the start and are swapped by alpha, so the satellite sliders can be
    // reached before their panel has been shown.
    EXPECT_DOUBLE_EQ(screen->m_pScrollView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(screen->m_pScrollViewSatellite()->alpha(), 0);

    screen->m_pSegmentedControl()->setSelectedSegmentIndex(1);
    screen->m_pSegmentedControl()->sendActionsForControlEvents(zx::ControlEventValueChanged);
    settle();
    EXPECT_DOUBLE_EQ(screen->m_pScrollView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(screen->m_pScrollViewSatellite()->alpha(), 1);
    cfg()->loadPrefs();
    // The chosen segment is stored as soon as it changes; done() has not been called yet.
    EXPECT_EQ(cfg()->getRadarSettingsSelection(), 1);

    // One slider is moved in each panel, so the test fails if done() applies only the visible one.
    move(screen->m_pSettings()->m_pTimeFPS(), 8);
    move(screen->m_pSettingsSatellite()->m_pTimeFPS(), 6);
    screen->done();
    cfg()->loadPrefs();
    EXPECT_EQ(cfg()->getRadarFPS(), 8);
    EXPECT_EQ(cfg()->getGoesFPS(), 6);
    ASSERT_FALSE(preferences.reports.empty());
    // The preferences object is the delegate passed to pushScreen and records that the screen
    // reported its end.
    EXPECT_EQ(preferences.reports.back(), "finish");
}

// Unlike the radar panels, this screen stores on each move, so the settings are read back without
// a call to done().
TEST_F(MapSettingsTest, TheEarthquakeSlidersStoreEveryMoveAndTheLabelsFollow)
{
    // Size unit 1 selects kilometres, which the distance label further down depends on.
    cfg()->setSizeUnits(1);
    cfg()->savePrefs();
    RecordingPreferences preferences;
    auto screen = std::make_shared<eqSettingsVC>();
    screen->setDelegate(&preferences);
    show(screen);
    EXPECT_EQ(screen->title(), "Earthquakes");
    EXPECT_EQ(screen->m_pLblMagnitude1()->text(), "Minimum magnitude: 2.1");
    EXPECT_EQ(screen->m_pLblDistance1()->text(), "Maximum distance from location: ∞");
    // The distance slider starts at 15000, the position that the label shows as unlimited.
    EXPECT_DOUBLE_EQ(screen->m_pSldDistance()->value(), 15000);
    EXPECT_TRUE(screen->m_pMap()->isHidden());
    EXPECT_TRUE(screen->m_pSwitch()->isHidden());

    move(screen->m_pSldMagnitude(), 3.27);
    cfg()->loadPrefs();
    // The magnitude is kept in whole tenths and cut, not rounded: 3.27 gives 32, shown as 3.2.
    EXPECT_EQ(cfg()->storedIntSetting(Setting::MagnitudeTenths), 32);
    EXPECT_EQ(screen->m_pLblMagnitude1()->text(), "Minimum magnitude: 3.2");
    EXPECT_DOUBLE_EQ(screen->m_pSldMagnitude()->value(), 3.27) << "the slider is not moved back";

    move(screen->m_pSldDistance(), 500.7);
    cfg()->loadPrefs();
    // The fraction of the distance is dropped too, so 500.7 is stored as 500.
    EXPECT_DOUBLE_EQ(cfg()->getDistance(), 500);
    EXPECT_EQ(screen->m_pLblDistance1()->text(), "Maximum distance from location: 500 km");
    move(screen->m_pSldDistance(), 15000);
    EXPECT_EQ(screen->m_pLblDistance1()->text(), "Maximum distance from location: ∞");

    // Size unit 1 gives kilometres and 2 gives miles, whatever the wind unit in these rows. With
    // size unit 0 the wind unit decides: 1 gives miles and 2 gives kilometres.
    struct Units {
        int size;
        int wind;
        const char* unit;
    } units[] = { { 0, 1, "mi" }, { 2, 2, "mi" }, { 1, 1, "km" }, { 0, 2, "km" } };
    for (const auto& u : units)
        EXPECT_EQ(eqSettingsVC::distanceText(500, u.size, u.wind),
            zx::format("Maximum distance from location: 500 %@", u.unit));

    screen->done();
    ASSERT_FALSE(preferences.reports.empty());
    EXPECT_EQ(preferences.reports.back(), "finish");
}

// The setting was removed in SetUp, so the first checks show that the filters are on by default.
// Switching off must both disable the sliders and dim them with their labels to half, and
// switching on must undo both.
TEST_F(MapSettingsTest, TheEnableSwitchIsStoredAndDimsTheFilters)
{
    auto screen = std::make_shared<eqSettingsVC>();
    show(screen);
    EXPECT_TRUE(screen->m_pEnable()->isOn());
    EXPECT_DOUBLE_EQ(screen->m_pSldMagnitude()->alpha(), 1.0);
    screen->m_pEnable()->setOn(false);
    // setOn changes only the state here; the event is sent by hand so that the screen's handler
    // stores it and updates the filters.
    screen->m_pEnable()->sendActionsForControlEvents(zx::ControlEventValueChanged);
    cfg()->loadPrefs();
    EXPECT_EQ(cfg()->intSetting(Setting::EQEnabled), 0);
    EXPECT_FALSE(screen->m_pSldMagnitude()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->m_pSldDistance()->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(screen->m_pLblMagnitude1()->alpha(), 0.5);
    screen->m_pEnable()->setOn(true);
    screen->m_pEnable()->sendActionsForControlEvents(zx::ControlEventValueChanged);
    EXPECT_TRUE(screen->m_pSldDistance()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->m_pSldDistance()->alpha(), 1.0);
}

// Draws each screen for each pair of device and language, saves the picture and fails on the text
// problems found in the view tree.
TEST_F(MapSettingsTest, BothScreensAreLegibleOnAPhoneAndATabletInFourLanguages)
{
    const std::pair<SC, const char*> devices[] = { { SC::Phone4_7, "phone" }, { SC::Pad9_7, "pad" } };
    for (const auto& [device, deviceName] : devices) {
        for (const auto& language : kLanguages) {
            SCOPED_TRACE(zx::format("%@ %@", deviceName, language.code));
            // Device and language are set before the screen is made, because the radar panels fix
            // their row widths and translate their titles while they are being built.
            useDevice(device);
            useLanguage(language);
            for (const char* name : { "eqSettingsVC", "radarSettingsVC" }) {
                // Made through the registry by name and without a delegate, so the screens must be
                // able to appear with none.
                auto screen = SettingsScreenRegistry::makeScreen(name, nullptr);
                ASSERT_NE(screen, nullptr);
                show(screen);
                auto image = host.renderFrame();
                ASSERT_TRUE(image);
                image->writePNG(pngPath(zx::format("%@-%@-%@.png", name, deviceName, language.code)));
                auto problems = textProblems(screen->view());
                // Each problem is added as a failure that does not stop the test, so one run lists
                // them for all combinations, with the trace naming the device and language.
                for (const auto& problem : problems)
                    ADD_FAILURE() << name << ": " << problem;
            }
        }
    }
}
