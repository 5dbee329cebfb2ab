/*
 * Shows the ways of adding a location as a short list: one row opens the place search, and a
 * second, present only if no follow-me location existed when the view loaded, asks for a provider
 * and saves such a location. The dialog's answer comes back through
 * alertViewDidDismissWithButtonIndex, which stores the location, sets the "was added" flag and
 * calls done(). done() then closes the screen in the way it was opened and passes the flag to the
 * list at the bottom of the stack.
 */
#include "locations/addLocMasterVC.h"

#include "locations/LocationsViewController.h"
#include "locations/XPGeoNamesSearchController.h"

#include "locations/LocationScreenLayout.h"

#include "settings-kit/settingsUICommon.h"

#include "controls/PaneAlertView.h"
#include "controls/RoundedBackgroundSelectedView.h"
#include "controls/RoundedBackgroundView.h"
#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "settings/screen/cfgScreen.h"

using namespace settings_ui;

addLocMasterVC::addLocMasterVC()
    : commonGeosearchView("addLocMasterVC")
{
    // Lets the layout supply the table under this name; viewDidLoad creates one if it did not.
    layoutConnections().outlet("m_tableView", &m_table);
}

addLocMasterVC::~addLocMasterVC()
{
    // The table is shared and may outlive this screen, so its pointers back to the screen are
    // cleared.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

// The first code belongs to button 0 and the second to button 1. The country test here must match
// the one in askForFollowMeProvider, or a button would add the other provider's location.
std::pair<std::string, std::string> addLocMasterVC::followMeCodesInDialogOrder()
{
    if (cfgService::checkCountry(std::string("US")))
        return { "Current location Intellicast", "Current location Foreca" };
    return { "Current location Foreca", "Current location Intellicast" };
}

void addLocMasterVC::viewDidLoad()
{
    // The grey background of the settings screens.
    view()->setTag(kGreyBackgroundTag);
    commonGeosearchView::viewDidLoad();
    setTitle(translated("Add City"));
    if (!m_table) {
        m_table = zx::TableView::create(view()->bounds());
        view()->addSubview(m_table);
    }
    m_table->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // Loaded first so that the check below sees the saved locations. Its result is kept for as
    // long as the view lives, and the number of rows follows from it.
    cfgService::sharedCfgService()->loadPrefs();
    m_showCurrentLocation = !LocationsViewController::hasFollowMeLocation();
    if (!navigationItem().rightBarButtonItem())
        navigationItem().setRightBarButtonItem(zx::BarButtonItem::withTitle(
            translated("Done"), zx::BarButtonItemStyle::Done, [this](zx::BarButtonItem&) { done(); }));
}

int addLocMasterVC::numberOfRowsInSection(zx::TableView&, int)
{
    return m_showCurrentLocation ? 2 : 1;
}

double addLocMasterVC::heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&)
{
    return cfgService::scaleX(60);
}

std::shared_ptr<zx::TableViewCell> addLocMasterVC::cellForRowAtIndexPath(
    zx::TableView& table, const zx::IndexPath& indexPath)
{
    int row = indexPath.row;
    int count = numberOfRowsInSection(table, 0);
    // With two rows, row 0 is "First" and row 1 is "Last". With one row, row 0 is "First" and also
    // marked single below, as it is both the top and the bottom of the block.
    const char* identifier = row == 0 ? "First" : row == count - 1 ? "Last" : "Cell";
    auto cell = zx::TableViewCell::create(zx::TableViewCellStyle::Subtitle, identifier);
    if (row == 0 || row == count - 1) {
        auto background = RoundedBackgroundView::create();
        background->setFirst(row == 0);
        background->setSingle(count < 2);
        auto selected = RoundedBackgroundSelectedView::create();
        selected->setFirst(row == 0);
        selected->setSingle(count < 2);
        cell->setBackgroundView(background);
        cell->setSelectedBackgroundView(selected);
    } else {
        auto plain = zx::View::create();
        plain->setBackgroundColor(zx::Color(1, 1, 1));
        cell->setBackgroundView(plain);
    }
    cell->setAccessoryType(zx::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(cfgScreen::defaultFontOfSize(18, 14));
    cell->detailTextLabel()->setFont(cfgScreen::defaultFontOfSize(16, 12));
    if (row == 0) {
        cell->textLabel()->setText(translated("Manually"));
        cell->detailTextLabel()->setText(translated("by selection from the list"));
    } else {
        cell->textLabel()->setText(translated("Follow Me"));
        cell->detailTextLabel()->setText(translated("automatically follow your location"));
        cell->detailTextLabel()->setNumberOfLines(2);
    }
    return cell;
}

void addLocMasterVC::didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    // Any other row can only be "Follow Me", which is there only while m_showCurrentLocation is
    // set.
    if (indexPath.row == 0)
        openSearch();
    else
        askForFollowMeProvider();
}

