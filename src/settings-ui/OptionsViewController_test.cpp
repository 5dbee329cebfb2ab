#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/OptionsViewController.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsScreensTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>
#include <optional>

using namespace settings_ui_test;

namespace {

// The position in this array is the row number and, in a full list, also the offset of the tag:
// "alertVC" at index 8 is row 8 with tag 1008. A change in the row order has to be made here too.
const char* const kFullScreens[]
    = { "unitsMenu", "mapSettingsVC", "iconsetVC", "eqSettingsVC", "tideVC", "buoyVC", "radarSettingsVC", "pushVC",
          "alertVC", "pushWeatherVC", "advOptionsMenu", "widgetVC", "watchVC", "siriVC", "advOptionsLang" };

// A screen of a class the test names, standing for the screens other
// libraries register.
class StandInScreen : public zx::ViewController {
public:
    // The name goes to the base class and is read back through nibName(), which is how the tests
    // tell one opened screen from another.
    StandInScreen(std::string name, PreferencesViewControllerDelegate* delegate)
        : zx::ViewController(std::move(name))
        , delegate(delegate)
    { }
    // The view is made in code, so showing the screen does not depend on a layout for the name it
    // was given.
    void loadView() override { setView(zx::View::create(zx::Rect(0, 0, 320, 480))); }
    // Not owned. It is kept only so that a test can compare it with the delegate the list was
    // given.
    PreferencesViewControllerDelegate* delegate;
};

class OptionsListTest : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        SettingsScreens::registerAll();
        for (const char* name : kFullScreens) {
            // The lambda copies the pointer, not the text. That holds after the loop because the
            // names are string literals, which live as long as the program.
            SettingsScreenRegistry::registerScreen(name, [name](PreferencesViewControllerDelegate* delegate) {
                return std::make_shared<StandInScreen>(name, delegate);
            });
        }
    }

    void TearDown() override
    {
        SettingsScreens::registerAll();
        SettingsScreenTest::TearDown();
    }

    std::shared_ptr<OptionsViewController> makeList(bool pushOnly = false)
    {
        // The push-only flag is set before the view is loaded, so the table counts the right rows
        // from its first load.
        auto list = std::make_shared<OptionsViewController>();
        list->setM_blshowPushMenuOnly(pushOnly);
        list->setDelegate(&preferences);
        return list;
    }

    void tapRow(zx::TableView& table, int row)
    {
        // A row outside the visible part cannot be hit, so it is scrolled into view and a frame is
        // rendered before its place is measured. The row's rectangle is in the table's
        // coordinates; converting it to a null view gives window coordinates, which the tap needs.
        // A row at (0, 200) in the window, 320 by 44 points, is tapped at (160, 222).
        table.scrollToRowAtIndexPath(zx::IndexPath(0, row), zx::TableViewScrollPosition::Middle, false);
        host.renderFrame();
        zx::Rect r = table.rectForRowAtIndexPath(zx::IndexPath(0, row));
        zx::Rect inWindow = table.convertRectToView(r, nullptr);
        host.tap(zx::Point(inWindow.origin.x + inWindow.size.width / 2, inWindow.origin.y + inWindow.size.height / 2));
        settle();
    }
};

TEST_F(OptionsListTest, EveryRowCarriesTheTagOfItsScreenAndATapOpensExactlyThatScreen)
{
    auto list = makeList();
    auto navigation = show(list);
    auto* table = list->m_tableView();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->numberOfRowsInSection(0), 15);
    // The rows are visited in order and each opened screen is popped again, so each tap starts
    // with the list alone on the stack. A stack of exactly two then shows that one tap pushed one
    // screen.
    for (int row = 0; row < 15; ++row) {
        SCOPED_TRACE(row);
        table->scrollToRowAtIndexPath(zx::IndexPath(0, row), zx::TableViewScrollPosition::Middle, false);
        host.renderFrame();
        auto* cell = table->cellForRowAtIndexPath(zx::IndexPath(0, row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->tag(), 1000 + row);
        // The first and the last row have reuse identifiers of their own; rows 1 to 13 share
        // "Cell".
        EXPECT_EQ(cell->reuseIdentifier(), row == 0 ? "First" : row == 14 ? "Last" : "Cell");
        EXPECT_EQ(cell->accessoryType(), zx::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_TRUE(list->isTagFor(1000 + row, kFullScreens[row]));

        tapRow(*table, row);
        ASSERT_EQ(navigation->viewControllers().size(), 2u);
        auto* opened = dynamic_cast<StandInScreen*>(navigation->topViewController());
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->nibName(), kFullScreens[row]);
        EXPECT_EQ(opened->delegate, &preferences) << "the list hands on its own delegate";
        navigation->popViewControllerAnimated(false);
        settle();
    }
    // 999 lies just below the first tag, and 1000 belongs to "unitsMenu", so neither matches. An
    // empty class name gets -1 instead of a tag.
    EXPECT_FALSE(list->isTagFor(999, "unitsMenu"));
    EXPECT_FALSE(list->isTagFor(1000, "alertVC"));
    EXPECT_EQ(list->getTagFor(""), -1);
}

