/*
 * Runs the list of saved locations over the shared cfgService, which holds their order, names and
 * flags; a table row number is an index into it. Renames, deletions and moves are written there
 * and saved, then shown by reloading the table or, after a move, by a short timer that repairs the
 * row backgrounds. Opening a page, closing and refreshing are handed to m_delegate, while the add,
 * options and About screens are pushed on the navigation controller. A row's notification panel
 * sits in a popover, and m_popover and m_currentPopoverCellIndex have to change together.
 */
#include "locations/LocationsViewController.h"

#include "locations/XPGeoNamesSearchController.h"
#include "locations/addLocMasterVC.h"
#include "locations/myCell.h"

#include "locations/LocationScreenLayout.h"

#include "controls/KVPopoverController.h"
#include "controls/RoundedBackgroundSelectedGrayView.h"
#include "controls/RoundedBackgroundView.h"
#include "i18n/CTessalyLanguage.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"
#include "settings/screen/cfgScreen.h"
#include "settings/unitCodes.h"

namespace {

// The picture's item, named for a screen reader by the catalogue's text.
std::shared_ptr<zx::BarButtonItem> imageItem(const char* name, const char* label, std::function<void()> action)
{
    auto image = cfgScreen::imageNamedForPhone(std::string(name));
    // When the picture can't be found, the item falls back to a text picked by the first letter of
    // the picture's name: "plus_ios7" gives "+", "minus_ios7" gives "-" and anything else "Edit".
    auto item = image ? zx::BarButtonItem::withImage(image, zx::BarButtonItemStyle::Bordered)
                      : zx::BarButtonItem::withTitle(name[0] == 'p' ? "+"
                              : name[0] == 'm'                      ? "-"
                                                                    : "Edit",
                          zx::BarButtonItemStyle::Bordered);
    item->setAction([action = std::move(action)](zx::BarButtonItem&) { action(); });
    item->setAccessibilityLabel(CTessalyLanguage::sharedLanguage()->translateFrom(label));
    return item;
}

} // namespace

LocationsViewController::LocationsViewController()
    : commonGeosearchView("LocationsViewController")
{
    // The strings are the names under which a layout finds these members and handlers. An outlet
    // may stay null, so viewDidLoad makes its own table when none was connected and tests the menu
    // and its areas before use.
    layoutConnections().outlet("myTableView", &m_tableView);
    layoutConnections().outlet("m_mainMenu", &m_menu);
    layoutConnections().outlet("m_optionsArea", &m_optionsArea);
    layoutConnections().outlet("m_aboutArea", &m_aboutArea);
    layoutConnections().action("optionsClick", [this] { optionsClick(); });
    layoutConnections().action("aboutClick", [this] { aboutClick(); });
    layoutConnections().action("optionsClickUP", [this] { optionsClickUP(); });
    layoutConnections().action("aboutClickUP", [this] { aboutClickUP(); });
    layoutConnections().action("menuClickOUT", [this] { menuClickOUT(); });
    layoutConnections().action("goOptions", [this] { goOptions(); });
    layoutConnections().action("goAbout", [this] { goAbout(); });
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Locations"));
}

LocationsViewController::~LocationsViewController()
{
    // The fix-up timer's callback holds a bare this, and the table view and search screen are
    // shared objects that may outlive the list. Stopping the timers and clearing the pointers
    // keeps them from calling into a destroyed object.
    if (m_fixCellsTimer)
        m_fixCellsTimer->invalidate();
    if (m_menuTimer)
        m_menuTimer->invalidate();
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    if (m_searchController)
        m_searchController->setDelegate(nullptr);
}

bool LocationsViewController::hasFollowMeLocation()
{
    auto cfg = cfgService::sharedCfgService();
    // Follow-me locations are stored under one of three codes. An index of zero or more means the
    // code is in the list, and the first hit settles the answer.
    for (const char* code : { "Current location", "Current location Foreca", "Current location Intellicast" }) {
        if (cfg->getLocationIndex(std::string(code)) >= 0)
            return true;
    }
    return false;
}

