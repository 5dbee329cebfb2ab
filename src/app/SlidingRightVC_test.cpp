// The side menu's panel and the editing of the location list.
#include "app/SideMenuTestSupport.h"

#include "app/ISharingCommands.h"
#include "app/locationCell.h"
#include "app/sharingCell.h"

#include "controls/RoundedBackgroundView.h"
#include "locations/XPGeoNamesSearchController.h"
#include "locations/addLocMasterVC.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/OptionsViewController.h"
#include "settings-ui/advOptionsLang.h"
#include "settings-ui/langDS.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageTestSupport.h"
#include "i18n/TranslatorSettingsBridge.h"

#include "platform/foundation/Paths.h"
#include "platform/layers/BackdropLayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"

using namespace side_menu_test;

namespace {

using SC = zx::DeviceProfile::ScreenClass;

// Each pair is a location code and its name. The tests below know the entries by position: New
// York is "g0", London "g1" and Paris "g2".
const std::vector<std::pair<std::string, std::string>> kThree { { "10001", "New York" }, { "100002643743", "London" },
    { "100002988507", "Paris" } };

// Counts direct children only; a button inside a nested container would not be found.
int buttonsIn(zx::View* view)
{
    int count = 0;
    for (auto& child : view->subviews())
        count += dynamic_cast<zx::Button*>(child.get()) ? 1 : 0;
    return count;
}

// The names as the settings file holds them (what a new start of the program would read).
std::vector<std::string> savedNames()
{
    // A second service, separate from the fixture's own, reads the file. A name changed in memory
    // but not yet written therefore still shows its old value here.
    cfgService::Environment environment;
    environment.prefsFilePath = zx::Paths::documents() + "/zxclockprefs.plist";
    environment.noGroup = true;
    // Work meant for the main thread runs at once inside the call, so nothing waits for a turn of
    // the run loop before the names are read.
    environment.mainThread = [](std::function<void()> fn) { fn(); };
    cfgService saved(environment);
    saved.loadPrefs();
    std::vector<std::string> list;
    // A location without a name gives an empty string, so the list keeps one entry per location
    // and its indexes still match.
    for (int i = 0; i < saved.count(); ++i)
        list.push_back(saved.getLocation(i)->m_pName().value_or(""));
    return list;
}

// Every text of the labels under the view.
void collectLabelTexts(zx::View* view, std::vector<std::string>& texts)
{
    // Parents come before their children and children in subview order. Empty labels are left out,
    // so a comparison with an exact list sees only visible words.
    if (auto* label = dynamic_cast<zx::Label*>(view); label && !label->text().empty())
        texts.push_back(label->text());
    for (auto& child : view->subviews())
        collectLabelTexts(child.get(), texts);
}

} // namespace

