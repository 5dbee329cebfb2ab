/*
 * Tests the home-screen badge screens, a location's notification panel and the popover lists they
 * use. A typical test sets a switch, calls the screen's handler itself, checks the stored setting
 * and the state of the controls, then waits for the background update and reads the headers of the
 * forecast request it sent. The stored settings, the application's refresh status and the location
 * services are shared by the whole process, so the fixture puts them in a known state around each
 * test. Locations are named by index, and the three the fixture sets differ in provider and in
 * whether they follow the device.
 */
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/LocationSettingsViewController.h"
#include "settings-ui/LocationsVC.h"
#include "settings-ui/PushValueTypeVC.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/myCellPopOver.h"
#include "settings-ui/myCellPopOverType.h"
#include "settings-ui/pushVC.h"
#include "settings-ui/pushVCAdv.h"

#include "controls/KVPopoverController.h"

#include "platform/location/LocationServices.h"
#include "platform/location/ScriptedLocationSource.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "settings/screen/cfgScreen.h"

using namespace settings_ui_test;

namespace {

// Keeps the types in the order they were reported, so a test can check both the values and how
// often the list called its delegate.
class RecordingValueType : public valueTypePopoverDelegate {
public:
    void selectedValueType(int type) override { types.push_back(type); }
    std::vector<int> types;
};

// Notes each call of the panel by a short name; the two info calls are kept apart because the
// panel chooses between them by location.
class RecordingPanel : public LocationSettingsDelegate {
public:
    void iconBadgeChanged() override { calls.push_back("changed"); }
    void infoClick() override { calls.push_back("info"); }
    void infoClickMultiple() override { calls.push_back("multiple"); }
    std::vector<std::string> calls;
};

class PushBadgeTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        SettingsScreens::registerAll();
        // The settings are removed, not set to zero, so each screen starts with nothing stored and
        // has to show its defaults. A missing value type, for example, counts as the temperature.
        for (Setting setting : { Setting::PushValueType, Setting::PushNegative, Setting::PushNegativeFormat2,
                 Setting::PushNegativeAlert, Setting::PushNegativeAlertSound, Setting::PushEveryChange,
                 Setting::PushEveryChangeSound, Setting::PushEveryChangeSoundType })
            cfg()->removeSetting(setting);
        // The order matters, since the tests use the indexes: 0 is the US location whose panel has
        // a push row, 1 follows the device and 2 is a location of another provider, without a push
        // row.
        setLocations(
            { { "USNY0996", "New York" }, { "Current location Intellicast", "Here" }, { "100012345", "Berlin" } });
        // Background refresh counts as available unless a test says otherwise; a denied status
        // would bring up the warning on a badge screen with a follow-me location.
        zx::Application::shared().setBackgroundRefreshStatus(zx::BackgroundRefreshStatus::Available);
    }
    void TearDown() override
    {
        zx::Application::shared().setBackgroundRefreshStatus(zx::BackgroundRefreshStatus::Available);
        // Drops the scripted source and the authorization a test may have set, which would
        // otherwise reach the next test through the shared object.
        zx::LocationServices::shared().resetForTesting();
        SettingsScreenTest::TearDown();
    }

    static std::shared_ptr<cfgService> cfg() { return cfgService::sharedCfgService(); }
    // A location without a GUID gives an empty string here, so the helper can be used directly in
    // comparisons.
    static std::string guid(int index) { return cfg()->getLocation(index)->m_pGUID().value_or(""); }
    // Sets the position of the switch; the tests then call the matching handler, such as
    // switchNegChanged(), themselves.
    static void flip(zx::Switch* control, bool on) { control->setOn(on); }
};

// ---- Home-screen badge screen -------------------------------------------------------------------------------