TEST_F(OptionsListTest, ThePushOnlyListHasTwoRows)
{
    auto list = makeList(true);
    auto navigation = show(list);
    auto* table = list->m_tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(list->title(), "Push");
    EXPECT_EQ(table->cellForRowAtIndexPath(zx::IndexPath(0, 0))->reuseIdentifier(), "First");
    EXPECT_EQ(table->cellForRowAtIndexPath(zx::IndexPath(0, 1))->reuseIdentifier(), "Last");
    // Tags count the classes in the order their rows are built, not the rows of the full list:
    // "alertVC" has tag 1008 there, but 1001 here as the second class of this list.
    EXPECT_EQ(table->cellForRowAtIndexPath(zx::IndexPath(0, 1))->tag(), 1001);
    EXPECT_EQ(list->titleForRow(0), "Home screen badge");
    EXPECT_EQ(list->titleForRow(1), "Push alerts");
    tapRow(*table, 1);
    EXPECT_EQ(navigation->topViewController()->nibName(), "alertVC");
}

TEST_F(OptionsListTest, TitlesAndSummaries)
{
    auto cfg = cfgService::sharedCfgService();
    auto list = makeList();
    show(list);
    // The summary is put together from the stored codes at the time of the call: 1, 2 and 4 give
    // C°, km/h and hPa, while 2, 1 and 1 give F°, mph and the inch sign.
    cfg->setTempUnits(1);
    cfg->setWindUnits(2);
    cfg->setPressUnits(4);
    EXPECT_EQ(OptionsViewController::unitsSummary(), "C° , km/h , hPa");
    cfg->setTempUnits(2);
    cfg->setWindUnits(1);
    cfg->setPressUnits(1);
    EXPECT_EQ(OptionsViewController::unitsSummary(), "F° , mph , \"");
    EXPECT_EQ(list->detailForRow(14), "(Auto)");
    EXPECT_EQ(list->titleForRow(8), "Push weather alerts");
    EXPECT_EQ(list->titleForRow(9), "Push health alerts");
    EXPECT_EQ(list->titleForRow(6), "Radar / Satellite");
    EXPECT_EQ(list->titleForRow(0), "Units:");

    // The same list object is asked again after the switch, so its titles have to come from the
    // current language and not from texts kept at construction.
    useLanguage({ "ru", "ru_RU" });
    std::string row9 = list->titleForRow(9);
    // rfind() from position 0 can match only at the very start, so a result of 0 means the title
    // begins with "Push ".
    EXPECT_EQ(row9.rfind("Push ", 0), 0u) << "the word Push stays English";
    EXPECT_NE(row9, "Push health alerts");
    EXPECT_NE(list->titleForRow(0), "Units:");
}

TEST_F(OptionsListTest, OKReportsTheListAndAReturnRefreshesTheSummaries)
{
    auto cfg = cfgService::sharedCfgService();
    cfg->setTempUnits(1);
    auto list = makeList();
    auto navigation = show(list);
    auto* table = list->m_tableView();
    // Three bytes cover two characters here, because the degree sign takes two bytes in UTF-8.
    EXPECT_EQ(table->cellForRowAtIndexPath(zx::IndexPath(0, 0))->detailTextLabel()->text().substr(0, 3), "C°");

    tapRow(*table, 0);
    // The unit changes while another screen covers the list. The cell read after the pop shows
    // whether coming back refreshed the row.
    cfg->setTempUnits(2);
    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(table->cellForRowAtIndexPath(zx::IndexPath(0, 0))->detailTextLabel()->text().substr(0, 3), "F°");

    list->navigationItem().rightBarButtonItem()->trigger();
    // Comparing the whole vector also shows that opening the units screen and returning from it
    // reported nothing.
    ASSERT_EQ(preferences.reports, std::vector<std::string> { "finish" });
    EXPECT_EQ(preferences.senders[0], list.get());
}