void LocationsViewController::viewDidLoad()
{
    commonGeosearchView::viewDidLoad();
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Locations"));
    if (!m_tableView) {
        m_tableView = zx::TableView::create(view()->bounds());
        view()->addSubview(m_tableView);
    }
    m_tableView->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_tableView->setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    std::vector<std::shared_ptr<zx::BarButtonItem>> items;
    // The edit and minus items share one handler, which toggles edit mode, so the same button also
    // leaves it. The separate edit item appears only on the iPad.
    if (cfgService::isIPad())
        items.push_back(imageItem("edit_ios7", "Edit location", [this] { editLocations(); }));
    items.push_back(imageItem("minus_ios7", "Delete location", [this] { editLocations(); }));
    items.push_back(imageItem("plus_ios7", "Add location", [this] { addLocation(); }));
    navigationItem().setRightBarButtonItems(items);
    auto ok = zx::BarButtonItem::withTitle("OK", zx::BarButtonItemStyle::Done, [this](zx::BarButtonItem&) { done(); });
    ok->setTintColor(zx::Color(1, 1, 1));
    navigationItem().setLeftBarButtonItem(ok);

    if (m_menu) {
        showMenuPicture("mainmenu_ios7");
        m_menu->setUserInteractionEnabled(true);
    }
    auto language = CTessalyLanguage::sharedLanguage();
    if (m_optionsArea)
        m_optionsArea->setAccessibilityLabel(language->translateFrom("Options"));
    if (m_aboutArea)
        m_aboutArea->setAccessibilityLabel(language->translateFrom("About"));
    // A snapshot that addLocation reads to choose its screen. It isn't updated by itself when
    // locations change; reloadPrefs takes it again.
    m_showCurrentLocation = !hasFollowMeLocation();
    auto refresh = zx::RefreshControl::create();
    refresh->addAction([this](zx::Control&, zx::ControlEvents) { refreshAll(); }, zx::ControlEventValueChanged);
    m_tableView->setRefreshControl(refresh);
    // Comes last because addLocation depends on the m_showCurrentLocation value set above.
    if (m_blautoStartAdd)
        addLocation();
}

void LocationsViewController::viewDidAppear(bool animated)
{
    commonGeosearchView::viewDidAppear(animated);
    // An add screen may have raised the flag while it covered the list. The reload shows the new
    // row, scrolls to it and lowers the flag, so a later appearance doesn't scroll again.
    if (m_blLocationWasAdded())
        reloadPrefs(true);
}

int LocationsViewController::numberOfRowsInSection(zx::TableView& table, int)
{
    if (&table != m_tableView.get())
        return 0;
    return cfgService::sharedCfgService()->count();
}

double LocationsViewController::heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&)
{
    return cfgService::scaleX(cfgService::isIPad() ? 40 : 45);
}

std::string LocationsViewController::getName(bool badge, bool alert) const
{
    auto cfg = cfgService::sharedCfgService();
    // Badge on, alert off and Fahrenheit on a phone give
    // "detail-disclosure-button-pushon-alertoff77.png"; other units put "25" in place of "77", and
    // the iPad adds "@2x" before the extension.
    return zx::format("detail-disclosure-button-push%@-alert%@%@%@.png", badge ? "on" : "off", alert ? "on" : "off",
        cfg->getTempUnits() == etuFahrenheit ? "77" : "25", cfgService::isIPad() ? "@2x" : "");
}

std::string LocationsViewController::settingsButtonImageName(bool us, bool badge, bool alert) const
{
    // Only U.S. locations have pictures that show the alert state. For the others the alert
    // argument is ignored: badge off with a unit other than Fahrenheit gives
    // "detail-disclosure-button-pushoff25.png" on a phone.
    if (us)
        return getName(badge, alert);
    auto cfg = cfgService::sharedCfgService();
    return zx::format("detail-disclosure-button-push%@%@%@.png", badge ? "on" : "off",
        cfg->getTempUnits() == etuFahrenheit ? "77" : "25", cfgService::isIPad() ? "@2x" : "");
}

