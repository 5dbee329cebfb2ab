/*
 * Drives the settings lists without touches: a test shows a screen or binds a list source to a
 * table, reads labels and checkmarks, selects a row through the table's delegate and reads the
 * stored setting back. The shared settings service links these steps, so their order within a test
 * matters: a later checkmark may rest on an earlier choice. Where a choice sets off delayed work
 * or an animation, the run loop is pumped before the result is read.
 */
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/advOptionsGUI.h"
#include "settings-ui/advOptionsLang.h"
#include "settings-ui/advOptionsMenu.h"
#include "settings-ui/advOptionsVC.h"
#include "settings-ui/connectionVC.h"
#include "settings-ui/humidityDS.h"
#include "settings-ui/iconsetVC.h"
#include "settings-ui/langDS.h"
#include "settings-ui/selectionDS.h"
#include "settings-ui/temperatureUnitsVC.h"

#include "platform/base/Locale.h"
#include "platform/runtime/Application.h"
#include "platform/services/QuickActions.h"
#include "platform/services/SearchableIndex.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>

using namespace settings_ui_test;

namespace {

class SettingsListsTest : public SettingsScreenTest {
protected:
    // Overriding SetUp replaces the base fixture's, so that one is called by hand, before the
    // screens are registered.
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        SettingsScreens::registerAll();
    }

    // Scrolls the row to the middle and lays the table out first, since a table in the manner of
    // UIKit holds cells for its visible rows only. Use the pointer at once: a later scroll or
    // reload may give the cell to another row.
    static zx::TableViewCell* cell(zx::TableView* table, int row)
    {
        table->scrollToRowAtIndexPath(zx::IndexPath(0, row), zx::TableViewScrollPosition::Middle, false);
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath(zx::IndexPath(0, row));
    }

    // Goes through section 0 from the top, so the rows come out ascending, and an empty result
    // means no checkmark at all. It leaves the table scrolled to its last rows.
    static std::vector<int> checkedRows(zx::TableView* table)
    {
        std::vector<int> rows;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            if (cell(table, row)->accessoryType() == zx::TableViewCellAccessoryType::Checkmark)
                rows.push_back(row);
        }
        return rows;
    }

    // Calls the delegate directly, so the screen's handler runs without the table's own touch
    // handling; the table must have a delegate.
    static void select(zx::TableView* table, int row)
    {
        table->tableDelegate()->didSelectRowAtIndexPath(*table, zx::IndexPath(0, row));
    }

    // The same shared instance the list sources hold, so a choice made in a list can be read back
    // here at once.
    static std::shared_ptr<cfgService> cfg() { return cfgService::sharedCfgService(); }
};

// With nothing stored the mark follows the locale: en_US gives row 1 (F°), de_DE row 0 (Celsius).
// A tap then stores "C". As no location has a badge, the screen names no location, keeps its
// spinner hidden and sends no forecast request.
TEST_F(SettingsListsTest, TemperatureUnitsFollowTheLocaleUntilChosenAndStartNoRequestWithoutABadge)
{
    auto screen = std::make_shared<temperatureUnitsVC>();
    show(screen);
    auto* table = screen->m_tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(cell(table, 0)->textLabel()->text(), "Celsius (C°)");
    EXPECT_EQ(cell(table, 1)->detailTextLabel()->text(), "F°");
    EXPECT_EQ(checkedRows(table), std::vector<int> { 1 }) << "en_US is not metric";
    useLanguage({ "de", "de_DE" });
    // The checkmarks are read from the cells, so these are made again under the new locale.
    table->reloadData();
    EXPECT_EQ(checkedRows(table), std::vector<int> { 0 }) << "a metric locale";
    // Back to the first test language before the choice, so that the stored "C", not a metric
    // locale, accounts for the mark on row 0.
    useLanguage(kLanguages[0]);

    select(table, 0);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::TempUnits)), "C");
    EXPECT_EQ(checkedRows(table), std::vector<int> { 0 });
    EXPECT_FALSE(screen->m_pstrLocation());
    EXPECT_TRUE(screen->m_actPUSH()->isHidden());
    EXPECT_EQ(forecastRequestCount(), 0u);
}

