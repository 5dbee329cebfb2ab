/*
 * Checks the location list by showing it in a navigation controller, with a recording delegate in
 * the place of the main screen. A test usually stores its locations first, opens the list, acts on
 * it through its handlers or controls, and then compares the saved names or codes, the delegate's
 * reports or the screen on top. The order matters because the list reads the settings when its
 * view loads. Timed work is reached by moving the run loop on, and cells are fetched after a frame
 * has been produced.
 */
#include "locations/LocationScreensTestSupport.h"
#include "locations/LocationsViewController.h"

#include "controls/KVPopoverController.h"
#include "locations/XPGeoNamesSearchController.h"
#include "locations/addLocMasterVC.h"
#include "locations/myCell.h"
#include "settings-ui/LocationSettingsViewController.h"
#include "settings-ui/OptionsViewController.h"
#include "settings-ui/aboutVC.h"
#include "settings-ui/pushVC.h"

#include "controls/PaneAlertView.h"
#include "controls/RoundedBackgroundView.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageTestSupport.h"

#include "platform/base/Locale.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace locations_test;

namespace {

class LocationListTest : public LocationScreenFixture {
protected:
    void open(bool autoStartAdd = false)
    {
        list = std::make_shared<LocationsViewController>();
        list->setDelegate(&mainScreen);
        // Set before the list is shown, because viewDidLoad reads it once and a later change has
        // no effect.
        list->m_blautoStartAdd = autoStartAdd;
        navigation = show(list);
    }

    myCell* row(int index)
    {
        // A frame is produced first so that the table has its cells in place. The result is null
        // for a row without a cell, and a pointer shouldn't be kept across a reload, since the
        // data source builds new cells.
        frame();
        return dynamic_cast<myCell*>(list->myTableView()->cellForRowAtIndexPath({ 0, index }));
    }

    // Declared before the list so that it is destroyed after it: the list holds its delegate as a
    // plain pointer and doesn't own it.
    RecordingPreferences mainScreen;
    std::shared_ptr<LocationsViewController> list;
    std::shared_ptr<zx::NavigationController> navigation;
};

} // namespace

TEST_F(LocationListTest, RowsShowTheSavedLocationsInOrder)
{
    // The three codes take different paths through the cell: a U.S. location, a location of
    // another provider, and a follow-me location, for which the cell is returned early.
    setLocations({ { "USNY0996", "New York" }, { "100002643743", "London" },
        { "Current location Foreca", "Current location" } });
    open();
    EXPECT_EQ(list->title(), "Locations");
    ASSERT_EQ(list->myTableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(row(0)->textLabel()->text(), "New York");
    EXPECT_EQ(row(0)->detailTextLabel()->text(), "U.S. Weather");
    EXPECT_EQ(row(1)->textLabel()->text(), "London");
    EXPECT_EQ(row(1)->m_ewpProviderType(), 2);
    // The follow-me row has no settings button and no rename field.
    EXPECT_EQ(row(2)->accessoryView(), nullptr);
    EXPECT_EQ(row(2)->getEditCtrl(), nullptr);
    EXPECT_NE(row(0)->getEditCtrl(), nullptr);
    EXPECT_NE(row(0)->accessoryView(), nullptr);
    // The follow-me row was stored before opening, so the list must not offer another one.
    EXPECT_FALSE(list->m_blShowCurrentLocation());

    list->didSelectRowAtIndexPath(*list->myTableView(), { 0, 1 });
    // Pages count from zero like rows, so a tap on the second row reports page 1.
    EXPECT_EQ(mainScreen.reports, (std::vector<std::string> { "page 1" }));
}

TEST_F(LocationListTest, SingleLocationIsRoundedOnAllCorners)
{
    // With one location the row is first and last at once. The count of 1 is below 2, which sets
    // the single flag on top of the first flag.
    setLocations({ { "USNY0996", "New York" } });
    open();
    auto* background = dynamic_cast<RoundedBackgroundView*>(row(0)->backgroundView().get());
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->first());
    EXPECT_TRUE(background->single());
}