std::shared_ptr<zx::TableViewCell> LocationsViewController::cellForRowAtIndexPath(
    zx::TableView&, const zx::IndexPath& indexPath)
{
    auto cfg = cfgService::sharedCfgService();
    int count = cfg->count();
    int row = indexPath.row;
    // Row 0 is tested first, so a lone location counts as the first row and not as the last.
    const char* identifier = row == 0 ? "First" : row == count - 1 ? "Last" : "Cell";
    auto cell = std::make_shared<myCell>(identifier);
    if (row == 0) {
        auto background = RoundedBackgroundView::create();
        background->setFirst(true);
        background->setSingle(count < 2);
        auto selected = RoundedBackgroundSelectedGrayView::create();
        selected->setFirst(true);
        selected->setSingle(count < 2);
        cell->setBackgroundView(background);
        cell->setSelectedBackgroundView(selected);
    } else if (row == count - 1) {
        // Reached only with two or more locations, since row 0 was handled above, so there is no
        // single flag to set here.
        auto background = RoundedBackgroundView::create();
        background->setFirst(false);
        auto selected = RoundedBackgroundSelectedGrayView::create();
        selected->setFirst(false);
        cell->setBackgroundView(background);
        cell->setSelectedBackgroundView(selected);
    } else {
        auto background = zx::View::create();
        background->setBackgroundColor(zx::Color(1, 1, 1));
        cell->setBackgroundView(background);
    }
    cell->setAccessoryType(zx::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(zx::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(zx::Color(1, 1, 1));
    cell->textLabel()->setBackgroundColor(zx::Color(0, 0, 0, 0));
    cell->textLabel()->setTextColor(zx::Color(0, 0, 0));
    cell->textLabel()->setFont(zx::Font("HelveticaNeue-Light", cfgService::scaleX(cfgService::isIPad() ? 16 : 18)));
    cell->detailTextLabel()->setFont(zx::Font("HelveticaNeue-UltraLight", cfgService::scaleX(14)));
    cell->m_iIndex = row;
    cell->setShowsReorderControl(true);

    auto location = cfg->getLocation(row);
    // Without a location the row keeps its shape and colours but has no name, code, rename field
    // or settings button.
    if (!location)
        return cell;
    std::string name = location->m_pName().value_or("");
    cell->textLabel()->setText(name);
    cell->m_sLocCode = location->m_pCode();
    cell->m_blBadge = location->m_blBadge();
    cell->m_blAlert = location->m_blPushAlert();
    cell->m_blIsUS = location->isUS();
    cell->m_tempUnits = cfg->getTempUnits();
    cell->setProviderType(cfgService::getProviderFromLocation(location->m_pCode()));
    // A follow-me row ends here, before the rename field and the settings button are made.
    // editLocations passes over rows without a field, so such a row can't be renamed from the
    // list.
    if (cfgService::isFollowByLocation(location->m_pCode())) {
        cell->setAccessoryType(zx::TableViewCellAccessoryType::None);
        return cell;
    }

    auto field = zx::TextField::create();
    field->setBackgroundColor(zx::Color(240 / 255.0, 240 / 255.0, 240 / 255.0));
    field->setAdjustsFontSizeToFitWidth(false);
    field->setAutocapitalizationType(zx::TextAutocapitalizationType::Words);
    field->setReturnKeyType(zx::ReturnKeyType::Done);
    // The field starts out invisible and holds the same text as the label. editLocations compares
    // the two, so an untouched field doesn't count as a rename.
    field->setAlpha(0);
    field->setFont(cell->textLabel()->font());
    field->setText(name);
    cell->setRenameField(field);

    std::string imageName = settingsButtonImageName(cell->m_blIsUS, cell->m_blBadge, cell->m_blAlert);
    // The last four characters are the ".png" extension; the lookup gets the bare name, as in the
    // other picture calls here. "detail-disclosure-button-pushon77.png" is looked up as
    // "detail-disclosure-button-pushon77".
    auto image = cfgScreen::imageNamedForPhone(imageName.substr(0, imageName.size() - 4));
    // The button takes the picture's size, or 29 by 29 without a picture, so it can still be
    // tapped.
    auto button = zx::Button::create(
        zx::ButtonType::Custom, { 0, 0, image ? image->size().width : 29.0, image ? image->size().height : 29.0 });
    if (image)
        button->setImage(image);
    button->setBackgroundColor(zx::Color(0, 0, 0, 0));
    button->setAlpha(0.5);
    // The row is the one under the button when it is tapped (rows move and are reused).
    button->addAction(
        [this](zx::Control& sender, zx::ControlEvents) {
            zx::Point centre = sender.convertPointToView(sender.bounds().center(), m_tableView.get());
            if (auto path = m_tableView->indexPathForRowAtPoint(centre))
                accessoryButtonTappedForRow(path->row);
        },
        zx::ControlEventTouchUpInside);
    cell->setAccessoryView(button);
    return cell;
}

void LocationsViewController::didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    if (m_delegate)
        m_delegate->preferencesViewControllerDidFinishWithPage(this, indexPath.row);
}

void LocationsViewController::commitEditingStyle(
    zx::TableView&, zx::TableViewCellEditingStyle style, const zx::IndexPath& indexPath)
{
    if (style != zx::TableViewCellEditingStyle::Delete)
        return;
    auto cfg = cfgService::sharedCfgService();
    // The badge flag has to be read before the deletion, because afterwards the same index belongs
    // to the next location or to none.
    bool badge = cfg->getBadgeForLocation(indexPath.row);
    cfg->deleteLocation(indexPath.row);
    cfg->savePrefs();
    reloadPrefs(false);
    // The icon's number came from the badge location, so it goes when that location goes, and also
    // when the list becomes empty. Deleting any other row leaves it alone.
    if (badge || cfg->count() == 0)
        zx::Application::shared().setApplicationIconBadgeNumber(0);
}

void LocationsViewController::moveRowAtIndexPath(zx::TableView&, const zx::IndexPath& from, const zx::IndexPath& to)
{
    auto cfg = cfgService::sharedCfgService();
    cfg->reorderLocations(from.row, to.row);
    cfg->savePrefs();
    // Moved cells keep the background they were built with, so rounded corners can end up in the
    // middle of the list. The repair waits 0.2 s, and a further move within that time restarts the
    // wait, so one repair follows the last move.
    if (m_fixCellsTimer)
        m_fixCellsTimer->invalidate();
    m_fixCellsTimer = zx::Timer::scheduled(0.2, false, [this] { fixCells(); });
}

void LocationsViewController::fixCells()
{
    if (!m_tableView)
        return;
    int count = m_tableView->numberOfRowsInSection(0);
    for (auto* cell : m_tableView->visibleCells()) {
        auto indexPath = m_tableView->indexPathForCell(cell);
        auto* row = dynamic_cast<myCell*>(cell);
        if (indexPath && row)
            fixCell(*row, indexPath->row, count);
    }
}

void LocationsViewController::fixCell(myCell& cell, int row, int count)
{
    // Middle rows get a plain white background. With three rows that is row 1; with one or two
    // rows there is no middle row.
    if (row != 0 && row != count - 1) {
        auto plain = zx::View::create();
        plain->setBackgroundColor(zx::Color(1, 1, 1));
        cell.setBackgroundView(plain);
        return;
    }
    // A null result means the row came from the middle and has a plain view, so a rounded one is
    // made. An existing rounded view is changed in place and asked to redraw, since its corners
    // may differ now.
    auto* rounded = dynamic_cast<RoundedBackgroundView*>(cell.backgroundView().get());
    if (!rounded) {
        auto background = RoundedBackgroundView::create();
        background->setFirst(row == 0);
        background->setSingle(row == 0 && count < 2);
        cell.setBackgroundView(background);
        return;
    }
    rounded->setFirst(row == 0);
    rounded->setSingle(row == 0 && count < 2);
    rounded->setNeedsDisplay();
}

// Does two jobs in order: it first stores the names changed in the visible rows, then switches
// edit mode over. That is why done calls it to leave edit mode without losing a typed name.
void LocationsViewController::editLocations()
{
    if (!m_tableView)
        return;
    auto cfg = cfgService::sharedCfgService();
    bool loaded = false;
    bool changed = false;
    for (auto* cell : m_tableView->visibleCells()) {
        auto* row = dynamic_cast<myCell*>(cell);
        auto* field = row ? row->getEditCtrl() : nullptr;
        if (!field || field->text() == row->textLabel()->text())
            continue;
        // The settings are loaded once, ahead of the first rename, and saved once after the last.
        // With no changed name, neither happens in this part.
        if (!loaded)
            cfg->loadPrefs();
        loaded = true;
        row->textLabel()->setText(field->text());
        cfg->renameLocation(row->m_iIndex, field->text());
        changed = true;
    }
    if (changed)
        cfg->savePrefs();
    bool editing = !m_tableView->isEditing();
    // The second argument asks for animation, so entering edit mode is animated and leaving it is
    // immediate.
    m_tableView->setEditing(editing, editing);
    cfg->loadPrefs();
    m_tableView->reloadData();
}

void LocationsViewController::addLocation()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // Without a follow-me location the user gets Add City, which can offer one; otherwise there is
    // nothing to choose and the search opens directly. The search is kept in a member so that the
    // destructor can clear its delegate.
    if (m_showCurrentLocation) {
        auto add = std::make_shared<addLocMasterVC>();
        add->setIsNavigationController(true);
        navigation->pushViewController(add, true);
        return;
    }
    m_searchController = std::make_shared<XPGeoNamesSearchController>();
    m_searchController->setDelegate(this);
    m_searchController->setIsNavigationController(true);
    navigation->pushViewController(m_searchController, true);
}