TEST_F(PushBadgeTest, TheBadgeScreensControlsFollowTheBadgeAndTheNegativeSwitch)
{
    PushSettingsUpdateDelay delay(0.05);
    auto screen = std::make_shared<pushVC>();
    show(screen);
    EXPECT_EQ(screen->title(), "Home screen badge");
    struct State {
        bool negative, everyChange, value, negativeAlert, format2;
        double valueAlpha, iconAlpha;
    };
    // Takes a fresh snapshot at each call, so the stages of the test can be compared: no badge
    // location, a badge location, and negative numbers turned on.
    auto state = [&] {
        return State { screen->m_swNegative()->isEnabled(), screen->m_swEveryChangeAlert()->isEnabled(),
            screen->m_btnFeelsLike()->isEnabled(), screen->m_swNegativeAlert()->isEnabled(),
            screen->m_swFormat2()->isEnabled(), screen->m_btnFeelsLike()->alpha(), screen->m_pimgIcon()->alpha() };
    };
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(None)");
    auto none = state();
    // The alternatives are joined with "or", so a single enabled control is enough to fail the
    // check.
    EXPECT_FALSE(none.negative || none.everyChange || none.value || none.negativeAlert || none.format2);
    EXPECT_DOUBLE_EQ(none.valueAlpha, 1.0) << "greyed out by its disabled look, not faded";
    EXPECT_DOUBLE_EQ(none.iconAlpha, 0.5);

    screen->showLocationsPopover();
    ASSERT_TRUE(screen->popoverController());
    auto list = std::dynamic_pointer_cast<LocationsVC>(screen->popoverController()->contentViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->ListType(), 2);
    // Called as the list in the popover would call it. The choice closes the popover, stores the
    // badge location and changes the button's title in one go.
    screen->selectedLocation(guid(0));
    EXPECT_FALSE(screen->popoverController());
    EXPECT_EQ(cfg()->getLocationWithBadge(), "USNY0996");
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "New York");
    auto badge = state();
    EXPECT_TRUE(badge.negative && badge.everyChange && badge.value);
    // These two depend on the negative switch as well as on the badge location. That switch is
    // still off, because its setting was removed in SetUp().
    EXPECT_FALSE(badge.negativeAlert || badge.format2);
    EXPECT_EQ(screen->m_plblNegativeInfo()->text(), "Apple's badge system doesn't support zero and negative numbers");

    flip(screen->m_swNegative(), true);
    screen->switchNegChanged();
    EXPECT_EQ(cfg()->getPushNegative(), 1);
    auto negative = state();
    EXPECT_TRUE(negative.negativeAlert && negative.format2);
    // The picture is faded to half while negative numbers are off and drawn in full once they are
    // on.
    EXPECT_DOUBLE_EQ(negative.iconAlpha, 1.0);
    EXPECT_EQ(screen->m_plblNegativeInfo()->text(), "Negative numbers will be displayed as positive");

    // The zero-alert sound follows the zero alert; the picture follows the second format at once.
    flip(screen->m_swNegativeAlert(), false);
    screen->switchNegAlertChanged();
    EXPECT_FALSE(screen->m_swNegativeAlertS()->isEnabled());
    flip(screen->m_swFormat2(), true);
    screen->switchFormat2Changed();
    EXPECT_EQ(screen->m_pimgIcon()->image(), cfgScreen::imageNamedForDevice(std::string("push_icon700")));

    // Choosing no location leaves none with the badge.
    screen->showLocationsPopover();
    // An empty optional stands for the "(None)" choice. The stored badge location is then absent
    // as well, not an empty string.
    screen->selectedLocation(std::nullopt);
    EXPECT_FALSE(cfg()->getLocationWithBadge().has_value());
    EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "(None)");
}

// The caption beside the value button stays at 9 points or more and whole:
// a long translation takes a second line instead of shrinking to 7.
TEST_F(PushBadgeTest, TheValueCaptionIsReadableInEveryLanguage)
{
    const Language languages[] = { { "ru", "ru_RU" }, { "uk", "uk_UA" }, { "de", "de_DE" }, { "el", "el_GR" },
        { "fr", "fr_FR" }, { "en", "en_US" } };
    // Six languages on two phone classes make twelve screens. Each one is built after the device
    // and the language are set, so its layout and texts belong to that pair.
    for (zx::DeviceProfile::ScreenClass device :
        { zx::DeviceProfile::ScreenClass::Phone3_5, zx::DeviceProfile::ScreenClass::Phone4 }) {
        for (const Language& language : languages) {
            SCOPED_TRACE(language.code);
            useDevice(device);
            useLanguage(language);
            auto screen = std::make_shared<pushVC>();
            show(screen);
            settle(0.2);
            zx::Label* caption = screen->m_lblFeelsLike();
            ASSERT_TRUE(caption);
            // The size is taken from the text as drawn, after any shrinking to fit, and not from
            // the font the label asks for. A caption that keeps its size but loses its end is
            // caught by the second check.
            EXPECT_GE(caption->drawnText().fontSize, 9.0) << caption->text();
            EXPECT_FALSE(caption->drawnText().cut) << caption->text();
        }
    }
}