TEST_F(LocationListTest, DeletingTheBadgeLocationClearsTheBadge)
{
    setLocations({ { "USNY0996", "New York" }, { "100002643743", "London" }, { "100002950159", "Berlin" } });
    auto cfg = cfgService::sharedCfgService();
    // The badge belongs to London at index 1. It is saved before the list opens, because
    // viewDidLoad loads the settings again.
    cfg->setBadgeForLocation(1, true);
    cfg->savePrefs();
    zx::Application::shared().setApplicationIconBadgeNumber(17);
    open();
    // Removes New York, which has no badge, so the 17 stays. London moves up to row 0, which is
    // why the next deletion uses the same index.
    list->commitEditingStyle(*list->myTableView(), zx::TableViewCellEditingStyle::Delete, { 0, 0 });
    EXPECT_EQ(zx::Application::shared().applicationIconBadgeNumber(), 17);
    list->commitEditingStyle(*list->myTableView(), zx::TableViewCellEditingStyle::Delete, { 0, 0 });
    // Berlin is still in the list, so the number was cleared because the badge location went and
    // not because the list became empty.
    EXPECT_EQ(zx::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(savedNames(), (std::vector<std::string> { "Berlin" }));
    EXPECT_EQ(list->myTableView()->numberOfRowsInSection(0), 1);
}

TEST_F(LocationListTest, MovingARowReordersAndFixesTheBackgrounds)
{
    setLocations({ { "USNY0996", "New York" }, { "100002643743", "London" }, { "100002950159", "Berlin" } });
    open();
    // The handler is called directly, so the settings are reordered without the table having moved
    // a row itself. The reload below brings the cells in line with the new order.
    list->moveRowAtIndexPath(*list->myTableView(), { 0, 2 }, { 0, 0 });
    EXPECT_EQ(savedNames(), (std::vector<std::string> { "Berlin", "New York", "London" }));
    list->myTableView()->reloadData();
    // Longer than the 0.2 s that the list waits before it repairs the backgrounds.
    step(0.3);
    auto* first = dynamic_cast<RoundedBackgroundView*>(row(0)->backgroundView().get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->first());
    // The cast gives null for a plain view, which is what a middle row must have; the rounded ones
    // belong to rows 0 and 2.
    EXPECT_EQ(dynamic_cast<RoundedBackgroundView*>(row(1)->backgroundView().get()), nullptr);
    auto* last = dynamic_cast<RoundedBackgroundView*>(row(2)->backgroundView().get());
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->first());
}

TEST_F(LocationListTest, RenameIsSavedWhenTheListCloses)
{
    setLocations({ { "USNY0996", "New York" }, { "100002643743", "London" } });
    open();
    // The first call changes no name and only enters edit mode. The new name is typed after that,
    // and done has to store it and leave edit mode.
    list->editLocations();
    EXPECT_TRUE(list->myTableView()->isEditing());
    auto* field = row(1)->getEditCtrl();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "London");
    field->setText("Londres");
    list->done();
    EXPECT_FALSE(list->myTableView()->isEditing());
    EXPECT_EQ(savedNames(), (std::vector<std::string> { "New York", "Londres" }));
    EXPECT_TRUE(cfgService::sharedCfgService()->getLocation(1)->m_blEdited());
    // No location was added, so the delegate hears a plain finish and no page number.
    EXPECT_EQ(mainScreen.reports, (std::vector<std::string> { "finish" }));

    // The return key of the field renames at once.
    list->editLocations();
    // The cell is fetched anew, as leaving edit mode reloaded the table. The name must be saved by
    // the return key alone, while the list is still in edit mode.
    auto* second = row(0);
    second->getEditCtrl()->setText("Big Apple");
    second->textFieldShouldReturn(*second->getEditCtrl());
    EXPECT_EQ(savedNames()[0], "Big Apple");
}

TEST_F(LocationListTest, PlusOpensAddCityWithoutAFollowMeLocationElseTheSearch)
{
    setLocations({ { "USNY0996", "New York" } });
    open();
    // The only saved location is an ordinary one, so the list is free to offer a follow-me
    // location through Add City.
    EXPECT_TRUE(list->m_blShowCurrentLocation());
    list->addLocation();
    // The push is animated, so some time has to pass before the top screen is checked.
    step(0.5);
    EXPECT_NE(dynamic_cast<addLocMasterVC*>(navigation->topViewController()), nullptr);

    setLocations({ { "USNY0996", "New York" }, { "Current location Intellicast", "Current location" } });
    // A new list is opened because the choice between the two screens is taken from the settings
    // at loading time, not at the tap.
    open();
    list->addLocation();
    step(0.5);
    EXPECT_NE(dynamic_cast<XPGeoNamesSearchController*>(navigation->topViewController()), nullptr);
    EXPECT_EQ(navigation->topViewController(), list->m_pSearchController());
}

