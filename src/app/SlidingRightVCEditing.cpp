// The side menu's editing of the location list and the settings callbacks.
#include "app/SlidingRightVC.h"

#include "app/SlidingRootVC.h"
#include "app/ZephyrixClockViewController.h"
#include "app/locationCell.h"
#include "app/myNavBar.h"

#include "i18n/CTessalyLanguage.h"
#include "locations/XPGeoNamesSearchController.h"
#include "locations/addLocMasterVC.h"
#include "settings/cfgService.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace {

// Codes of the saved locations that follow the device. addLocation looks up each of them, and one
// found is enough to open the search directly instead of the Add City screen.
constexpr const char* kFollowMeCodes[]
    = { "Current location", "Current location Foreca", "Current location Intellicast" };

}

// ---- Adding

void SlidingRightVC::addLocation()
{
    // Kept until the add or search screen closes: geoNamesSearchController compares it with the
    // count at that time to tell whether anything was added.
    m_countBeforeAdding = m_cfg->count();
    bool followMe = false;
    // An index of 0 or more means the code is in the saved list; once one is found the remaining
    // codes are no longer looked up.
    for (const char* code : kFollowMeCodes)
        followMe = followMe || m_cfg->getLocationIndex(std::string(code)) >= 0;
    if (!followMe) {
        auto add = std::make_shared<addLocMasterVC>();
        add->m_geoNamesLookupDelegate = this;
        auto navigation = std::make_shared<zx::NavigationController>([] { return std::make_shared<myNavBar>(); }, add);
        if (auto* bar = navigation->navigationBar()) {
            bar->setBarTintColor(zx::Color(0.2, 0.2, 0.2, 1.0));
            bar->setTintColor(zx::Color::white());
        }
        presentViewController(navigation, true);
        add->setIsNavigationController(true);
        return;
    }
    // An earlier search screen may outlive this pointer while something else holds it, so it is
    // detached first and can no longer report to the menu.
    if (m_searchController)
        m_searchController->setDelegate(nullptr);
    m_searchController = std::make_shared<XPGeoNamesSearchController>();
    prepareForLocationSearch();
    m_searchController->setDelegate(this);
    presentViewController(m_searchController, true);
}

// Both ways of closing end here. An empty result finishes through done(); a record goes on to the
// base class.
void SlidingRightVC::geoNamesSearchController(
    XPGeoNamesSearchController* screen, const std::optional<GeoNameRecord>& result)
{
    if (!result) {
        // Closed with nothing added: the main screen stays where it was
        // rather than moving to the last location.
        m_cfg->loadPrefs();
        // With 3 locations before and 3 now, the flag makes done() keep the current page; with 4
        // now it stays unset and done() picks page 3, the new last one.
        if (m_cfg->count() == m_countBeforeAdding)
            m_blReturnToCurrentPage = true;
        // No count equals -1, so an old value can't match on a later close.
        m_countBeforeAdding = -1;
        done();
        return;
    }
    commonGeosearchView::geoNamesSearchController(screen, result);
}

// Ends an add or search: closes the presented screen, chooses the page, then updates the table and
// the main screen before the panel slides back.
void SlidingRightVC::done()
{
    if (presentedViewController())
        dismissViewControllerAnimated(true);
    int page;
    if (m_blReturnToCurrentPage) {
        // The flag serves one call only; left set, it would keep the next added location from
        // being shown.
        m_blReturnToCurrentPage = false;
        page = m_cfg->getCityPosition();
    } else {
        page = m_cfg->count() - 1;
    }
    if (m_tableView)
        m_tableView->reloadData();
    tellMainScreenPage(page);
    slideBack();
}

// ---- Edit mode

void SlidingRightVC::deleteLocation()
{
    // Toggles edit mode rather than deleting: names typed into the rows are stored first, then
    // editing is switched on or off. Rows are deleted in commitEditingStyle.
    if (!m_tableView)
        return;
    bool changed = false;
    int rows = m_tableView->numberOfRowsInSection(kSectionLocations);
    for (int row = 0; row < rows; ++row) {
        auto* cell = dynamic_cast<locationCell*>(m_tableView->cellForRowAtIndexPath({ kSectionLocations, row }));
        auto* field = cell ? cell->getEditCtrl() : nullptr;
        // Rows without a location cell or an edit field are skipped, as are names left unchanged,
        // so a toggle with no edits saves nothing.
        if (!field || field->text() == cell->textLabel()->text())
            continue;
        // Loaded only before the first rename; loading again for later rows could drop renames not
        // saved yet.
        if (!changed)
            m_cfg->loadPrefs();
        changed = true;
        cell->textLabel()->setText(field->text());
        m_cfg->renameLocation(row, field->text());
    }
    if (changed)
        m_cfg->savePrefsEx(true);
    // The same value serves as state and animation flag: entering edit mode is animated, leaving
    // it is not.
    bool editing = !m_tableView->isEditing();
    m_tableView->setEditing(editing, editing);
    m_cfg->loadPrefs();
    m_tableView->reloadData();
}

void SlidingRightVC::ecsWillDisappear()
{
    // deleteLocation toggles, so without the isEditing check a closing panel would enter edit mode
    // instead of leaving it.
    if (m_tableView && m_tableView->isEditing())
        deleteLocation();
}

std::string SlidingRightVC::titleForDeleteConfirmationButtonForRowAtIndexPath(zx::TableView&, const zx::IndexPath&)
{
    return CTessalyLanguage::sharedLanguage()->translateFrom("Delete");
}

bool SlidingRightVC::canEditRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    return indexPath.section == kSectionLocations;
}