TEST_F(PushBadgeTest, TheBadgeRegistrationCarriesItsSettingsAndEachChangeEndsWithItsOwnControl)
{
    // The delay keeps each update running long enough for the wait below to find both switches
    // hidden at the same time.
    PushSettingsUpdateDelay delay(0.3);
    // The badge location is set before the screen is built, so its switches are enabled from the
    // start. Its identifier is what the requests must carry in UA-APNS-L.
    cfg()->setBadgeForLocation(2, true);
    auto screen = std::make_shared<pushVC>();
    show(screen);
    flip(screen->m_swNegative(), true);
    screen->switchNegChanged();
    flip(screen->m_swEveryChangeAlert(), true);
    screen->switchEveryChangeChanged();
    // Each change hides its own switch while its update runs. Waiting for both at once shows that
    // the second change neither ended nor replaced the first.
    ASSERT_TRUE(
        pumpUntil([&] { return screen->m_swNegative()->isHidden() && screen->m_swEveryChangeAlert()->isHidden(); }, 5));
    ASSERT_TRUE(pumpUntil([&] { return PushSettingsUpdate::runningCount() == 0; }, 20));
    // The count of running updates can reach zero before the main loop has handled their
    // completions, and the switches are shown again only there.
    zx::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(screen->m_swNegative()->isHidden());
    EXPECT_FALSE(screen->m_swEveryChangeAlert()->isHidden());
    auto requests = forecastRequests();
    // Two changes made close together still send two requests; they are not merged into one.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.parameter("Maps"), "1") << request.target;
        EXPECT_NE(request.target.find("&forcepush="), std::string::npos) << request.target;
        EXPECT_EQ(request.header("UA-APNS-L"), "100012345");
        EXPECT_NE(request.header("UA-APNS-O").find(";N:1;"), std::string::npos) << request.header("UA-APNS-O");
    }
    // Only the second request is checked for this flag, as it belongs to the change that turned
    // the setting on. The negative flag was stored before either request was sent, so both must
    // have it.
    EXPECT_NE(requests[1].header("UA-APNS-O").find(";EC:1;"), std::string::npos) << requests[1].header("UA-APNS-O");

    // The value type from its popover, and the every-change sound.
    screen->clickFeelsLike();
    ASSERT_TRUE(screen->popoverController());
    // The popover reports a number, but the setting is stored as text: type 2 becomes "feels".
    screen->selectedValueType(2);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::PushValueType)), "feels");
    EXPECT_EQ(screen->m_btnFeelsLike()->currentTitle(), "Feels like");
    // The index is used as the sound's number without an offset, so 4 gives "Sound 4".
    screen->selectedIndex(4);
    EXPECT_EQ(screen->m_pbtnSound()->currentTitle(), "Sound 4");
}