// Follows one update through the screen's status: at 1 the spinner and its label show, at 3 the
// spinner is hidden again and exactly one request has gone out, carrying the forcepush parameter.
TEST_F(SettingsListsTest, TheUnitOfTheBadgeLocationReachesTheServiceOnceAfterTheDelay)
{
    PushSettingsUpdateDelay shortDelay(0.3);
    // The badge has to be set before the unit is chosen: it is what gives the screen a location to
    // update, here "USNY0996". Without one the choice sends nothing, as the test above shows.
    cfg()->setBadgeForLocation(0, true);
    auto screen = std::make_shared<temperatureUnitsVC>();
    show(screen);
    select(screen->m_tableView(), 0);
    EXPECT_EQ(screen->m_pstrLocation(), "USNY0996");
    // Status 1 passes by itself, so it is awaited first; waiting straight for 3 would miss the
    // moment when the spinner is visible.
    ASSERT_TRUE(pumpUntil([&] { return screen->m_esStatus() == 1; }, 5));
    EXPECT_FALSE(screen->m_actPUSH()->isHidden());
    EXPECT_FALSE(screen->m_lblPUSH()->isHidden());
    ASSERT_TRUE(pumpUntil([&] { return screen->m_esStatus() == 3; }, 20));
    EXPECT_TRUE(screen->m_actPUSH()->isHidden());
    ASSERT_EQ(forecastRequestCount(), 1u);
    auto request = forecastRequests().back();
    EXPECT_NE(request.target.find("forcepush="), std::string::npos) << request.target;
}

// Checks how stored texts map to rows: nothing stored and an unreadable text both mark row 2,
// while a text such as "3m" marks none.
TEST_F(SettingsListsTest, UpdateIntervalRows)
{
    auto screen = std::make_shared<connectionVC>();
    show(screen);
    auto* table = screen->m_tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 9);
    EXPECT_EQ(checkedRows(table), std::vector<int> { 2 }) << "nothing stored: every 10 minutes";
    EXPECT_EQ(cell(table, 2)->textLabel()->text(), "every 10 minutes");
    EXPECT_EQ(cfgService::update2Seconds(2), 600);

    cfg()->setTextSetting(Setting::Update, std::string("weekly"));
    table->reloadData();
    EXPECT_EQ(checkedRows(table), std::vector<int> { 2 });

    select(table, 1);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::Update)), "Manually");
    EXPECT_EQ(checkedRows(table), std::vector<int> { 1 });
    // The stored text is a key, not the interval shown: row 2 reads "every 10 minutes" and counts
    // as 600 seconds, yet is stored as "15m".
    select(table, 2);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::Update)), "15m");

    cfg()->setTextSetting(Setting::Update, std::string("3m"));
    table->reloadData();
    EXPECT_TRUE(checkedRows(table).empty());
}

// Goes from the menu to the interval screen and back. The pushed screen must get the menu's own
// delegate, and the menu's row must carry the new interval after the return.
TEST_F(SettingsListsTest, TheAdvancedMenuShowsTheIntervalChosenOnItsScreen)
{
    auto menu = std::make_shared<advOptionsMenu>();
    menu->setDelegate(&preferences);
    auto navigation = show(menu);
    auto* table = menu->m_tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(cell(table, 4)->textLabel()->text(), "Connection: every 10 minutes");
    select(table, 4);
    // The transition has to finish before the top screen is looked up.
    settle();
    auto* interval = dynamic_cast<connectionVC*>(navigation->topViewController());
    ASSERT_TRUE(interval);
    EXPECT_EQ(interval->delegate(), &preferences);
    select(interval->m_tableView(), 4);
    navigation->popViewControllerAnimated(true);
    settle();
    // The test asks for no reload, so the menu itself has to refresh this row on return. Row 4 of
    // the interval list was chosen, which reads "every 1 hour".
    EXPECT_EQ(cell(table, 4)->textLabel()->text(), "Connection: every 1 hour");
    select(table, 0);
    settle();
    EXPECT_TRUE(dynamic_cast<advOptionsVC*>(navigation->topViewController()));
}