// Only the first section grows with the list: three locations give 3, 3, 1 and 1 rows, and an
// empty list gives 0, 3, 1 and 1.
TEST_F(SideMenuTest, SectionsRowsAndHeights)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> locations;
        int locationRows;
    };
    // None, one and several: the empty list shows that the section itself stays even when it has
    // no rows.
    for (const Case& c : { Case { {}, 0 }, Case { { kThree[0] }, 1 }, Case { kThree, 3 } }) {
        SCOPED_TRACE(c.locationRows);
        setLocations(c.locations);
        openMenu();
        reveal();
        EXPECT_EQ(table().numberOfSections(), 4);
        EXPECT_EQ(table().numberOfRowsInSection(0), c.locationRows);
        EXPECT_EQ(table().numberOfRowsInSection(1), 3);
        EXPECT_EQ(table().numberOfRowsInSection(2), 1);
        EXPECT_EQ(table().numberOfRowsInSection(3), 1);
        // The locations header keeps its add and edit buttons, also over an empty list.
        ASSERT_NE(menu->headerView(0), nullptr);
        EXPECT_EQ(buttonsIn(menu->headerView(0)), 2);
        EXPECT_EQ(buttonsIn(menu->headerView(1)), 0);
        // The window lets go of this round's screens before the next round opens a menu over
        // another list.
        window->setRootViewController(nullptr);
    }
    // The expected row heights in points for one device: location and menu rows share one value,
    // the sharing and promotion rows have their own.
    struct Height {
        SC device;
        double list, sharing, promotion;
    };
    // Only the list rows grow on the tablet, from 48 to 64; sharing and promotion stay at 120 and
    // 110.
    for (const Height& h : { Height { SC::Phone4_7, 48, 120, 110 }, Height { SC::Pad12_9, 64, 120, 110 } }) {
        device.reset();
        device.emplace(zx::DeviceProfile(h.device));
        // The service keeps answers about the device. They are dropped after the profile changes,
        // or the tablet round could still work with the phone's.
        cfgService::resetDeviceCaches();
        SlidingRightVC alone;
        auto& t = *zx::TableView::create();
        EXPECT_EQ(alone.heightForRowAtIndexPath(t, { 0, 0 }), h.list);
        EXPECT_EQ(alone.heightForRowAtIndexPath(t, { 1, 2 }), h.list);
        EXPECT_EQ(alone.heightForRowAtIndexPath(t, { 2, 0 }), h.sharing);
        EXPECT_EQ(alone.heightForRowAtIndexPath(t, { 3, 0 }), h.promotion);
        EXPECT_EQ(alone.heightForHeaderInSection(t, 1), SlidingRightVC::kHeaderHeight);
    }
    // What was cached for the last profile must not reach the tests that run after this one.
    cfgService::resetDeviceCaches();
}

// A code that begins with "Current location" makes the follow-me row. It shows the name of the
// place and offers no field to rename it, while an ordinary row has one.
TEST_F(SideMenuTest, LocationRowsShowTheirPlaceTheirProviderAndTheFollowMeRowHasNoRenameField)
{
    setLocations({ { "Current location Foreca", "Cambridge" }, kThree[0], kThree[1] });
    openMenu();
    reveal();
    auto* follow = dynamic_cast<locationCell*>(cell(0, 0));
    auto* middle = dynamic_cast<locationCell*>(cell(0, 1));
    auto* last = dynamic_cast<locationCell*>(cell(0, 2));
    ASSERT_TRUE(follow && middle && last);
    // The identifier depends on the position in the list. First, middle and last rows have
    // different backgrounds, so a cell reused for another position would bring the wrong corners
    // along.
    EXPECT_EQ(follow->reuseIdentifier(), "First");
    EXPECT_EQ(middle->reuseIdentifier(), "Cell");
    EXPECT_EQ(last->reuseIdentifier(), "Last");
    EXPECT_EQ(follow->textLabel()->text(), "Cambridge");
    EXPECT_EQ(follow->getEditCtrl(), nullptr);
    EXPECT_NE(middle->getEditCtrl(), nullptr);
    EXPECT_EQ(follow->accessoryType(), zx::TableViewCellAccessoryType::None);
    ASSERT_TRUE(follow->providerIcon() && middle->providerIcon());
    // The icon keeps the proportions of the provider's picture: twice as wide as high in the first
    // row, square in the second, each within half a point.
    EXPECT_NEAR(follow->providerIcon()->frame().width(), 2 * follow->providerIcon()->frame().height(), 0.5);
    EXPECT_NEAR(middle->providerIcon()->frame().width(), middle->providerIcon()->frame().height(), 0.5);
    EXPECT_EQ(middle->detailTextLabel()->text(), "U.S. Weather");
    auto* first = dynamic_cast<RoundedBackgroundView*>(follow->backgroundView().get());
    auto* end = dynamic_cast<RoundedBackgroundView*>(last->backgroundView().get());
    ASSERT_TRUE(first && end);
    // Of three rows the two ends have a rounded background. The first says it is first but not
    // single, the last says it is not first.
    EXPECT_TRUE(first->first());
    EXPECT_FALSE(first->single());
    EXPECT_FALSE(end->first());
    // The cast gives null for a missing background as well as for a plain one, so either is
    // accepted for a middle row.
    EXPECT_EQ(dynamic_cast<RoundedBackgroundView*>(middle->backgroundView().get()), nullptr);

    // A single location is one rounded cell.
    window->setRootViewController(nullptr);
    setLocations({ kThree[0] });
    openMenu();
    reveal();
    auto* only = dynamic_cast<RoundedBackgroundView*>(cell(0, 0)->backgroundView().get());
    ASSERT_TRUE(only);
    // Both flags are needed here: a lone row is the top and the bottom of its section at once.
    EXPECT_TRUE(only->first() && only->single());
}