TEST_F(PushBadgeTest, TheBackgroundNoticeOfAFollowMeBadgeLocation)
{
    // Location 1 follows the device, which makes its badge depend on background refresh and
    // location access. The notice tested here is about that dependence.
    cfg()->setBadgeForLocation(1, true);
    struct Case {
        zx::BackgroundRefreshStatus refresh;
        bool warned;
    } cases[] = { { zx::BackgroundRefreshStatus::Denied, true }, { zx::BackgroundRefreshStatus::Restricted, true } };
    for (const auto& c : cases) {
        zx::Application::shared().setBackgroundRefreshStatus(c.refresh);
        auto screen = std::make_shared<pushVC>();
        show(screen);
        // The arrow after the name marks the location that follows the device.
        EXPECT_EQ(screen->m_pbtnLocations()->currentTitle(), "Here ➣");
        EXPECT_EQ(screen->m_btnBackground()->isHidden(), !c.warned);
        // The warning is expected to span more than one line, so the check looks for a line break
        // instead of comparing a translated text.
        EXPECT_NE(screen->m_PushBackground()->text().find('\n'), std::string::npos);
    }
    // Background refresh available and location access "Always": the default notice.
    zx::Application::shared().setBackgroundRefreshStatus(zx::BackgroundRefreshStatus::Available);
    // The scripted source replaces the device's own, so the authorization set next does not depend
    // on the machine running the test.
    zx::LocationServices::shared().resetForTesting(std::make_shared<zx::ScriptedLocationSource>());
    zx::LocationServices::shared().setAuthorizationStatus(zx::AuthorizationStatus::AuthorizedAlways);
    {
        auto tracked = std::make_shared<pushVC>();
        show(tracked);
        EXPECT_TRUE(tracked->m_btnBackground()->isHidden());
        EXPECT_EQ(tracked->m_PushBackground()->text(), pushVC::defaultBackgroundMessage());
    }
    // A badge location that does not follow the device shows the default notice in white.
    cfg()->setBadgeForLocation(0, true);
    // The refresh status is still available here and the location is a fixed one, so neither
    // reason for the warning applies.
    auto screen = std::make_shared<pushVC>();
    show(screen);
    EXPECT_TRUE(screen->m_btnBackground()->isHidden());
    EXPECT_EQ(screen->m_PushBackground()->text(), pushVC::defaultBackgroundMessage());
}

TEST_F(PushBadgeTest, TheValueTypeListMarksTheStoredTypeInTheUsersUnit)
{
    // Unit code 2 is Fahrenheit. The list passes it on to its cells, which is checked on row 1
    // below.
    cfg()->setTempUnits(2);
    RecordingValueType delegate;
    auto screen = std::make_shared<zx::ViewController>();
    show(screen);
    auto list = std::make_shared<PushValueTypeVC>();
    list->setM_pBackgroundView(screen->view());
    list->setDelegate(&delegate);
    EXPECT_EQ(list->preferredContentSize(), zx::Size(300, 150));
    auto popover = std::make_shared<KVPopoverController>(list);
    popover->presentPopoverFromRect(zx::Rect(100, 100, 10, 10), screen->view(), KVPopoverArrowDirectionAny, false);
    settle(0.3);
    auto* table = list->myTableView();
    // Asks the list itself for the cell, as the table would, so the answer does not depend on
    // which rows are on screen.
    auto row = [&](int index) {
        return std::dynamic_pointer_cast<myCellPopOverType>(
            list->cellForRowAtIndexPath(*table, zx::IndexPath(0, index)));
    };
    EXPECT_TRUE(row(0)->m_blSelected()) << "nothing stored: the temperature";
    EXPECT_FALSE(row(1)->m_blSelected());
    EXPECT_EQ(row(1)->m_tempUnits(), 2);
    EXPECT_EQ(row(1)->textLabel()->text(), "Feels like");
    // Rows count from 0 and types from 1, so rows 0 and 1 report types 1 and 2. The recording
    // delegate stores nothing, so the first choice cannot affect the second.
    list->didSelectRowAtIndexPath(*table, zx::IndexPath(0, 0));
    list->didSelectRowAtIndexPath(*table, zx::IndexPath(0, 1));
    EXPECT_EQ(delegate.types, (std::vector<int> { 1, 2 }));
    popover->dismissPopoverAnimated(false);
}