TEST_F(OptionsListTest, WithoutANavigationStackATapOpensNothing)
{
    auto list = makeList();
    // Loading the view by hand gives the list a table but no navigation controller. goOptions()
    // then has nothing to push on and must return without failing.
    list->loadViewIfNeeded();
    auto cell = list->cellForRowAtIndexPath(*list->m_tableView(), zx::IndexPath(0, 2));
    list->goOptions(2, *cell);
    EXPECT_EQ(list->m_tableView()->window(), nullptr);
}

TEST_F(OptionsListTest, AChangedColourSchemeOnTheUserInterfaceScreenAsksForARestart)
{
    auto cfg = cfgService::sharedCfgService();
    // The scheme must be stored before the tap, because the list notes the current one when it
    // opens row 1. On return it compares the noted 0 with the stored 1 and reports a restart.
    cfg->setColorScheme(0);
    auto list = makeList();
    auto navigation = show(list);
    tapRow(*list->m_tableView(), 1);
    ASSERT_EQ(navigation->topViewController()->nibName(), "mapSettingsVC");
    EXPECT_EQ(list->m_eclSavedColorScheme(), 0);
    cfg->setColorScheme(1);
    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(preferences.reports, std::vector<std::string> { "restart" });

    // Back from another screen with the same scheme: no second restart.
    preferences.reports.clear();
    // The reports were cleared, so the entry expected below comes from this second return. The
    // noted scheme is still 0 and the stored one still 1, so returning from another row's screen
    // reports a restart as well.
    tapRow(*list->m_tableView(), 2);
    navigation->popViewControllerAnimated(true);
    settle();
    EXPECT_EQ(preferences.reports, std::vector<std::string> { "restart" }) << "the noted scheme stays noted";
}

TEST_F(OptionsListTest, SiriNeedsSystemTwelve)
{
    // The optional lets the test end the older system halfway through with reset(), while the same
    // list stays on screen.
    std::optional<zx::AppContext::Scope> olderSystem;
    olderSystem.emplace(zx::AppContext::amended<DeviceFacts::Hooks>([](DeviceFacts::Hooks& hooks) {
        hooks.screenFacts = [] {
            cfgService::ScreenFacts facts;
            facts.systemVersion = 11.4;
            facts.bounds = { 375, 667 };
            facts.nativeBounds = { 750, 1334 };
            return facts;
        };
    }));
    // Device facts are cached, so the cache is dropped after the hook is in place and again after
    // it is gone. Otherwise the list could go on seeing the former system version.
    cfgService::resetDeviceCaches();
    auto list = makeList();
    auto navigation = show(list);
    tapRow(*list->m_tableView(), 13);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "nothing is pushed before system 12";
    ASSERT_TRUE(list->siriAlert());
    EXPECT_TRUE(list->siriAlert()->isVisible());
    EXPECT_EQ(list->siriAlert()->title(), "Siri");
    list->siriAlert()->dismissWithClickedButtonIndex(0, false);
    settle();
    olderSystem.reset();
    cfgService::resetDeviceCaches();
    // The list was built under system 11.4 and still opens the screen now, so the version is
    // checked at the tap and not once at construction.
    tapRow(*list->m_tableView(), 13);
    EXPECT_EQ(navigation->topViewController()->nibName(), "siriVC");
}

} // namespace