void LocationsViewController::done()
{
    if (m_tableView && m_tableView->isEditing())
        editLocations();
    if (!m_delegate)
        return;
    // A new location is taken to be the last one, so its page is the count less one: with three
    // locations, page 2 is reported. Pending renames were stored above, before the delegate is
    // told.
    if (m_blLocationWasAdded())
        m_delegate->preferencesViewControllerDidFinishWithPage(this, cfgService::sharedCfgService()->count() - 1);
    else
        m_delegate->preferencesViewControllerDidFinish(this);
}

void LocationsViewController::refreshAll()
{
    if (m_delegate)
        m_delegate->preferencesViewControllerDidFinishWithReload(this);
}

void LocationsViewController::reloadPrefs(bool scrollToLast)
{
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    m_showCurrentLocation = !hasFollowMeLocation();
    if (m_tableView) {
        m_tableView->reloadData();
        int count = cfg->count();
        // The count test keeps an empty list from scrolling to row -1. The added flag also causes
        // the scroll, so it may be lowered only after this line.
        if ((scrollToLast || m_blLocationWasAdded()) && count > 0)
            m_tableView->scrollToRowAtIndexPath({ 0, count - 1 }, zx::TableViewScrollPosition::Middle, true);
    }
    setM_blLocationWasAdded(false);
}