TEST_F(SideMenuTest, TheSharingRowPlacesItsSevenButtonsAroundTheCentre)
{
    setLocations({ kThree[0] });
    openMenu();
    reveal();
    auto* sharing = dynamic_cast<sharingCell*>(cell(2, 0));
    ASSERT_NE(sharing, nullptr);
    EXPECT_EQ(sharing->sharingDelegate(), menu);
    // Button offsets are measured from the middle of the cell, so the group stays centred whatever
    // the width of the panel.
    double cx = sharing->bounds().width() / 2;
    for (const auto& target : sharingCell::targets()) {
        auto* button = sharing->buttonForCode(target.code);
        ASSERT_NE(button, nullptr);
        // The offset gives the left edge, not the button's own centre: a target with dx -20 would
        // stand exactly in the middle, since the button is 40 wide.
        EXPECT_EQ(button->frame(), zx::Rect(cx + target.dx, target.y, 40, 40)) << target.image;
        // At least 10 points stay free under each button. In a row 120 high this allows a top edge
        // of up to 70, because 70 + 40 + 10 = 120.
        EXPECT_TRUE(button->frame().maxY() + 10 <= sharing->bounds().height()) << target.image;
        for (const auto& other : sharingCell::targets()) {
            // A button overlaps itself, so it is left out of its own comparison. The code tells
            // the targets apart and must be different for each of them.
            if (other.code != target.code) {
                EXPECT_FALSE(button->frame().intersects(sharing->buttonForCode(other.code)->frame())) << target.image;
            }
        }
    }
    // Six buttons, each with its picture: one per network and mail.
    EXPECT_EQ(sharingCell::targets().size(), 6u);
    for (const auto& target : sharingCell::targets())
        EXPECT_TRUE(sharing->buttonForCode(target.code)->currentImage()) << target.image;
}

// A reader meets the sharing row as its six buttons, each reached alone:
// a network by its name as it stands, mail by the interface language's word.
TEST(SharingCellTest, EachButtonIsReadAloneByItsNetworkOrWhatItDoes)
{
    struct Row {
        const char* code;
        const char* mail;
    } rows[] = {
        { "en-US", "Mail" },
        { "ar", "البريد" },
    };
    // The language is set before the cell is made, so this covers the names a new cell gets, not a
    // change under an existing one.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        std::string code = row.code;
        ::useLanguage(code);
        sharingCell cell("MenuItemCell");
        EXPECT_EQ(cell.accessibilityRole(), zx::AccessibilityRole::None) << "a container, not one element";
        // The network names are the same in both rounds; only the mail button's name comes from
        // the row of the table above.
        const std::pair<int, const char*> names[]
            = { { ISharingCommands::kFacebook, "Facebook" }, { ISharingCommands::kTwitter, "Twitter" },
                  { ISharingCommands::kInstagramLogin, "Instagram" }, { ISharingCommands::kGooglePlus, "Google+" },
                  { ISharingCommands::kVK, "VK" }, { ISharingCommands::kEmail, row.mail } };
        for (const auto& [share, name] : names) {
            ASSERT_NE(cell.buttonForCode(share), nullptr) << share;
            EXPECT_EQ(cell.buttonForCode(share)->accessibilityName(), name) << share;
        }
    }
}