TEST_F(SettingsListsTest, AdvancedScreensStartAtTheDefaultsAndStoreEachChoice)
{
    auto weather = std::make_shared<advOptionsVC>();
    auto navigation = show(weather);
    EXPECT_EQ(checkedRows(weather->m_tableView()), std::vector<int> { 0 });
    EXPECT_EQ(checkedRows(weather->m_tableViewHumidity()), std::vector<int> { 0 });
    select(weather->m_tableView(), 1);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::PressureLocation)), "LOC");
    select(weather->m_tableViewHumidity(), 1);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::HumidityOption)), "dew");
    EXPECT_EQ(cell(weather->m_tableViewHumidity(), 1)->detailTextLabel()->text(), "Show dew point in 10 day mode");

    auto gui = std::make_shared<advOptionsGUI>();
    show(gui);
    EXPECT_FALSE(gui->m_pEnableTimeline()->isOn());
    EXPECT_EQ(gui->m_pSegment()->selectedSegmentIndex(), 1);
    EXPECT_EQ(gui->m_pbtnStartupCurrent()->backgroundColor(), cfgScreen::iOS7BlueColor());
    gui->btnTodayTapped();
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::SelectionOption)), "tod");
    EXPECT_EQ(gui->m_pbtnStartupCurrent()->backgroundColor(), cfgScreen::iOS7BlueColor())
        << "the buttons recolour 0.5 s later";
    // The choice is stored at once but the colours follow after 0.5 s; 0.6 s is just past that, so
    // a longer delay in the screen needs a longer wait here.
    settle(0.6);
    EXPECT_EQ(gui->m_pbtnStartupToday()->backgroundColor(), cfgScreen::iOS7BlueColor());
    // Setting the index in code does not run the screen's handler, so it is called by hand, as for
    // the switch below. Index and stored option differ: segment 2 is stored as 4.
    gui->m_pSegment()->setSelectedSegmentIndex(2);
    gui->segmentHistoryChanged();
    EXPECT_EQ(cfg()->getCCGraphOptions(), 4);
    gui->m_pEnableTimeline()->setOn(true);
    gui->switchTimelineValueChanged();
    EXPECT_EQ(cfg()->getHoursInTimeline(), 1);

    cfg()->setCCGraphOptions(3);
    auto odd = std::make_shared<advOptionsGUI>();
    show(odd);
    EXPECT_EQ(odd->m_pSegment()->selectedSegmentIndex(), 1) << "an unknown option leaves the layout's segment";

    // The table gets only a raw pointer to the source, which is declared first and so destroyed
    // last. With "tod" stored above, row 1 is checked; choosing row 0 gives option 0.
    auto source = std::make_shared<selectionDS>();
    auto table = zx::TableView::create(zx::Rect(0, 0, 300, 100));
    table->setDataSource(source.get());
    table->setDelegate(source.get());
    table->reloadData();
    EXPECT_EQ(checkedRows(table.get()), std::vector<int> { 1 });
    select(table.get(), 0);
    EXPECT_EQ(cfg()->getSelectionOption(), 0);
}