void LocationsViewController::viewWillLayoutSubviews()
{
    commonGeosearchView::viewWillLayoutSubviews();
    if (auto* navigation = navigationController())
        navigation->navigationBar()->setTitleTextColor(zx::Color(1, 1, 1));
    if (m_tableView)
        LocationScreenLayout::placeBelow(
            *m_tableView, LocationScreenLayout::contentTop(*this) + cfgService::scaleX(10));
}

void LocationsViewController::closePopover(bool animated)
{
    if (m_popover) {
        // The delegate is cleared before the dismissal so that popoverControllerDidDismissPopover
        // isn't called back while the popover is being taken down here.
        m_popover->setDelegate(nullptr);
        m_popover->dismissPopoverAnimated(animated);
        m_popover.reset();
    }
    m_currentPopoverCellIndex = -1;
}

void LocationsViewController::accessoryButtonTappedForRow(int row)
{
    if (row < 0 || row >= cfgService::sharedCfgService()->count())
        return;
    // Has to be worked out before closePopover, which resets both the popover and the index it
    // compares.
    bool same = m_popover && m_currentPopoverCellIndex == row;
    closePopover(true);
    if (same)
        return; // a second tap closes
    auto panel = SettingsScreenRegistry::makeLocationPanel(row, this);
    if (!panel)
        return;
    // A row without a cell gives an empty rectangle, so the anchor then has no height and sits at
    // the top of the view.
    auto* cell = m_tableView->cellForRowAtIndexPath(zx::IndexPath { 0, row });
    zx::Rect rowFrame = cell ? cell->convertRectToView(cell->bounds(), view()) : zx::Rect {};
    bool pad = cfgService::isIPad();
    // The anchor's left edge is 452 on an iPad in landscape, 222 on one in portrait and 265 on a
    // phone, before scaling. Its vertical place and height come from the row.
    double x = pad
        ? (zx::Screen::mainScreen().bounds().width() > zx::Screen::mainScreen().bounds().height() ? 452 : 222)
        : 265;
    zx::Rect anchor { cfgService::scaleX(x), rowFrame.minY(), cfgService::scaleX(pad ? 222 : 30), rowFrame.height() };
    m_popover = std::make_shared<KVPopoverController>(panel);
    m_popover->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
    m_popover->setDelegate(this);
    m_popover->presentPopoverFromRect(anchor, view(), KVPopoverArrowDirectionUp | KVPopoverArrowDirectionDown, true);
    m_currentPopoverCellIndex = row;
}