TEST_F(LocationListTest, LocationAddedThroughASearchOpensTheLastPage)
{
    setLocations({ { "USNY0996", "New York" }, { "Current location Foreca", "Current location" } });
    // Starts adding as soon as the view loads. With a follow-me location saved, that leads to the
    // search; otherwise Add City would open and m_pSearchController would be null.
    open(true);
    step(0.5);
    auto* search = list->m_pSearchController();
    ASSERT_NE(search, nullptr);
    // Hands the list a ready-made record in place of a tapped search result, so no search has to
    // run.
    list->geoNamesSearchController(
        search, GeoNameRecord { { "N", "London" }, { "C", "United Kingdom" }, { "W", "" }, { "F", "100002643743" } });
    EXPECT_EQ(savedNames().back(), "London");
    list->done();
    // Three locations are saved now, so the last page is 2. The list hasn't reappeared yet and the
    // added flag is still up, which makes done report a page.
    EXPECT_EQ(mainScreen.reports.back(), "page 2");
    list->reloadPrefs(false);
    // The reload lowers the flag even when it isn't asked to scroll.
    EXPECT_FALSE(list->m_blLocationWasAdded());
    list->refreshAll();
    EXPECT_EQ(mainScreen.reports.back(), "reload");
}

TEST_F(LocationListTest, SettingsButtonPictureFollowsBadgeAlertAndUnit)
{
    open();
    auto cfg = cfgService::sharedCfgService();
    // The unit is read from the settings on each call, so no reload is needed between the checks.
    // Value 2 selects the "77" pictures and value 1 the "25" ones.
    cfg->setTempUnits(2);
    EXPECT_EQ(list->settingsButtonImageName(false, true, false), "detail-disclosure-button-pushon77.png");
    EXPECT_EQ(list->settingsButtonImageName(true, true, false), "detail-disclosure-button-pushon-alertoff77.png");
    cfg->setTempUnits(1);
    // The alert is on, yet the name has no alert part, because the location isn't a U.S. one.
    EXPECT_EQ(list->settingsButtonImageName(false, false, true), "detail-disclosure-button-pushoff25.png");
}

TEST_F(LocationListTest, AddCityOffersFollowMeOnlyWithoutOne)
{
    setLocations({ { "USNY0996", "New York" } });
    open();
    list->addLocation();
    step(0.5);
    auto* add = dynamic_cast<addLocMasterVC*>(navigation->topViewController());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->title(), "Add City");
    // Without a follow-me location there are two rows: adding by hand at row 0 and "Follow Me" at
    // row 1.
    EXPECT_EQ(add->m_tableView()->numberOfRowsInSection(0), 2);
    frame();
    auto* manually = add->m_tableView()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_NE(manually, nullptr);
    EXPECT_EQ(manually->textLabel()->text(), "Manually");

    // "Follow Me": the provider shown first is the first provider in the U.S.
    {
        // The locale decides which provider comes first, so it has to cover the tap on the row.
        // The block ends its effect before the later checks.
        zx::ScopedLocale us("en_US");
        add->didSelectRowAtIndexPath(*add->m_tableView(), { 0, 1 });
        ASSERT_NE(add->providerDialog(), nullptr);
        EXPECT_EQ(add->providerDialog()->numberOfButtons(), 2);
        // Button 0 is the provider shown first; the code saved below tells which one that was.
        add->providerDialog()->dismissWithClickedButtonIndex(0, false);
    }
    EXPECT_EQ(savedCodes().back(), "Current location Intellicast");
    EXPECT_EQ(savedNames().back(), "Current location");
    EXPECT_EQ(cfgService::sharedCfgService()->getLastKnownLocationRequiresGeocoding(), 1);
    // Add City hands the news to the list, which reports the last page.
    EXPECT_EQ(mainScreen.reports.back(), "page 1");

    // The follow-me location saved above is still in the settings, so a newly opened list must go
    // to the search this time.
    open();
    list->addLocation();
    step(0.5);
    EXPECT_NE(dynamic_cast<XPGeoNamesSearchController*>(navigation->topViewController()), nullptr);
}

TEST_F(LocationListTest, AddCityFollowMeElsewhereTakesTheSecondProviderFirst)
{
    setLocations({ { "USNY0996", "New York" } });
    auto add = std::make_shared<addLocMasterVC>();
    add->setIsNavigationController(true);
    show(add);
    // Outside the U.S. the same button 0 stands for the other provider, so the saved code must be
    // the Foreca one. Add City is shown here without a list behind it.
    zx::ScopedLocale swiss("de_CH");
    add->didSelectRowAtIndexPath(*add->m_tableView(), { 0, 1 });
    ASSERT_NE(add->providerDialog(), nullptr);
    add->providerDialog()->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(savedCodes().back(), "Current location Foreca");
}

