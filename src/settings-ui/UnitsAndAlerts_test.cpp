/*
 * Drives the unit lists, the delivery-time slider and the alert screen through their own methods,
 * then checks the stored settings, the texts and states of the controls, and the requests that
 * reach the test service. Unit choices and slider moves are stored at once and can be checked
 * right after the call. Changes to alert settings start a delayed update instead, so those tests
 * set the delay with PushSettingsUpdateDelay and wait with pumpUntil until the request has arrived
 * or the spinner has ended.
 */
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/alertTimeVC.h"
#include "settings-ui/alertVC.h"
#include "settings-ui/pressureUnitsVC.h"
#include "settings-ui/sizeUnitsVC.h"
#include "settings-ui/unitsMenu.h"
#include "settings-ui/windUnitsVC.h"

#include "controls/KVPopoverController.h"

#include "platform/runtime/AppContext.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"

using namespace settings_ui_test;

namespace {

class UnitsAndAlertsTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the lines after it adjust the settings it leaves.
        SettingsScreenTest::SetUp();
        SettingsScreens::registerAll();
        // Values left under these keys would hide the defaults that several tests expect, such as
        // "(None)" for the sound.
        for (const char* key : { "press", "size", "atime", "pushalertsound", "pushalertsoundt", "excludepushalerts" })
            cfg()->removeValueForKey(key);
        // The tests refer to these by index: guid(0) is New York, guid(1) the location that
        // follows the user, and guid(2) Berlin.
        setLocations(
            { { "USNY0996", "New York" }, { "Current location Intellicast", "Here" }, { "100012345", "Berlin" } });
        // The alert screen shows a notice when background refresh is denied and a slot follows the
        // user, so each test starts with it available.
        zx::Application::shared().setBackgroundRefreshStatus(zx::BackgroundRefreshStatus::Available);
    }

    static std::shared_ptr<cfgService> cfg() { return cfgService::sharedCfgService(); }
    static std::string guid(int index) { return cfg()->getLocation(index)->m_pGUID().value_or(""); }

    static std::vector<int> checkedRows(zx::TableView& table)
    {
        // Builds each row's cell through the data source, so the result covers rows outside the
        // visible part of the table as well. A list with one choice should give exactly one entry.
        std::vector<int> rows;
        int count = table.dataSource()->numberOfRowsInSection(table, 0);
        for (int row = 0; row < count; ++row) {
            auto cell = table.dataSource()->cellForRowAtIndexPath(table, zx::IndexPath(0, row));
            if (cell->accessoryType() == zx::TableViewCellAccessoryType::Checkmark)
                rows.push_back(row);
        }
        return rows;
    }

    static std::string menuDetail(unitsMenu& menu, int row)
    {
        auto* table = menu.m_tableView();
        return table->dataSource()->cellForRowAtIndexPath(*table, zx::IndexPath(0, row))->detailTextLabel()->text();
    }
};

TEST_F(UnitsAndAlertsTest, UnitDefaultsFollowTheLanguageAndNothingIsWrittenUntilAChoice)
{
    // The defaults depend on the language, so it is set before the menu is built. The expected
    // texts go through translateFrom because the menu shows them translated.
    useLanguage(kLanguages[1]);
    auto menu = std::make_shared<unitsMenu>();
    auto navigation = show(menu);
    auto lang = CTessalyLanguage::sharedLanguage();
    EXPECT_EQ(menuDetail(*menu, 0), "C°");
    EXPECT_EQ(menuDetail(*menu, 1), lang->translateFrom("m/s"));
    EXPECT_EQ(menuDetail(*menu, 2), lang->translateFrom("mmHg"));
    EXPECT_EQ(menuDetail(*menu, 3), lang->translateFrom("(Auto)"));

    // Row 1 of the menu leads to the wind units; settle lets the transition finish before the top
    // screen is read.
    menu->didSelectRowAtIndexPath(*menu->m_tableView(), zx::IndexPath(0, 1));
    settle();
    auto* wind = dynamic_cast<windUnitsVC*>(navigation->topViewController());
    ASSERT_TRUE(wind);
    EXPECT_EQ(wind->delegate(), menu->delegate());
    // Row 2 is checked although no wind unit is stored: the list marks the language's default, the
    // same m/s the menu showed.
    EXPECT_EQ(checkedRows(*wind->m_tableView()), std::vector<int> { 2 });
    EXPECT_FALSE(cfg()->textForKey(SettingsTable::key(Setting::WindUnits)).has_value())
        << "a default is shown, never written";
}