TEST_F(SideMenuTest, TappingARowShowsThatLocationOrOpensTheScreenInPlaceOfTheMainScreen)
{
    setLocations(kThree);
    openMenu();
    reveal();
    EXPECT_TRUE(root->underRightShowing());
    // The row index is also the page index: the third row leads to page 2 and to the identifier
    // "g2", and the panel closes on the way.
    menu->didSelectRowAtIndexPath(table(), { 0, 2 });
    settle();
    EXPECT_TRUE(has("page 2"));
    EXPECT_FALSE(root->underRightShowing());
    EXPECT_EQ(main->m_pstrCurrentLocationGUID(), std::optional<std::string>("g2"));

    // Options replaces the main screen and gives it back when it finishes.
    reveal();
    // The first row of the second section is Options. It arrives inside a navigation controller,
    // and that controller becomes the top screen.
    menu->didSelectRowAtIndexPath(table(), { 1, 0 });
    settle();
    auto* navigation = dynamic_cast<zx::NavigationController*>(root->topViewController());
    ASSERT_NE(navigation, nullptr);
    auto* options = dynamic_cast<OptionsViewController*>(navigation->topViewController());
    ASSERT_NE(options, nullptr);
    // The menu must be the delegate, since it is the one that brings the main screen back when
    // Options finishes.
    EXPECT_EQ(options->delegate(), menu);

    // A location tapped while a settings screen is on top only slides that screen back.
    journal.clear();
    // The top view is slid to the left by hand, which uncovers the panel while Options is still
    // the top screen.
    root->anchorTopViewTo(zx::SlidingSide::Left);
    settle();
    menu->didSelectRowAtIndexPath(table(), { 0, 1 });
    settle();
    // The main screen is not on top now, so the tap must not turn its page behind the settings.
    EXPECT_FALSE(has("page 1"));

    options->delegate()->preferencesViewControllerDidFinish(options);
    settle();
    EXPECT_TRUE(has("finish"));
    // The same main screen object comes back; a newly made one would fail this comparison.
    EXPECT_EQ(root->topViewController(), main);
    EXPECT_FALSE(root->underRightShowing());
}

TEST_F(SideMenuTest, WhatsNewOpensTheRegisteredScreenOrSlidesBackWithoutOne)
{
    // A start-up test earlier in the process may have registered the real screen.
    SlidingRightVC::registerScreen("whatsNewVC", nullptr);
    SettingsScreenRegistry::registerScreen("whatsNewVC", nullptr);
    setLocations({ kThree[0] });
    openMenu();
    reveal();
    // With no factory registered under the name the row has nothing to show, and the main screen
    // must remain on top.
    menu->didSelectRowAtIndexPath(table(), { 1, 2 });
    settle();
    EXPECT_EQ(root->topViewController(), main);

    auto screen = std::make_shared<zx::ViewController>();
    // The factory hands out the same object on each call, so the pointer can be compared with the
    // screen that ends up on the stack.
    SlidingRightVC::registerScreen("whatsNewVC", [screen] { return screen; });
    reveal();
    menu->didSelectRowAtIndexPath(table(), { 1, 2 });
    settle();
    auto* navigation = dynamic_cast<zx::NavigationController*>(root->topViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->topViewController(), screen.get());
    // The registration is shared by the whole process and its factory holds the screen, so it is
    // taken out again for later tests.
    SlidingRightVC::registerScreen("whatsNewVC", nullptr);
}