TEST_F(LocationListTest, ListAndSearchScreensShowTheirTextsInsideTheScreen)
{
    setLocations({ { "USNY0996", "New York" }, { "100002643743", "London" },
        { "Current location Foreca", "Current location" } });
    open();
    auto image = frame();
    ASSERT_TRUE(image);
    zx::Rect screen = window->bounds();
    for (int index = 0; index < 3; ++index) {
        auto* cell = row(index);
        ASSERT_NE(cell, nullptr);
        // The label's rectangle is converted to window coordinates so that it can be compared with
        // the screen. The width test catches a label that collapsed but would still lie inside.
        zx::Rect title = cell->textLabel()->convertRectToView(cell->textLabel()->bounds(), window.get());
        EXPECT_GT(title.width(), 20) << index;
        EXPECT_TRUE(screen.contains(title)) << index;
    }
    // Pictures are written only when the variable names a folder; the checks don't depend on them.
    if (const char* folder = std::getenv("ZX_SCREENSHOT_DIR"))
        host.writePNG(std::string(folder) + "/locations-list.png");

    list->editLocations();
    step(1.2);
    if (const char* folder = std::getenv("ZX_SCREENSHOT_DIR"))
        host.writePNG(std::string(folder) + "/locations-list-editing.png");
    // The second call leaves edit mode again, so the search is pushed over a list in its normal
    // state.
    list->editLocations();

    auto search = std::make_shared<XPGeoNamesSearchController>();
    search->setDelegate(list.get());
    search->setIsNavigationController(true);
    navigation->pushViewController(search, false);
    search->searchBar()->setText("Lon");
    // The change is passed to the handler by hand with the same text as the bar holds.
    search->searchBarTextDidChange(*search->searchBar(), "Lon");
    zx::RunLoop::main().advanceAndRun(1.0);
    // The run loop was moved on by one second first; the results are then awaited in real time,
    // for up to the 10 seconds that pumpUntil allows by default.
    ASSERT_TRUE(pumpUntil([&] { return !search->searchResults().empty(); }));
    frame();
    auto* first = search->tableView()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_NE(first, nullptr);
    zx::Rect title = first->textLabel()->convertRectToView(first->textLabel()->bounds(), window.get());
    EXPECT_TRUE(screen.contains(title));
    // Compares top edges: the first result's text has to start lower than the top of the search
    // bar.
    EXPECT_GT(title.minY(), search->searchBar()->convertRectToView(search->searchBar()->bounds(), window.get()).minY());
    if (const char* folder = std::getenv("ZX_SCREENSHOT_DIR"))
        host.writePNG(std::string(folder) + "/locations-search.png");
}

namespace {

TEST_F(LocationListTest, ARowsSettingsButtonOpensItsNotificationPanelAndASecondTapClosesIt)
{
    setLocations({ { "USNY0996", "New York" }, { "100002643743", "London" } });
    open();
    // Taps the settings button of a row as a finger would, through its control event. A failed
    // assertion inside the lambda ends only the lambda, not the test.
    auto tap = [&](int index) {
        auto* button = dynamic_cast<zx::Control*>(row(index)->accessoryView().get());
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
        frame();
    };
    tap(1);
    ASSERT_TRUE(list->popover());
    ASSERT_TRUE(list->popover()->view());
    EXPECT_TRUE(list->popover()->view()->window()) << "the panel is on screen";
    EXPECT_EQ(list->currentPopoverCellIndex(), 1);
    auto* panel = dynamic_cast<LocationSettingsViewController*>(list->popover()->contentViewController().get());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->locationIndex(), 1);
    // The panel must report to the list, since infoClick and infoClickMultiple are called through
    // that delegate.
    EXPECT_EQ(panel->delegate(), list.get());

    // Another row's button moves the panel to that row; the same row's closes it.
    tap(0);
    ASSERT_TRUE(list->popover());
    EXPECT_EQ(list->currentPopoverCellIndex(), 0);
    tap(0);
    EXPECT_FALSE(list->popover());
    // The value -1 stands for no open panel and has to return together with the null popover.
    EXPECT_EQ(list->currentPopoverCellIndex(), -1);

    // The panel's info button closes it and opens the home-screen badge screen.
    tap(0);
    list->infoClick();
    frame();
    EXPECT_FALSE(list->popover());
    EXPECT_TRUE(dynamic_cast<pushVC*>(navigation->topViewController()));

    // With the push-alerts row, it opens the options list's push part instead.
    navigation->popViewControllerAnimated(false);
    // The list is on top again after the pop, and this frame lays it out before the next row is
    // tapped.
    frame();
    tap(1);
    list->infoClickMultiple();
    frame();
    EXPECT_FALSE(list->popover());
    auto* options = dynamic_cast<OptionsViewController*>(navigation->topViewController());
    ASSERT_TRUE(options);
    // Both info buttons leave the panel closed; this one must open the options screen limited to
    // its push part.
    EXPECT_TRUE(options->m_blshowPushMenuOnly());
}