TEST_F(PushBadgeTest, LocationRowsCarryTheirProvidersBadgeWideForTheFollowMeLocation)
{
    auto screen = std::make_shared<zx::ViewController>();
    show(screen);
    auto list = std::make_shared<LocationsVC>(screen->view());
    // The same list type the badge screen opens. It begins with a "(None)" row, so locations are
    // shifted by one: row 1 shows location 0 and row 2 shows the follow-me location 1.
    list->setListType(2);
    auto popover = std::make_shared<KVPopoverController>(list);
    popover->presentPopoverFromRect(zx::Rect(100, 100, 10, 10), screen->view(), KVPopoverArrowDirectionAny, false);
    settle(0.3);
    auto* table = list->m_myTableView();
    auto row = [&](int index) {
        // Gives null when the table has no cell for the row or the cell is of another class, which
        // is why rows 1 and 2 are asserted before use.
        return dynamic_cast<myCellPopOver*>(table->cellForRowAtIndexPath(zx::IndexPath(0, index)));
    };
    ASSERT_TRUE(row(1) && row(2));
    EXPECT_FALSE(row(0)->m_pProviderIcon()) << "the \"(None)\" row";
    EXPECT_EQ(row(1)->m_pGUID(), guid(0));
    EXPECT_EQ(row(1)->m_ewpProviderType(), 1);
    EXPECT_EQ(row(1)->detailTextLabel()->text(), "U.S. Weather");
    auto narrow = row(1)->m_pProviderIcon()->frame();
    auto wide = row(2)->m_pProviderIcon()->frame();
    // An ordinary badge is square and the follow-me one is twice as wide as high: at a height of
    // 12 points they would be 12 and 24 wide. The provider's name has to start after the wider
    // one.
    EXPECT_DOUBLE_EQ(narrow.size.width, narrow.size.height);
    EXPECT_DOUBLE_EQ(wide.size.width, 2 * wide.size.height);
    EXPECT_GE(row(2)->detailTextLabel()->frame().origin.x, wide.maxX()) << "the provider's name follows the badge";
    popover->dismissPopoverAnimated(false);
}

// ---- Advanced badge settings --------------------------------------------------------------------------------

TEST_F(PushBadgeTest, TheAdvancedScreenPicturesAndItsRequestWithTheServicesDefaults)
{
    // With the first argument false the separator makes no difference. With true, a comma selects
    // the "zpt" picture, and a point or an empty separator selects the "thk" one.
    EXPECT_EQ(pushVCAdv::pictureName(false, ","), "push_icon7");
    EXPECT_EQ(pushVCAdv::pictureName(true, ","), "push_icon7_0zpt");
    EXPECT_EQ(pushVCAdv::pictureName(true, "."), "push_icon7_0thk");
    EXPECT_EQ(pushVCAdv::pictureName(true, ""), "push_icon7_0thk");

    PushSettingsUpdateDelay delay(0.05);
    auto advanced = std::make_shared<pushVCAdv>();
    show(advanced);
    EXPECT_FALSE(advanced->m_swNegative()->isEnabled()) << "no badge location";
    EXPECT_DOUBLE_EQ(advanced->m_pimgIcon()->alpha(), 0.5);

    cfg()->setBadgeForLocation(0, true);
    // A second screen is built so that it reads the badge location stored just before; the first
    // one was shown without any.
    auto screen = std::make_shared<pushVCAdv>();
    show(screen);
    EXPECT_TRUE(screen->m_swNegative()->isEnabled());
    flip(screen->m_swNegative(), true);
    screen->switchNegChanged();
    // The switch has the same name as on the badge screen but stores another setting here, the
    // second format. The request therefore carries NF and not N as the flag to look for.
    EXPECT_EQ(cfg()->getPushNegativeFormat2(), 1);
    ASSERT_TRUE(pumpUntil([&] { return PushSettingsUpdate::runningCount() == 0; }, 20));
    zx::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(screen->m_swNegative()->isHidden());
    ASSERT_EQ(forecastRequestCount(), 1u);
    auto request = forecastRequests()[0];
    // The badge screen's requests ask for a forced push; the one from this screen must not.
    EXPECT_EQ(request.target.find("forcepush"), std::string::npos) << request.target;
    EXPECT_NE(request.header("UA-APNS-O").find(";NF:1;"), std::string::npos) << request.header("UA-APNS-O");
}

// ---- A location's notification panel ------------------------------------------------------------------------