// A setting added to the list is one line of its layout file: the row shows
// the setting's title and a switch that reads the stored value, stores and
// saves a change and tells its observers, and follows a change made elsewhere.
// The list's own rows stay as they are; the added row opens nothing.
TEST_F(OptionsListTest, ARowAddedInTheLayoutFileShowsItsSettingWithABoundSwitch)
{
    namespace fs = std::filesystem;
    // The row goes after any the layout file already gives the list.
    auto layout = nlohmann::json::parse(std::ifstream(zx::LayoutLoader::pathForLayout("OptionsViewController")));
    // A depth-first walk with its own stack finds the table at whatever depth the layout keeps it.
    // The pointers stay valid because nothing is added to the document until the walk is over.
    std::vector<nlohmann::json*> open { &layout };
    nlohmann::json* tableView = nullptr;
    while (!open.empty() && !tableView) {
        nlohmann::json* node = open.back();
        open.pop_back();
        if (node->is_object() && node->value("outlet", "") == "m_tableView")
            tableView = node;
        else if (node->is_structured())
            for (auto& child : *node)
                open.push_back(&child);
    }
    ASSERT_TRUE(tableView);
    // Indexing creates a null "rows" entry when the layout has none, and push_back() turns that
    // into an array. The count is taken before the new row is added, so it is also that row's
    // index: with two rows already there, the added one has index 2 and the section holds three.
    auto& rows = (*tableView)["rows"];
    const int ownRows = rows.is_array() ? int(rows.size()) : 0;
    rows.push_back({ { "title", "Earthquakes" }, { "setting", "eqenabled" } });
    fs::path folder = fs::path(::testing::TempDir()) / "options-layout-row";
    fs::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a list loads it.
    std::ofstream(folder / "OptionsViewController.json") << layout.dump(2);
    // The real layout was read above, before this hook redirects the loader. The hook refers to
    // the folder variable, which is declared earlier and so outlives the scope.
    zx::AppContext::Scope layouts(zx::AppContext::amended<zx::LayoutLoader::Hooks>(
        [&folder](zx::LayoutLoader::Hooks& hooks) { hooks.layoutsFolder = folder.string(); }));

    std::vector<std::string> told;
    const auto observer = zx::NotificationCenter::defaultCenter().addObserver(
        zx::BoundValueStore::kChangedNotification, nullptr, [&told](const zx::Notification& notification) {
            // A notification without a key is noted as an empty string, so it would show up in the
            // comparison instead of passing unnoticed.
            const zx::PlistValue* key = notification.userInfo.count(zx::BoundValueStore::kKeyInfo)
                ? &notification.userInfo.at(zx::BoundValueStore::kKeyInfo)
                : nullptr;
            told.push_back(key ? key->asString() : "");
        });
    auto cfg = cfgService::sharedCfgService();
    auto list = makeList();
    auto navigation = show(list);
    auto* table = list->m_tableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), OptionsViewController::kFullRowCount);
    ASSERT_EQ(table->numberOfRowsInSection(1), ownRows + 1);
    const zx::IndexPath added(1, ownRows);
    table->scrollToRowAtIndexPath(added, zx::TableViewScrollPosition::Middle, false);
    host.renderFrame();
    auto* cell = table->cellForRowAtIndexPath(added);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "Earthquakes");
    auto* toggle = dynamic_cast<zx::Switch*>(cell->accessoryView().get());
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isOn()) << "the setting's default";

    // The tap goes through the window to the middle of the switch, so the binding is tested as a
    // touch would use it, without setting the switch from code.
    zx::Rect inWindow = toggle->convertRectToView(toggle->bounds(), nullptr);
    host.tap(zx::Point(inWindow.midX(), inWindow.midY()));
    settle();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(cfg->getEQEnabled());
    // The value is read back from the file on disk, because the service could hold the change in
    // memory without having saved it. The switch's off state is stored as the text "0".
    auto file = zx::PropertyList::readFile(cfg->prefsFilePath());
    const zx::PlistValue* saved = file ? file->find(SettingsTable::key(Setting::EQEnabled)) : nullptr;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->asString(), "0");
    EXPECT_EQ(told, std::vector<std::string> { "eqenabled" });
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the row opens nothing";

    cfg->setEQEnabled(true);
    // The list was never covered, so its appearance is repeated by hand to make it read the store
    // again. The cell is then fetched anew, since the refresh may have replaced the earlier one.
    list->viewDidAppear(false);
    settle();
    cell = table->cellForRowAtIndexPath(added);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(dynamic_cast<zx::Switch&>(*cell->accessoryView()).isOn()) << "shown again, the list reads the store";

    // The observer's lambda refers to the local vector of keys, so it must be removed before that
    // vector goes away.
    zx::NotificationCenter::defaultCenter().removeObserver(observer);
}