void LocationsViewController::popoverControllerDidDismissPopover(KVPopoverController&)
{
    // The popover has already gone from the screen at this point, so only the list's record of it
    // is cleared; the next tap on the same row then opens a panel again.
    m_popover.reset();
    m_currentPopoverCellIndex = -1;
}

void LocationsViewController::openFromPanel(bool pushOnly)
{
    if (!m_popover)
        return;
    // The panel is closed without animation before the next screen is pushed, so the popover isn't
    // left open over a list that is covered.
    closePopover(false);
    auto* navigation = navigationController();
    if (!navigation)
        return;
    auto screen = pushOnly ? SettingsScreenRegistry::makePushOptions(m_delegate)
                           : SettingsScreenRegistry::makeScreen("pushVC", m_delegate);
    if (screen)
        navigation->pushViewController(std::move(screen), false);
}

// ---- Menu

void LocationsViewController::showMenuPicture(const char* name)
{
    if (m_menu)
        m_menu->setImage(cfgScreen::imageNamedForDevice(std::string(name)));
}

void LocationsViewController::optionsClick()
{
    showMenuPicture("mainmenu1_ios7");
}

void LocationsViewController::aboutClick()
{
    showMenuPicture("mainmenu2_ios7");
}

void LocationsViewController::menuClickOUT()
{
    showMenuPicture("mainmenu_ios7");
}

// The pressed picture stays a moment before the next screen slides in.
void LocationsViewController::openAfterMenu(void (LocationsViewController::*go)())
{
    if (m_menuTimer)
        m_menuTimer->invalidate();
    // The callback holds only a weak pointer: if the list is destroyed within the 0.1 s, the lock
    // fails and nothing opens. The cast is needed because weak_from_this yields the base
    // controller type.
    std::weak_ptr<zx::ViewController> weak = weak_from_this();
    m_menuTimer = zx::Timer::scheduled(0.1, false, [weak, go] {
        if (auto self = std::dynamic_pointer_cast<LocationsViewController>(weak.lock()))
            (self.get()->*go)();
    });
}

void LocationsViewController::optionsClickUP()
{
    openAfterMenu(&LocationsViewController::goOptions);
}

void LocationsViewController::aboutClickUP()
{
    openAfterMenu(&LocationsViewController::goAbout);
}

void LocationsViewController::goOptions()
{
    // The picture is put back before the push, so the list shows an unpressed menu when the user
    // returns. The same holds for goAbout.
    showMenuPicture("mainmenu_ios7");
    if (auto* navigation = navigationController())
        SettingsScreenRegistry::pushScreen("OptionsViewController", m_delegate, navigation);
}

void LocationsViewController::goAbout()
{
    showMenuPicture("mainmenu_ios7");
    if (auto* navigation = navigationController())
        SettingsScreenRegistry::pushScreen("aboutVC", m_delegate, navigation);
}

void LocationsViewController::infoClick()
{
    openFromPanel(false);
}

void LocationsViewController::infoClickMultiple()
{
    openFromPanel(true);
}