// Typed names stay in the fields until something commits them: leaving edit mode, Done on the
// keyboard, or closing the panel. The test goes through these ways in turn.
TEST_F(SideMenuTest, EditModeCommitsChangedNamesOnceAndDoneRenamesItsOwnRow)
{
    setLocations(kThree);
    openMenu();
    reveal();
    // Despite its name this call deletes nothing: it switches edit mode on, and the next call
    // commits the fields and switches it off.
    menu->deleteLocation();
    settle();
    EXPECT_TRUE(table().isEditing());
    menu->deleteLocation();
    EXPECT_FALSE(table().isEditing());
    // Leaving edit mode with untouched fields must keep the names as they were, in the file too.
    EXPECT_EQ(savedNames(), (std::vector<std::string> { "New York", "London", "Paris" }));

    // Two edited names are saved by the minus button.
    menu->deleteLocation();
    settle();
    // Setting the text changes only the field. The first and last rows are used so that the
    // unedited one between them shows whether the names stay with their own rows.
    dynamic_cast<locationCell*>(cell(0, 0))->getEditCtrl()->setText("NYC");
    dynamic_cast<locationCell*>(cell(0, 2))->getEditCtrl()->setText("Paname");
    menu->deleteLocation();
    EXPECT_EQ(names(), (std::vector<std::string> { "NYC", "London", "Paname" }));
    // The list in memory and the file must agree, which shows that the commit also saved.
    EXPECT_EQ(savedNames(), names());

    // Done renames the row its field stands in, also after a row above it went.
    menu->deleteLocation();
    settle();
    // The cell is taken before the deletion on purpose: it starts as row 2 and becomes row 1 when
    // the first row goes.
    auto* paris = dynamic_cast<locationCell*>(cell(0, 2));
    ASSERT_NE(paris, nullptr);
    menu->commitEditingStyle(table(), zx::TableViewCellEditingStyle::Delete, { 0, 0 });
    settle();
    paris->getEditCtrl()->setText("Paris");
    // Done has to find the row where the cell stands now. The index 2 it had before would lie past
    // the end of the two locations left.
    paris->textFieldShouldReturn(*paris->getEditCtrl());
    EXPECT_EQ(names(), (std::vector<std::string> { "London", "Paris" }));
    EXPECT_EQ(savedNames(), names());

    // Closing the panel while editing commits and leaves edit mode.
    dynamic_cast<locationCell*>(cell(0, 0))->getEditCtrl()->setText("Londres");
    root->resetTopView();
    settle();
    EXPECT_FALSE(table().isEditing());
    EXPECT_EQ(names(), (std::vector<std::string> { "Londres", "Paris" }));
}

// After a deletion the shown index is adjusted so that the same location stays on screen, or a
// neighbour if the shown one was deleted. With index 2 shown and row 0 deleted, the index becomes
// 1 and "g2" is still the one shown.
TEST_F(SideMenuTest, DeletingARowKeepsTheShownLocationOnScreen)
{
    struct Case {
        int shown;
        int deleted;
        std::string stillShown; // identifier on screen afterwards
    };
    const Case cases[] = {
        { 0, 1, "g0" }, // the second of three, the first shown
        { 2, 0, "g2" }, // a row above the shown one
        { 1, 1, "g0" }, // the shown one: the one before it
        { 0, 0, "g1" }, // the shown first: the index stays, the next one shows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + " " + std::to_string(c.deleted));
        setLocations(kThree);
        // The position is set and saved before the menu opens, because the main screen starts on
        // the location it names.
        cfg->setCityPosition(c.shown);
        cfg->savePrefs();
        openMenu();
        // Confirms the starting page; without it a wrong start could pass for a right result after
        // the deletion.
        EXPECT_EQ(main->m_pstrCurrentLocationGUID(), std::optional<std::string>("g" + std::to_string(c.shown)));
        reveal();
        menu->deleteLocation();
        menu->commitEditingStyle(table(), zx::TableViewCellEditingStyle::Delete, { 0, c.deleted });
        settle();
        EXPECT_EQ(cfg->count(), 2);
        EXPECT_EQ(main->m_pstrCurrentLocationGUID(), std::optional<std::string>(c.stillShown));
        // The page dots must follow the shorter list as well, not just the shown location.
        EXPECT_EQ(main->pageControl()->numberOfPages(), 2);
        EXPECT_TRUE(root->underRightShowing()) << "the panel stays open";
        window->setRootViewController(nullptr);
    }
}