TEST_F(UnitsAndAlertsTest, EachUnitScreenStoresItsTextAndTheMenuShowsItsShortName)
{
    // In each case, row is the one tapped in the unit list, stored the text expected in the
    // settings under key, and detail the short name expected in menuRow of the menu. The stored
    // text and the short name differ, as with "Beaufort" and "Bf".
    struct Case {
        const char* screen;
        int row;
        const char* key;
        const char* stored;
        int menuRow;
        const char* detail;
    } cases[] = {
        { "windUnitsVC", 4, "wind", "Beaufort", 1, "Bf" },
        { "windUnitsVC", 3, "wind", "Knot", 1, "kt" },
        { "pressureUnitsVC", 0, "press", "inHG", 2, "\"" },
        { "pressureUnitsVC", 8, "press", "TORR", 2, "Torr" },
        { "sizeUnitsVC", 2, "size", "imper", 3, "Imperial" },
        { "sizeUnitsVC", 0, "size", "auto", 3, "(Auto)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto menu = std::make_shared<unitsMenu>();
        menu->setDelegate(&preferences);
        auto navigation = show(menu);
        // The row to tap is looked up by screen name, so this also checks that screenForRow and
        // the menu's selection agree. If no row matched, the loop would end at kRowCount.
        int menuRow = 0;
        for (; menuRow < unitsMenu::kRowCount; ++menuRow) {
            if (std::string(unitsMenu::screenForRow(menuRow)) == c.screen)
                break;
        }
        menu->didSelectRowAtIndexPath(*menu->m_tableView(), zx::IndexPath(0, menuRow));
        settle();
        // The three unit screens are handled through their common base, so one loop serves them
        // all.
        auto* screen = dynamic_cast<UnitsListScreen*>(navigation->topViewController());
        ASSERT_TRUE(screen);
        screen->didSelectRowAtIndexPath(*screen->m_tableView(), zx::IndexPath(0, c.row));
        EXPECT_EQ(cfg()->textForKey(c.key), c.stored);
        EXPECT_EQ(checkedRows(*screen->m_tableView()), std::vector<int> { c.row });
        // Tapping the checked row again changes nothing.
        screen->didSelectRowAtIndexPath(*screen->m_tableView(), zx::IndexPath(0, c.row));
        EXPECT_EQ(checkedRows(*screen->m_tableView()), std::vector<int> { c.row });
        // The menu is read after going back, since it has to show the new choice by then without
        // being rebuilt.
        navigation->popViewControllerAnimated(true);
        settle();
        EXPECT_EQ(menuDetail(*menu, c.menuRow), c.detail);
        screen = nullptr;
    }
    // "OK" on the menu reports to the options list's delegate.
    auto menu = std::make_shared<unitsMenu>();
    menu->setDelegate(&preferences);
    show(menu);
    menu->done();
    EXPECT_EQ(preferences.reports.back(), "finish");
}

TEST_F(UnitsAndAlertsTest, AStoredTextInAnotherCaseCountsAsNothingStored)
{
    useLanguage(kLanguages[0]);
    // Stored texts are compared with their case: "hpa" matches no row, so the language's default
    // row 0 is checked, while "HPA" below matches row 3.
    cfg()->setTextSetting(Setting::PressUnits, std::string("hpa"));
    auto screen = std::make_shared<pressureUnitsVC>();
    show(screen);
    EXPECT_EQ(checkedRows(*screen->m_tableView()), std::vector<int> { 0 }) << "en_US: inches of mercury";
    cfg()->setTextSetting(Setting::PressUnits, std::string("HPA"));
    screen->m_tableView()->reloadData();
    EXPECT_EQ(checkedRows(*screen->m_tableView()), std::vector<int> { 3 });
}

TEST_F(UnitsAndAlertsTest, TheMenuRowsAreFortyPointsOnAPhoneAndSixtyOnAPad)
{
    for (auto [device, height] : { std::pair { zx::DeviceProfile::ScreenClass::Phone4_7, 40.0 },
             std::pair { zx::DeviceProfile::ScreenClass::Pad12_9, 60.0 } }) {
        // The device is set before the menu is created, as the row height depends on it.
        useDevice(device);
        auto menu = std::make_shared<unitsMenu>();
        show(menu);
        EXPECT_DOUBLE_EQ(menu->m_tableView()->rowHeight(), height);
        // The temperature sign is the same in every language.
        useLanguage(kLanguages[3]);
        EXPECT_EQ(menuDetail(*menu, 0), "C°");
        // Goes back to the first language, so the pad's pass starts from the same state as the
        // phone's.
        useLanguage(kLanguages[0]);
    }
}

// ---- Delivery time ------------------------------------------------------------------------------------------

TEST_F(UnitsAndAlertsTest, TheDeliveryTimeSliderSnapsStoresAndTellsTheAlertScreenWhenLeftChanged)
{
    // Long enough that the update still runs after the screens' transition
    // has been drawn frame by frame, however slow the machine.
    PushSettingsUpdateDelay delay(3);
    // An alert location is needed here: with all slots empty a change sends no request, and this
    // test counts one at the end.
    cfg()->setPushAlertForLocationEx(0, 0, true);
    auto alerts = std::make_shared<alertVC>();
    auto navigation = show(alerts);
    alerts->onTime();
    settle();
    auto* time = dynamic_cast<alertTimeVC*>(navigation->topViewController());
    ASSERT_TRUE(time);
    EXPECT_EQ(time->m_pLblDistance1()->text(), "Notify when alert becomes active");
    // With no delivery time stored, the slider stands at 7, the position for "when alert becomes
    // active".
    EXPECT_EQ(time->m_pSldDistance()->value(), 7);

    // The slider snaps to the nearest whole position, with halves going up: 2.4 becomes 2 and 2.5
    // becomes 3. Positions 2 to 7 used here store (position - 7) * 10 minutes, so 2 gives -50 and
    // 6 gives -10. Position 0 stands apart and stores -9999, for "when alert published".
    struct Step {
        double value;
        int stored;
        double snapped;
        const char* text;
    } steps[] = {
        { 2.4, -50, 2, "Notify 50 minutes before alert becomes active" },
        { 2.5, -40, 3, "Notify 40 minutes before alert becomes active" },
        { 0.2, -9999, 0, "Notify when alert published" },
        { 6.6, 0, 7, "Notify when alert becomes active" },
        { 5.9, -10, 6, "Notify 10 minutes before alert becomes active" },
    };
    for (const auto& step : steps) {
        time->m_pSldDistance()->setValue(step.value);
        time->sliderMagMoveEnd(time->m_pSldDistance());
        EXPECT_EQ(cfg()->getAlertDeliveryTime(), step.stored);
        EXPECT_EQ(time->m_pSldDistance()->value(), step.snapped);
        EXPECT_EQ(time->m_pLblDistance1()->text(), step.text);
    }
    // A null sender must be ignored; the request checked at the end still carries the last step's
    // -10.
    time->sliderMagMoveEnd(nullptr);

    navigation->popViewControllerAnimated(true);
    settle();
    // The last step left -10 where the test began with 0, so going back counts as a change and the
    // alert screen marks the delivery time as being updated.
    EXPECT_EQ(alerts->m_indicator(), alertVC::AlertTime);
    EXPECT_TRUE(pumpUntil([&] { return alerts->m_esStatus() == 1; }, 5));
    EXPECT_TRUE(alerts->m_pbtnTime()->isHidden()) << "the spinner stands in for the delivery-time row";
    // Waits for the update itself to end, then lets the main loop run what it has queued, so that
    // the row is back before it is checked.
    EXPECT_TRUE(pumpUntil([&] { return PushSettingsUpdate::runningCount() == 0; }, 20));
    zx::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(alerts->m_pbtnTime()->isHidden());
    ASSERT_EQ(forecastRequestCount(), 1u);
    EXPECT_EQ(forecastRequests()[0].header("UA-APNS-AT"), "-10");
}

TEST_F(UnitsAndAlertsTest, AnUnlistedDeliveryTimeShowsItsMinutesAndLeavingUnchangedSendsNothing)
{
    // -15 lies between two slider positions: the label still tells the exact minutes, while the
    // slider falls back to 7.
    cfg()->setAlertDeliveryTime(-15);
    auto alerts = std::make_shared<alertVC>();
    auto navigation = show(alerts);
    alerts->onTime();
    settle();
    auto* time = dynamic_cast<alertTimeVC*>(navigation->topViewController());
    ASSERT_TRUE(time);
    EXPECT_EQ(time->m_pLblDistance1()->text(), "Notify 15 minutes before alert becomes active");
    EXPECT_EQ(time->m_pSldDistance()->value(), 7);
    navigation->popViewControllerAnimated(true);
    settle();
    // Opening and leaving the screen must not count as a change, even though the slider's position
    // doesn't match the stored time.
    EXPECT_EQ(alerts->m_indicator(), alertVC::None);
}

// The buttons that lead on carry a sign pointing onwards, the way the screen
// reads: at the left end, mirrored, in a right-to-left language.
TEST_F(UnitsAndAlertsTest, TheLeadingOnSignsPointTheWayTheScreenReads)
{
    struct Case {
        zx::LayoutLoader::Direction direction;
        const char* filter;
        const char* time;
    };
    // The right-to-left titles begin with U+200F, the right-to-left mark. It gives the line its
    // direction even when the text is English, and ">" is a character that is mirrored in such a
    // line.
    const Case cases[] = {
        { zx::LayoutLoader::Direction::LeftToRight, "Customize alert types >", "Delivery time >" },
        { zx::LayoutLoader::Direction::RightToLeft, "\u200FCustomize alert types >", "\u200FDelivery time >" },
    };
    // Holds the amended hooks in force while a case's screen is built and read. It is declared
    // after the cases because the hook refers to their elements, which therefore have to outlive
    // it.
    std::optional<zx::AppContext::Scope> layoutDirection;
    for (const Case& c : cases) {
        layoutDirection.emplace(zx::AppContext::amended<zx::LayoutLoader::Hooks>(
            [&](zx::LayoutLoader::Hooks& hooks) { hooks.direction = [&c] { return c.direction; }; }));
        auto alerts = std::make_shared<alertVC>();
        show(alerts);
        // Stops here if a button is missing, since the next lines use both pointers.
        ASSERT_TRUE(alerts->m_pbtnFiter() && alerts->m_pbtnTime());
        EXPECT_EQ(alerts->m_pbtnFiter()->currentTitle(), c.filter);
        EXPECT_EQ(alerts->m_pbtnTime()->currentTitle(), c.time);
    }
}

// ---- Alert slots and registration ---------------------------------------------------------------------------

TEST_F(UnitsAndAlertsTest, ASlotTakesALocationAndEmptiesTheSlotItHeld)
{
    PushSettingsUpdateDelay delay(0.05);
    auto screen = std::make_shared<alertVC>();
    show(screen);
    EXPECT_EQ(screen->title(), "Push Alerts");
    for (int slot = 0; slot < alertVC::kSlotCount; ++slot)
        EXPECT_EQ(screen->locationButton(slot)->currentTitle(), "(None)") << slot;
    // The sound can be chosen only once slot 0 has a location; filling slot 2 further down doesn't
    // enable it.
    EXPECT_FALSE(screen->m_pbtnSound()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->m_pbtnSound()->alpha(), 1.0) << "greyed out by its disabled look, not faded";

    // selectedLocation takes no slot, so the popover has to be opened first: it records the
    // button's slot as the current one.
    screen->showLocationsPopover(screen->locationButton(2));
    ASSERT_TRUE(screen->popoverController());
    EXPECT_EQ(screen->m_iCurrentCity(), 2);
    screen->selectedLocation(guid(2));
    EXPECT_FALSE(screen->popoverController());
    EXPECT_EQ(screen->locationButton(2)->currentTitle(), "Berlin");
    EXPECT_FALSE(screen->m_pbtnSound()->isEnabled()) << "slot 0 is still empty";

    // Changing the language midway shows that the emptied slot's title is looked up afresh, in the
    // language now in use.
    useLanguage(kLanguages[1]);
    screen->showLocationsPopover(screen->locationButton(0));
    // Berlin already holds slot 2. Giving it to slot 0 moves it, so slot 2 must end up empty both
    // in the settings and on its button.
    screen->selectedLocation(guid(2));
    EXPECT_EQ(cfg()->getLocationWithPushAlert(), "100012345");
    EXPECT_FALSE(cfg()->getLocationWithPushAlertEx(2).has_value());
    EXPECT_EQ(screen->locationButton(0)->currentTitle(), "Berlin");
    EXPECT_EQ(screen->locationButton(2)->currentTitle(), CTessalyLanguage::sharedLanguage()->translateFrom("(None)"));

    // A second tap on a location button only closes its popover.
    screen->showLocationsPopover(screen->locationButton(3));
    ASSERT_TRUE(screen->popoverController());
    screen->showLocationsPopover(screen->locationButton(3));
    settle();
    EXPECT_FALSE(screen->popoverController());
    // Waits until the updates started above have ended and slot 0's button is back, so that none
    // is still running when the test ends.
    ASSERT_TRUE(pumpUntil([&] { return screen->m_esStatus() == 3 && !screen->locationButton(0)->isHidden(); }, 20));
}

TEST_F(UnitsAndAlertsTest, TheRegistrationCarriesTheAlertSettingsToTheService)
{
    PushSettingsUpdateDelay delay(0.05);
    auto screen = std::make_shared<alertVC>();
    show(screen);
    screen->showLocationsPopover(screen->locationButton(0));
    screen->selectedLocation(guid(0));
    ASSERT_TRUE(pumpUntil([&] { return forecastRequestCount() == 1 && screen->m_esStatus() == 3; }, 20));
    // The location change has sent its own request. Clearing it makes the next count of 1 stand
    // for the sound change alone.
    service.clearRequests();
    screen->selectedIndex(3);
    EXPECT_EQ(screen->m_pbtnSound()->currentTitle(), "Sound 3");
    ASSERT_TRUE(pumpUntil([&] { return forecastRequestCount() == 1 && screen->m_esStatus() == 3; }, 20));
    auto request = forecastRequests()[0];
    EXPECT_EQ(request.parameter("Maps"), "1") << request.target;
    EXPECT_EQ(request.parameter("Alerts"), "0") << request.target;
    // The forced push update, numbered from 1 in each run of the program.
    EXPECT_NE(request.target.find("&forcepush="), std::string::npos) << request.target;
    // atoi gives 0 for a missing or non-numeric value, so this fails for those too. Only a lower
    // bound is checked, because earlier updates in the same run have already used up numbers.
    EXPECT_GE(std::atoi(request.parameter("forcepush").c_str()), 1) << request.target;
    EXPECT_EQ(request.header("UA-APNS-A"), "USNY0996");
    // "AS:1,3" carries the sound switched on and its type 3, the pair that the choice of "(None)"
    // below sets to 0 and 0.
    EXPECT_NE(request.header("UA-APNS-O").find("AS:1,3"), std::string::npos) << request.header("UA-APNS-O");
    EXPECT_FALSE(screen->m_pbtnSound()->isHidden());

    // "(None)" for the sound: off, type 0.
    screen->selectedIndex(0);
    EXPECT_EQ(cfg()->getPushAlertSound(), 0);
    EXPECT_EQ(cfg()->getPushAlertSoundType(), 0);
    EXPECT_EQ(screen->m_pbtnSound()->currentTitle(), "(None)");
    ASSERT_TRUE(pumpUntil([&] { return screen->m_esStatus() == 3 && !screen->m_pbtnSound()->isHidden(); }, 20));
}

TEST_F(UnitsAndAlertsTest, AFirstChangeWithNoAlertLocationSendsNothingButTheSpinnerStillEnds)
{
    PushSettingsUpdateDelay delay(0.05);
    auto screen = std::make_shared<alertVC>();
    show(screen);
    // No slot holds a location here, so the update has nothing to register. It must still reach
    // status 3, or the spinner would stay in place of the button.
    screen->updateAlertTypes();
    ASSERT_TRUE(pumpUntil([&] { return screen->m_esStatus() == 3; }, 20));
    EXPECT_EQ(forecastRequestCount(), 0u);
    EXPECT_FALSE(screen->m_pbtnFiter()->isHidden());
}

TEST_F(UnitsAndAlertsTest, TwoChangesOfDifferentSlotsEachEndWithTheirOwnControlShown)
{
    // Long enough for the second slot to be changed while the first one's update is still waiting,
    // so that both buttons can be seen hidden at once.
    PushSettingsUpdateDelay delay(0.3);
    auto screen = std::make_shared<alertVC>();
    show(screen);
    screen->showLocationsPopover(screen->locationButton(1));
    screen->selectedLocation(guid(0));
    screen->showLocationsPopover(screen->locationButton(3));
    screen->selectedLocation(guid(2));
    ASSERT_TRUE(
        pumpUntil([&] { return screen->locationButton(1)->isHidden() && screen->locationButton(3)->isHidden(); }, 5));
    // Two requests show that the second change neither replaces the first nor is merged with it.
    ASSERT_TRUE(pumpUntil([&] { return forecastRequestCount() == 2; }, 20));
    ASSERT_TRUE(pumpUntil(
        [&] { return !screen->locationButton(1)->isHidden() && !screen->locationButton(3)->isHidden(); }, 20));
    EXPECT_TRUE(screen->locationActivity(1)->isHidden());
    EXPECT_TRUE(screen->locationActivity(3)->isHidden());
    auto requests = forecastRequests();
    // The header name carries the slot number, A1 and A3 here, while slot 0 uses the plain
    // UA-APNS-A. The requests are expected in the order of the changes.
    std::vector<std::string> codes { requests[0].header("UA-APNS-A1"), requests[1].header("UA-APNS-A3") };
    EXPECT_EQ(codes[0], "USNY0996");
    EXPECT_EQ(codes[1], "100012345");
}

TEST_F(UnitsAndAlertsTest, TheNoticeFollowsTheFollowMeLocationOfAnySlot)
{
    PushSettingsUpdateDelay delay(0.05);
    auto screen = std::make_shared<alertVC>();
    show(screen);
    EXPECT_TRUE(screen->m_pbtnBackground()->isHidden());
    EXPECT_EQ(screen->m_plblAlertInfo()->text(), alertVC::defaultBackgroundMessage());

    // Denying the refresh alone isn't enough for the notice; it appears once slot 4 takes the
    // location that follows the user.
    zx::Application::shared().setBackgroundRefreshStatus(zx::BackgroundRefreshStatus::Denied);
    screen->showLocationsPopover(screen->locationButton(4));
    screen->selectedLocation(guid(1));
    EXPECT_EQ(screen->locationButton(4)->currentTitle(), "Here ➣");
    EXPECT_FALSE(screen->m_pbtnBackground()->isHidden());
    // rfind from position 0 can match only at the very start, so this checks how the text begins.
    EXPECT_EQ(screen->m_plblAlertInfo()->text().rfind("Background fetch for this app", 0), 0u);
    EXPECT_NE(screen->m_plblAlertInfo()->text().find('\n'), std::string::npos);

    screen->showLocationsPopover(screen->locationButton(4));
    // No location empties the slot, and with no other slot following the user the notice goes
    // away, although the refresh is still denied.
    screen->selectedLocation(std::nullopt);
    EXPECT_FALSE(cfg()->getLocationWithPushAlertEx(4).has_value());
    EXPECT_TRUE(screen->m_pbtnBackground()->isHidden());
    EXPECT_EQ(screen->m_plblAlertInfo()->text(), alertVC::defaultBackgroundMessage());
    // The application object is shared, so the status is put back.
    zx::Application::shared().setBackgroundRefreshStatus(zx::BackgroundRefreshStatus::Available);
    pumpUntil([&] { return screen->m_esStatus() == 3; }, 20);
}

TEST_F(UnitsAndAlertsTest, TheAlertLinksGoToOurPagesWithTheirQuery)
{
    auto screen = std::make_shared<alertVC>();
    show(screen);
    screen->clickFAQ();
    screen->onAlertInfoTap();
    // Called once without a push token and once with one: the first opens the plain report page,
    // the second adds the token and the alert location.
    screen->clickReport();
    // The space and the plus sign check the escaping: they must arrive as %20 and %2B, since a
    // bare plus in a query is commonly read as a space.
    cfg()->setPushToken(std::string("a b+c"));
    // Puts location 1 in slot 0; its code also contains spaces, which the last link has to escape.
    cfg()->setPushAlertForLocationEx(1, 0, true);
    screen->clickReport();
    ASSERT_EQ(openedURLs.size(), 4u);
    EXPECT_EQ(openedURLs[0], "https://www.zephyrixclock.localhost/zxfaq.aspx?model=ios&locale=1033&alert=1");
    EXPECT_EQ(openedURLs[1], "https://www.zephyrixclock.localhost/zxfaq.aspx?model=ios&locale=1033&alert=2");
    EXPECT_EQ(openedURLs[2], "https://www.zephyrixclock.localhost/contactus.aspx?model=iosalert");
    EXPECT_EQ(openedURLs[3],
        "https://www.zephyrixclock.localhost/contactus.aspx?model=iospush&token=a%20b%2Bc&loc=Current%20location%"
        "20Intellicast");
}

} // namespace