void addLocMasterVC::openSearch()
{
    auto search = std::make_shared<XPGeoNamesSearchController>();
    search->setDelegate(this);
    // The search slides up on its own only if this screen is not in a navigation stack and the
    // right panel is preferred; otherwise it is pushed. The search is told which, in the same way
    // as this screen is.
    if (!m_isNavigationController && cfgService::prefersRightPanel()) {
        search->setModalTransitionStyle(zx::ModalTransitionStyle::CoverVertical);
        search->setIsNavigationController(false);
        presentViewController(search, true);
        return;
    }
    search->setIsNavigationController(true);
    if (auto* navigation = navigationController())
        navigation->pushViewController(search, true);
}

void addLocMasterVC::askForFollowMeProvider()
{
    cfgService::sharedCfgService()->loadPrefs();
    // Checked again because the row reflects the state when the view loaded. If a follow-me
    // location has been added since, no dialog appears and no second one can be created.
    if (LocationsViewController::hasFollowMeLocation())
        return;
    auto dialog = makeProviderDialog(kFollowMeDialogTag);
    bool us = cfgService::checkCountry(std::string("US"));
    // In the US provider 1 gets button 0 and provider 2 button 1; elsewhere the two are swapped.
    dialog->addButtonOnPlate(providerTitle(us ? 1 : 2), iconService::providerImageNameForButton(us ? 1 : 2));
    dialog->addButtonOnPlate(providerTitle(us ? 2 : 1), iconService::providerImageNameForButton(us ? 2 : 1));
    dialog->show();
}

void addLocMasterVC::alertViewDidDismissWithButtonIndex(PaneAlertView& dialog, int index)
{
    // Two dialogs report here and the tag tells them apart; the provider dialog of the base class
    // is left to the base class.
    if (dialog.tag() == kProviderDialogTag) {
        commonGeosearchView::alertViewDidDismissWithButtonIndex(dialog, index);
        return;
    }
    closeProviderDialog();
    // Closed without a choice (Escape): Add City stays open.
    if (index < 0)
        return;
    // A button other than the two providers closes the screen without adding anything.
    if (index != 0 && index != 1) {
        done();
        return;
    }
    auto codes = followMeCodesInDialogOrder();
    auto location = sLocation::init(index == 0 ? codes.first : codes.second, translated("Current location"));
    auto cfg = cfgService::sharedCfgService();
    // Loaded again just before the change, so that the save writes the current settings plus the
    // new location and not an older copy.
    cfg->loadPrefs();
    cfg->addLocation(location);
    cfg->setLastKnownLocationRequiresGeocoding(true);
    cfg->savePrefs();
    // Must come before done(), which hands this flag on.
    setM_blLocationWasAdded(true);
    done();
}

void addLocMasterVC::done()
{
    // Dismissing the stack this screen heads may free it before the delegate is told.
    auto keep = shared_from_this();
    if (m_isNavigationController) {
        auto* navigation = navigationController();
        if (navigation && !navigation->viewControllers().empty()) {
            // Handing the news to the list below, which reports to the main screen.
            if (auto* list = dynamic_cast<commonGeosearchView*>(navigation->viewControllers().front().get());
                list && list != this) {
                list->setM_blLocationWasAdded(m_blLocationWasAdded());
                list->done();
            } else {
                // Opened by the side menu in a stack of its own: the stack goes.
                navigation->dismissViewControllerAnimated(m_geoNamesLookupDelegate == nullptr);
            }
        }
    } else {
        dismissViewControllerAnimated(true);
    }
    // Reached on every path, with no screen and no record: it only says that adding has ended. The
    // object is still alive here thanks to keep.
    if (m_geoNamesLookupDelegate)
        m_geoNamesLookupDelegate->geoNamesSearchController(nullptr, std::nullopt);
}

void addLocMasterVC::viewWillLayoutSubviews()
{
    commonGeosearchView::viewWillLayoutSubviews();
    // Repeated on each layout pass, so the table keeps its gap of 10 scaled units when the content
    // top moves.
    if (m_table)
        LocationScreenLayout::placeBelow(*m_table, LocationScreenLayout::contentTop(*this) + cfgService::scaleX(10));
}