TEST_F(SideMenuTest, DeletingTheBadgeLocationOrTheLastOneClearsTheIconBadge)
{
    setLocations(kThree);
    // London, at index 1, is the location whose value the icon carries.
    cfg->setBadgeForLocation(1, true);
    openMenu();
    // Any number other than zero serves here: it only has to be seen to stay or to be cleared.
    zx::Application::shared().setApplicationIconBadgeNumber(21);
    // New York goes and London moves up to index 0. The badge belongs to London, so the number
    // stays.
    menu->commitEditingStyle(table(), zx::TableViewCellEditingStyle::Delete, { 0, 0 });
    EXPECT_EQ(zx::Application::shared().applicationIconBadgeNumber(), 21);
    // The same index path now means London, so this deletion takes the badge's own location and
    // clears the number.
    menu->commitEditingStyle(table(), zx::TableViewCellEditingStyle::Delete, { 0, 0 });
    EXPECT_EQ(zx::Application::shared().applicationIconBadgeNumber(), 0);
    zx::Application::shared().setApplicationIconBadgeNumber(5);
    // Paris is left and does not carry the badge, yet the number must go: with an empty list there
    // is nothing it could stand for.
    menu->commitEditingStyle(table(), zx::TableViewCellEditingStyle::Delete, { 0, 0 });
    EXPECT_EQ(cfg->count(), 0);
    EXPECT_EQ(zx::Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(SideMenuTest, RowsMoveOnlyInsideTheLocationsAndTheShownOneStaysOnScreen)
{
    setLocations(kThree);
    openMenu();
    auto& t = table();
    // Only the first section can be edited or rearranged; the menu and sharing rows below it
    // refuse both.
    EXPECT_TRUE(menu->canEditRowAtIndexPath(t, { 0, 1 }));
    EXPECT_FALSE(menu->canEditRowAtIndexPath(t, { 1, 0 }));
    EXPECT_EQ(menu->editingStyleForRowAtIndexPath(t, { 2, 0 }), zx::TableViewCellEditingStyle::None);
    EXPECT_FALSE(menu->canMoveRowAtIndexPath(t, { 1, 0 }));
    EXPECT_EQ(menu->targetIndexPathForMoveFromRowAtIndexPath(t, { 0, 0 }, { 0, 2 }), zx::IndexPath(0, 2));
    // A target outside the locations is pulled back to their last row: with three locations,
    // section 1 row 1 becomes section 0 row 2.
    EXPECT_EQ(menu->targetIndexPathForMoveFromRowAtIndexPath(t, { 0, 0 }, { 1, 1 }), zx::IndexPath(0, 2));
    EXPECT_EQ(menu->targetIndexPathForMoveFromRowAtIndexPath(t, { 0, 2 }, { 3, 0 }), zx::IndexPath(0, 2));
    // A drop into another section changes nothing.
    menu->moveRowAtIndexPath(t, { 0, 0 }, { 1, 0 });
    EXPECT_EQ(names(), (std::vector<std::string> { "New York", "London", "Paris" }));

    // A move takes the row out and puts it in again, so the others shift up in order. A swap would
    // give Paris, London, New York instead.
    menu->moveRowAtIndexPath(t, { 0, 0 }, { 0, 2 });
    settle();
    EXPECT_EQ(names(), (std::vector<std::string> { "London", "Paris", "New York" }));
    EXPECT_EQ(savedNames(), names());
    // The shown location is followed by identity, not by index: "g0" stays on screen and its page
    // goes from 0 to 2.
    EXPECT_EQ(main->m_pstrCurrentLocationGUID(), std::optional<std::string>("g0"));
    EXPECT_EQ(main->m_iCurrentCtrl(), 2);
}

// Add City is shown only while the list has no follow-me entry. Once there is one, the plus button
// goes straight to the place search.
TEST_F(SideMenuTest, PlusOpensAddCityWithoutAFollowMeLocationElseThePlaceSearch)
{
    setLocations(kThree);
    openMenu();
    reveal();
    menu->addLocation();
    settle();
    auto* navigation = dynamic_cast<zx::NavigationController*>(menu->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    auto* add = dynamic_cast<addLocMasterVC*>(navigation->topViewController());
    ASSERT_NE(add, nullptr);
    // The menu receives the outcome of a lookup started from Add City, just as it does for the
    // search it opens itself.
    EXPECT_EQ(add->m_geoNamesLookupDelegate, menu);
    menu->dismissViewControllerAnimated(false);
    settle();

    window->setRootViewController(nullptr);
    // A first entry with the code "Current location" is what makes the plus button take the other
    // way.
    setLocations({ { "Current location", "Here" }, kThree[1] });
    openMenu();
    reveal();
    menu->addLocation();
    settle();
    ASSERT_NE(menu->m_pSearchController(), nullptr);
    EXPECT_EQ(menu->presentedViewController(), menu->m_pSearchController());
    EXPECT_EQ(menu->m_pSearchController()->delegate(), menu);

    // A cancelled search that added nothing leaves the page that was shown
    // (not the last location) and closes the panel.
    menu->geoNamesSearchController(menu->m_pSearchController(), std::nullopt);
    settle();
    // The last of the two locations has index 1, so "page 1" in the journal would mean a jump to
    // it although nothing was added.
    EXPECT_FALSE(has("page 1"));
    EXPECT_EQ(menu->presentedViewController(), nullptr);
    EXPECT_FALSE(root->underRightShowing());

    // After a cancelled short-message sheet the next search returns to the current page.
    journal.clear();
    // The flag makes even a cancelled search turn to the saved position, here page 0. It works
    // once and is cleared by the call that uses it.
    cfg->setCityPosition(0);
    menu->m_blReturnToCurrentPage = true;
    menu->geoNamesSearchController(nullptr, std::nullopt);
    EXPECT_TRUE(has("page 0"));
    EXPECT_FALSE(menu->m_blReturnToCurrentPage);
}

TEST_F(SideMenuTest, PullingTheListDownReloadsAfterHalfASecondAndClosesThePanel)
{
    setLocations(kThree);
    openMenu();
    reveal();
    // The two calls stand in for the pull: the spinner starts first, then the handler runs, so its
    // end can be checked below.
    menu->m_pLocationsRefresh()->beginRefreshing();
    menu->refreshAll();
    // The delay is half a second: 0.45 is still short of it, and another 0.1 brings the total to
    // 0.55, just past it.
    zx::RunLoop::main().advanceAndRun(0.45);
    EXPECT_FALSE(has("forced reload"));
    EXPECT_TRUE(root->underRightShowing());
    zx::RunLoop::main().advanceAndRun(0.1);
    EXPECT_TRUE(has("forced reload"));
    // The spinner must stop with the reload itself, before the panel has finished sliding away.
    EXPECT_FALSE(menu->m_pLocationsRefresh()->isRefreshing());
    settle();
    EXPECT_FALSE(root->underRightShowing());
}

TEST_F(SideMenuTest, TheMenuButtonAndTheStartButtonRevealThePanel)
{
    setLocations({});
    openMenu();
    // The action is sent through the button, so its connection to the panel is tested along with
    // the sliding.
    main->infoButton()->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    settle();
    EXPECT_TRUE(root->underRightShowing());
    // The panel is closed first; otherwise the start message below would find it open and prove
    // nothing about revealing it.
    root->resetTopView();
    settle();

    // With no location yet, the start message opens Add City from the panel.
    main->addNewLocations();
    settle();
    EXPECT_TRUE(root->underRightShowing());
    // The presenter must be the menu, not the main screen, as the panel is what Add City opens
    // from.
    EXPECT_NE(dynamic_cast<zx::NavigationController*>(menu->presentedViewController()), nullptr);
}

// The panel made ahead while idle opens with the header views and blurs it
// made then; every opening keeps them, while the rows are made anew.
TEST_F(SideMenuTest, APanelMadeAheadOpensWithTheHeadersAndBlursItMade)
{
    setLocations({ { "02108", "Boston" }, { "10001", "New York" } });
    openMenu();
    // A phone's panel at one pixel a point opens within a frame as it is.
    menu->prepareAhead(1);
    EXPECT_EQ(menu->headerView(SlidingRightVC::kSectionLocations), nullptr);
    // With a real scale of 1 the next call would do nothing either, and the checks after it would
    // have no prepared header to compare.
    ASSERT_GE(zx::Screen::mainScreen().scale(), 2);
    menu->prepareAhead(zx::Screen::mainScreen().scale());
    auto* header = menu->headerView(SlidingRightVC::kSectionLocations);
    ASSERT_NE(header, nullptr);
    auto* row = cell(SlidingRightVC::kSectionLocations, 0);
    ASSERT_NE(row, nullptr);
    // The count at this moment is the reference: if it is higher after an opening, some blur was
    // made anew.
    uint64_t blurs = zx::BackdropLayer::blursMade();
    // The first round meets what was prepared; the second shows that the headers and blurs also
    // outlast a closing.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        reveal();
        EXPECT_EQ(menu->headerView(SlidingRightVC::kSectionLocations), header);
        EXPECT_EQ(zx::BackdropLayer::blursMade(), blurs) << "a header's blur was made again";
        EXPECT_NE(cell(SlidingRightVC::kSectionLocations, 0), row);
        // The next opening is compared with the row of this one, not with the row made ahead.
        row = cell(SlidingRightVC::kSectionLocations, 0);
        root->resetTopView();
        settle();
    }
}

TEST_F(SideMenuTest, ALanguageChosenUnderOptionsTurnsTheMenuAndEveryScreenOnTheStackAtOnce)
{
    // For the length of this test the translator follows the settings, so a language stored there
    // changes the texts on screen.
    zx::AppContext::Scope translator(
        zx::AppContext::amended([](zx::AppContext& context) { connectTranslatorToSettings(context); }));
    // No chosen language is the starting point; the titles are expected in English then.
    cfg->setLanguage(std::nullopt);
    // The follow-me row carries a stock name that is translated, while "New York" is a place name
    // and must stay as it is in each language.
    setLocations({ { "Current location Foreca", "Current location" }, { "10001", "New York" } });
    openMenu();
    reveal();
    menu->didSelectRowAtIndexPath(table(), { 1, 0 });
    settle();
    auto* navigation = dynamic_cast<zx::NavigationController*>(root->topViewController());
    ASSERT_NE(navigation, nullptr);
    auto* options = dynamic_cast<OptionsViewController*>(navigation->topViewController());
    ASSERT_NE(options, nullptr);
    auto languages = std::make_shared<advOptionsLang>();
    // The menu is told of the choice, although the list of languages lies two screens deep in the
    // navigation stack.
    languages->setDelegate(menu);
    navigation->pushViewController(languages, false);
    settle();
    ASSERT_EQ(options->title(), "Options");

    struct Case {
        const char* code;
        const char* name;
        const char* options;
        const char* language;
        const char* locations;
        const char* currentLocation;
    };
    const Case cases[] = {
        { "ru", "Russian", "Настройки", "Язык:", "Места", "Текущее местоположение" },
        { "ar", "Arabic", "الخيارات", "اللغة:", "المواقع", "الموقع الحالي" },
        { "ja", "Japanese", "オプション", "言語：", "地点", "現在地" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto* source = languages->m_selectionDS();
        const auto& names = source->m_parrayLanguages();
        // The row is looked up by its English name, so the order of the list does not matter. A
        // name that is not found gives the size of the list, which the next check catches.
        int row = int(std::find(names.begin(), names.end(), c.name) - names.begin());
        ASSERT_LT(row, int(names.size()));
        source->didSelectRowAtIndexPath(*languages->m_tableViewSelection(), { 0, row });
        // At once: no turn of the run loop, no restart.
        EXPECT_EQ(options->title(), c.options);
        EXPECT_EQ(languages->title(), c.language);
        // The bar's top item is the language screen; its title must turn too, not only the
        // property on the screen itself.
        EXPECT_EQ(navigation->navigationBar()->topItem()->title(), c.language);
        auto* follow = cell(0, 0);
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->textLabel()->text(), c.currentLocation);
        EXPECT_EQ(cell(0, 1)->textLabel()->text(), "New York");
        EXPECT_EQ(cell(1, 0)->textLabel()->text(), c.options);
        std::vector<std::string> headerTexts;
        ASSERT_NE(menu->headerView(0), nullptr);
        collectLabelTexts(menu->headerView(0), headerTexts);
        // The header must hold exactly this one text, so an old title left beside the new one
        // would fail.
        EXPECT_EQ(headerTexts, std::vector<std::string> { c.locations });
    }
    // Here the setting is changed directly, not through the list: the open screens must follow it
    // back to English in the same way.
    cfg->setLanguage(std::nullopt);
    EXPECT_EQ(options->title(), "Options");
    EXPECT_EQ(cell(0, 0)->textLabel()->text(), "Current location");
}