zx::TableViewCellEditingStyle SlidingRightVC::editingStyleForRowAtIndexPath(
    zx::TableView&, const zx::IndexPath& indexPath)
{
    return indexPath.section == kSectionLocations ? zx::TableViewCellEditingStyle::Delete
                                                  : zx::TableViewCellEditingStyle::None;
}

bool SlidingRightVC::canMoveRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    return indexPath.section == kSectionLocations;
}

zx::IndexPath SlidingRightVC::targetIndexPathForMoveFromRowAtIndexPath(
    zx::TableView&, const zx::IndexPath&, const zx::IndexPath& proposed)
{
    // A location row stays in the locations section: past its end it lands last.
    if (proposed.section == kSectionLocations)
        return proposed;
    // With 4 locations, a drop on the menu section lands on row 3; the max keeps the row at 0 for
    // an empty list.
    int last = std::max(0, m_cfg->count() - 1);
    return { kSectionLocations, proposed.section < kSectionLocations ? 0 : last };
}

std::optional<std::string> SlidingRightVC::currentGUID() const
{
    auto location = m_cfg->getLocation(m_cfg->getCityPosition());
    return location ? location->m_pGUID() : std::nullopt;
}

void SlidingRightVC::commitEditingStyle(
    zx::TableView& table, zx::TableViewCellEditingStyle style, const zx::IndexPath& indexPath)
{
    if (style != zx::TableViewCellEditingStyle::Delete || indexPath.section != kSectionLocations)
        return;
    int row = indexPath.row;
    if (row < 0 || row >= m_cfg->count())
        return;
    // Badge and position are read before the deletion, because the indices after the removed row
    // shift.
    bool badge = m_cfg->getBadgeForLocation(row);
    int position = m_cfg->getCityPosition();
    m_cfg->deleteLocation(row);
    m_cfg->savePrefs();
    // The icon badge is cleared when its location is removed or no location is left.
    if (badge || m_cfg->count() == 0)
        zx::Application::shared().setApplicationIconBadgeNumber(0);
    // The list shrinks before the table is told, since a table view checks its row count against
    // the data source when rows go.
    table.deleteRowsAtIndexPaths({ indexPath }, zx::TableViewRowAnimation::Fade);
    if (row == position) {
        // The shown location went: the main screen shows the one before it.
        tellMainScreenPage(position - 1);
        return;
    }
    // Another row went: the shown location keeps its place on screen, one
    // index earlier when the removed row was above it.
    tellMainScreenPage(row < position ? position - 1 : position);
}

void SlidingRightVC::moveRowAtIndexPath(zx::TableView&, const zx::IndexPath& from, const zx::IndexPath& to)
{
    if (from.section != kSectionLocations || to.section != kSectionLocations || from.row == to.row)
        return;
    // The shown location is remembered by GUID because its index can change in the reorder.
    auto shown = currentGUID();
    m_cfg->reorderLocations(from.row, to.row);
    m_cfg->savePrefs();
    if (!shown)
        return;
    // The shown location stays on screen wherever it moved.
    for (int index = 0; index < m_cfg->count(); ++index) {
        auto location = m_cfg->getLocation(index);
        if (!location || location->m_pGUID() != shown)
            continue;
        // Moving row 3 to 0 puts a location shown at 1 at index 2; the main screen is told only if
        // the stored position isn't already 2.
        if (index != m_cfg->getCityPosition())
            tellMainScreenPage(index);
        return;
    }
}

// ---- Pull to refresh

void SlidingRightVC::refreshAll()
{
    // A new pull replaces a waiting one, so pulls less than kRefreshDelay apart cause a single
    // reload.
    if (m_refreshTimer)
        m_refreshTimer->invalidate();
    // The timer may fire after the menu is destroyed; the weak handle is empty by then and the
    // callback does nothing.
    auto alive = m_weakFactory.weak();
    m_refreshTimer = zx::Timer::scheduled(kRefreshDelay, false, [this, alive] {
        if (alive)
            refreshAllInternal();
    });
}

void SlidingRightVC::refreshAllInternal()
{
    m_refreshTimer.reset();
    if (auto* main = mainScreen()) {
        main->performForcedReload();
        slideBack();
    }
    // Ended even without a main screen, or the refresh control would keep spinning.
    if (m_refresh)
        m_refresh->endRefreshing();
}

// ---- Settings callbacks

void SlidingRightVC::preferencesViewControllerDidFinish(zx::ViewController*)
{
    // The main screen gets nullptr here and in the restart callback, while the other three pass
    // the settings screen on.
    if (auto* main = mainScreen())
        main->preferencesViewControllerDidFinish(nullptr);
    slideBack();
}

void SlidingRightVC::preferencesViewControllerDidFinishWithRestart(zx::ViewController*)
{
    if (auto* main = mainScreen())
        main->preferencesViewControllerDidFinishWithRestart(nullptr);
    slideBack();
}

void SlidingRightVC::preferencesViewControllerDidFinishEx(zx::ViewController* screen, bool update, int goPage)
{
    if (auto* main = mainScreen())
        main->preferencesViewControllerDidFinishEx(screen, update, goPage);
    // The panel slides back even when there is no main screen to forward to.
    slideBack();
}

void SlidingRightVC::preferencesViewControllerDidFinishWithPage(zx::ViewController* screen, int goPage)
{
    if (auto* main = mainScreen())
        main->preferencesViewControllerDidFinishWithPage(screen, goPage);
    slideBack();
}

void SlidingRightVC::preferencesViewControllerDidFinishWithReload(zx::ViewController* screen)
{
    if (auto* main = mainScreen())
        main->preferencesViewControllerDidFinishWithReload(screen);
    slideBack();
}