TEST_F(PushBadgeTest, ThePanelOfAUSLocationHasThePushRowAndItsSwitchesMoveTheFlags)
{
    PushSettingsUpdateDelay delay(0.3);
    // With the badge on location 2, the panel of location 0 starts with its badge switch off and
    // the negative switch disabled.
    cfg()->setBadgeForLocation(2, true);
    RecordingPanel delegate;
    auto panel = std::make_shared<LocationSettingsViewController>(0);
    panel->setDelegate(&delegate);
    // The push row accounts for 60 points: the panel is 210 high with it and 150 without.
    EXPECT_EQ(panel->preferredContentSize(), zx::Size(300, 210));
    EXPECT_FALSE(panel->m_pSwitchPush()->isHidden());
    EXPECT_TRUE(panel->m_pInfoButton()->isHidden());
    auto screen = std::make_shared<zx::ViewController>();
    show(screen);
    auto popover = std::make_shared<KVPopoverController>(panel);
    popover->presentPopoverFromRect(zx::Rect(100, 100, 10, 10), screen->view(), KVPopoverArrowDirectionAny, false);
    settle(0.3);
    EXPECT_FALSE(panel->m_pswIconBadge()->isOn());
    EXPECT_FALSE(panel->m_pswNegative()->isEnabled()) << "the badge is elsewhere";
    EXPECT_EQ(panel->m_pLabelPush()->text(), "Push Alerts");

    flip(panel->m_pswIconBadge(), true);
    // The badge moves to this location and the delegate is told straight away, before the update
    // has been sent.
    panel->switchValueChanged();
    EXPECT_EQ(cfg()->getLocationWithBadge(), "USNY0996");
    EXPECT_EQ(delegate.calls, std::vector<std::string> { "changed" });
    // The switch that was changed is hidden while its update runs. The others stay visible but
    // disabled, so no second change can be made from the panel until the first one ends.
    ASSERT_TRUE(pumpUntil([&] { return panel->m_pswIconBadge()->isHidden(); }, 5));
    EXPECT_FALSE(panel->m_pSwitchPush()->isEnabled()) << "the other switches wait";
    EXPECT_FALSE(panel->m_pswNegative()->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return PushSettingsUpdate::runningCount() == 0; }, 20));
    zx::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(panel->m_pswIconBadge()->isHidden());
    EXPECT_TRUE(panel->m_pSwitchPush()->isEnabled());
    EXPECT_TRUE(panel->m_pswNegative()->isEnabled());
    ASSERT_EQ(forecastRequestCount(), 1u);
    // The request names the location that now has the badge, not the one that had it before.
    EXPECT_EQ(forecastRequests()[0].header("UA-APNS-L"), "USNY0996");
    EXPECT_EQ(forecastRequests()[0].target.find("forcepush"), std::string::npos);

    flip(panel->m_pSwitchPush(), true);
    panel->switchPushChanged();
    EXPECT_EQ(cfg()->getLocationWithPushAlert(), "USNY0996");
    panel->infoClick();
    // Only the last call is compared, since the badge change was recorded earlier. A location with
    // a push row reports the "multiple" kind of info, one without it the plain kind.
    EXPECT_EQ(delegate.calls.back(), "multiple");
    popover->dismissPopoverAnimated(false);
}

TEST_F(PushBadgeTest, ThePanelOfAnotherLocationHasNoPushRowAndOpensTheBadgeScreen)
{
    RecordingPanel delegate;
    auto panel = std::make_shared<LocationSettingsViewController>(2);
    panel->setDelegate(&delegate);
    EXPECT_EQ(panel->preferredContentSize(), zx::Size(300, 150));
    EXPECT_TRUE(panel->m_pSwitchPush()->isHidden());
    EXPECT_FALSE(panel->m_pInfoButton()->isHidden());
    panel->infoClick();
    EXPECT_EQ(delegate.calls, std::vector<std::string> { "info" });

    // An index of -1 stands for no location. The panel must cope with that when it appears and
    // leave the badge switch disabled; viewWillAppear() is called by hand because this panel is
    // not put on screen.
    auto none = std::make_shared<LocationSettingsViewController>(-1);
    none->viewWillAppear(false);
    EXPECT_FALSE(none->m_pswIconBadge()->isEnabled());
}

} // namespace