TEST_F(SettingsListsTest, TheLanguageListAndAChoiceThatTakesEffectAtOnce)
{
    // Both are shared by the whole process, so they are emptied to make sure that the entries read
    // below come from this test.
    zx::QuickActions::shared().resetForTesting();
    zx::SearchableIndex::defaultSearchableIndex().resetForTesting();
    auto screen = std::make_shared<advOptionsLang>();
    screen->setDelegate(&preferences);
    show(screen);
    auto* source = screen->m_selectionDS();
    auto* table = screen->m_tableViewSelection();
    const auto& names = source->m_parrayLanguages();
    ASSERT_EQ(names.size(), 41u);
    zx::Locale current = zx::Locale::current();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
        [&](const std::string& a, const std::string& b) { return current.compareIgnoringCase(a, b) < 0; }));
    // English names, "(Auto)" among them as it stands.
    for (const char* name : { "English", "Russian", "Chinese", "Norwegian", "Armenian", "(Auto)" })
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Rows are looked up by name because their order depends on the locale's sorting; the index in
    // the names is the table's row.
    auto autoRow = int(std::find(names.begin(), names.end(), "(Auto)") - names.begin());
    EXPECT_EQ(checkedRows(table), std::vector<int> { autoRow });

    auto russian = int(std::find(names.begin(), names.end(), "Russian") - names.begin());
    // A missing name would give the index 41, one past the last row, so the test stops before
    // selecting it.
    ASSERT_LT(russian, 41);
    EXPECT_EQ(CTessalyLanguage::sharedLanguage()->translateFrom("Options"), "Options");
    select(table, russian);
    EXPECT_EQ(cfg()->getLanguage(), "ru");
    EXPECT_NE(CTessalyLanguage::sharedLanguage()->translateFrom("Options"), "Options") << "the translator was reset";
    EXPECT_EQ(checkedRows(table), std::vector<int> { russian });
    // Lets the work queued by the choice run before the shortcuts and the search index are read.
    zx::RunLoop::main().runUntilIdle();
    auto items = zx::QuickActions::shared().shortcutItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3].localizedTitle, CTessalyLanguage::sharedLanguage()->translateFrom("Hourly weather"));
    EXPECT_NE(items[3].localizedTitle, "Hourly weather");
    EXPECT_FALSE(zx::SearchableIndex::defaultSearchableIndex().items().empty()) << "the search index was rebuilt";

    auto armenian = int(std::find(names.begin(), names.end(), "Armenian") - names.begin());
    ASSERT_LT(armenian, 41);
    select(table, armenian);
    EXPECT_EQ(cfg()->getLanguage(), "hy");
    // The stored code and the translator's language may differ: "hy" is kept as the choice while
    // the texts come from 1049.
    EXPECT_EQ(CTessalyLanguage::sharedLanguage()->GetLanguage(), 1049) << "Armenian shows the Russian texts";

    select(table, autoRow);
    // "(Auto)" removes the setting instead of storing a value.
    EXPECT_FALSE(cfg()->hasSetting(Setting::Language));

    cfg()->setTextSetting(Setting::Language, std::string("xx"));
    table->reloadData();
    EXPECT_TRUE(checkedRows(table).empty());

    screen->navigationItem().rightBarButtonItem()->trigger();
    // Comparing the whole list also shows that the language choices above reported nothing to the
    // delegate.
    EXPECT_EQ(preferences.reports, std::vector<std::string> { "ex 1 -1" });
}

TEST_F(SettingsListsTest, IconSetsTimeFormatAndSleep)
{
    auto screen = std::make_shared<iconsetVC>();
    show(screen);
    auto* icons = screen->m_tableView();
    ASSERT_EQ(icons->numberOfRowsInSection(0), 3);
    EXPECT_EQ(checkedRows(icons), std::vector<int> { 2 }) << "photo by default";
    EXPECT_EQ(cell(icons, 0)->textLabel()->text(), "Classic");
    EXPECT_TRUE(cell(icons, 1)->imageView()->image());
    EXPECT_EQ(checkedRows(screen->m_tableViewTimeFormat()), std::vector<int> { 0 });
    EXPECT_FALSE(screen->m_pPreventSleepSw()->isOn());

    select(icons, 1);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::Iconset)), "sym");
    select(screen->m_tableViewTimeFormat(), 2);
    EXPECT_EQ(cfg()->textForKey(SettingsTable::key(Setting::ClockTimeFormat)), "ect24");
    screen->m_pPreventSleepSw()->setOn(true);
    // As with the segments, the handler is called by hand after the switch is set.
    screen->toggleEnabledForSwitch1();
    EXPECT_TRUE(zx::Application::shared().isIdleTimerDisabled()) << "kept awake at once";
    EXPECT_EQ(cfg()->getClockPreventSleep(), 1);
    // Switching it off again also leaves the shared application's idle timer enabled for later
    // tests.
    screen->m_pPreventSleepSw()->setOn(false);
    screen->toggleEnabledForSwitch1();
    EXPECT_FALSE(zx::Application::shared().isIdleTimerDisabled());
}

} // namespace