// The menu picture under the list: a press lights its half, a release
// outside puts it back, a release inside opens the options or About a tenth
// of a second later.
TEST_F(LocationListTest, TheMenuPictureOpensTheOptionsAndAbout)
{
    setLocations({ { "10001", "New York" } });
    open();
    auto* menu = list->m_mainMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->image());
    EXPECT_TRUE(menu->isUserInteractionEnabled());
    // Kept as the reference for the unpressed state; the later checks compare the current picture
    // with it.
    auto normal = menu->image();
    // Finds a touch area by its accessibility label among the subviews of the menu picture. The
    // list sets these labels from translated texts, so the English names used here need the
    // English language.
    auto area = [&](const std::string& name) -> zx::Button* {
        for (const auto& view : menu->subviews()) {
            auto* button = dynamic_cast<zx::Button*>(view.get());
            if (button && button->accessibilityLabel() == name)
                return button;
        }
        return nullptr;
    };
    struct Case {
        const char* name;
        // Tells by its type whether the expected screen is the one on top.
        bool (*opened)(zx::ViewController*);
    };
    const Case cases[] = {
        { "Options", [](zx::ViewController* top) { return dynamic_cast<OptionsViewController*>(top) != nullptr; } },
        { "About", [](zx::ViewController* top) { return dynamic_cast<aboutVC*>(top) != nullptr; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zx::Button* button = area(c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(menu->bounds().contains(button->frame()));
        button->sendActionsForControlEvents(zx::ControlEventTouchDown);
        EXPECT_NE(menu->image(), normal) << "the pressed half shows";
        // A release outside must bring the picture back without opening anything; the full press
        // follows afterwards.
        button->sendActionsForControlEvents(zx::ControlEventTouchUpOutside);
        EXPECT_EQ(menu->image(), normal);

        button->sendActionsForControlEvents(zx::ControlEventTouchDown);
        button->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
        EXPECT_EQ(navigation->topViewController(), list.get()) << "not before a tenth of a second";
        // Moves past the list's delay of 0.1 s, so the timer fires and the screen is pushed.
        zx::RunLoop::main().advanceAndRun(0.15);
        frame();
        EXPECT_TRUE(c.opened(navigation->topViewController()));
        // The list restores the picture before it pushes, so it's already back while the other
        // screen is on top.
        EXPECT_EQ(menu->image(), normal);
        // Returns to the list so that the next case starts from the same state.
        navigation->popViewControllerAnimated(false);
        frame();
    }
}

} // namespace

namespace {

// The list in Russian, Arabic and Japanese: the title, every row's name and
// provider lie inside the screen, and the screen's texts are translated.
TEST_F(LocationListTest, TheListIsWholeInEveryScript)
{
    struct Language {
        const char* code;
        const char* locale;
    };
    const Language languages[] = { { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    setLocations({ { "USNY0996", "New York" }, { "100002643743", "London" } });
    for (const auto& language : languages) {
        SCOPED_TRACE(language.code);
        std::string code = language.code;
        std::string identifier = language.locale;
        ::useLanguage(code, identifier);
        // Lives for one round of the loop, so the next language starts without this locale.
        zx::ScopedLocale locale(identifier, { code });
        // The list has to be built after the language is set, because its title and labels are
        // translated during construction and loading.
        open();
        frame();
        zx::Rect screen = window->bounds();
        for (int index = 0; index < 2; ++index) {
            auto* cell = row(index);
            ASSERT_NE(cell, nullptr);
            // Both texts of a row are checked, the name and the provider below it, since either
            // could run off the screen in another script.
            for (zx::Label* label : { cell->textLabel(), cell->detailTextLabel() }) {
                zx::Rect rect = label->convertRectToView(label->bounds(), window.get());
                EXPECT_GT(rect.width(), 10) << index;
                EXPECT_TRUE(screen.contains(rect)) << index << " " << label->text();
            }
        }
        EXPECT_NE(list->title(), "Locations") << "the title is translated";
        if (const char* folder = std::getenv("ZX_SCREENSHOT_DIR"))
            host.writePNG(std::string(folder) + "/locations-list-" + code + ".png");
        // The navigation controller and the fixture each refer to the list, so both references are
        // dropped before the next language builds its own.
        navigation.reset();
        list.reset();
        frame();
    }
}

} // namespace
