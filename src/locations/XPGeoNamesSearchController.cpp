/*
 * Runs the place search screen: it turns typed text or the current position into a request of the
 * lookup and shows the records as table rows. Typed text waits in m_searchTimer before it is sent;
 * a position comes from the location manager, with m_pTimer limiting the wait for a good one. Both
 * paths end in the same lookup, which handles one request at a time, so each cancels the earlier
 * request before it starts its own. Answers fill m_searchResults, which the rows index directly,
 * and a picked record or a cancel goes to the screen's delegate. viewDidLoad creates the lookup,
 * so the methods that may run without it check for null.
 */
#include "locations/XPGeoNamesSearchController.h"

#include "locations/LocationScreenLayout.h"

#include "settings-kit/settingsUICommon.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/views/AccessibilityNotice.h"

#include <cmath>
#include <cstdlib>

using namespace settings_ui;

namespace {

// The order of the keys is their precedence. A key that is present with an empty value still wins:
// with "N" empty and "name" set to "Bern", the result is the empty text.
std::optional<std::string> first(const GeoNameRecord& record, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        auto it = record.find(key);
        if (it != record.end())
            return it->second;
    }
    return std::nullopt;
}

} // namespace

// The outlets are filled from the layout. If it leaves one unset, viewDidLoad builds that view in
// code.
XPGeoNamesSearchController::XPGeoNamesSearchController()
{
    geoSearchBar::registerLayoutClass();
    setNibName("XPGeoNamesSearchController");
    layoutConnections().outlet("searchBar", &m_searchBar);
    layoutConnections().outlet("tableView", &m_tableView);
}

// The lookup, the views and the location manager hold plain pointers to this object, and both
// timers capture it, so all of them are detached or stopped here. The lookup loses its delegate
// before it is destroyed, because ending a running request would otherwise report to a controller
// that is itself being destroyed.
XPGeoNamesSearchController::~XPGeoNamesSearchController()
{
    stopLocationSearch();
    cancelPendingSearch();
    if (m_geoNamesSearch)
        m_geoNamesSearch->setDelegate(nullptr);
    m_geoNamesSearch.reset();
    if (m_pTimer)
        m_pTimer->invalidate();
    if (m_searchBar)
        m_searchBar->setDelegate(nullptr);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

// The delegate's override wins unless it is -1, which stands for "no override" and leaves the
// choice to the settings. Kind 1 is the buoy search and kind 2 the tide search; updateTitle treats
// other values as a place search.
int XPGeoNamesSearchController::searchKind() const
{
    int type = m_delegate ? m_delegate->m_eltOverrideLocationType() : -1;
    if (type != -1)
        return type;
    return cfgService::sharedCfgService()->getSearchLocationType();
}

// Covers only the delay before sending. Once delayedSearch has run this is false, even while the
// request is still on its way.
bool XPGeoNamesSearchController::hasPendingSearch() const
{
    return m_searchTimer && m_searchTimer->isValid();
}

void XPGeoNamesSearchController::viewDidLoad()
{
    zx::ViewController::viewDidLoad();
    // Infinity marks "no position yet"; updateTimer tests for it with isfinite before it searches.
    m_dLat = m_dLon = std::numeric_limits<double>::infinity();
    if (!m_searchBar) {
        m_searchBar = std::make_shared<geoSearchBar>(zx::Rect { 0, 0, view()->bounds().width(), 88 });
        view()->addSubview(m_searchBar);
    }
    if (!m_tableView) {
        zx::Rect bounds = view()->bounds();
        // The table takes what the bar leaves: with the 88 high bar at the top of a view 480 high,
        // it starts at 88 and is 392 high.
        double top = m_searchBar->frame().maxY();
        m_tableView = zx::TableView::create({ 0, top, bounds.width(), bounds.height() - top });
        view()->addSubview(m_tableView);
    }
    std::string userID = m_delegate ? m_delegate->geoNamesUserIDForSearchController(*this) : cfgService::getAppID();
    m_geoNamesSearch = std::make_unique<XPGeoNamesLookup>(userID);
    // The kind is fixed here for the lookup's whole life on this screen; a later change of the
    // delegate's override reaches searchKind but not the lookup.
    m_geoNamesSearch->setM_eltOverrideLocationType(m_delegate ? m_delegate->m_eltOverrideLocationType() : -1);
    m_geoNamesSearch->setDelegate(this);

    m_searchBar->setDelegate(this);
    m_searchBar->setPlaceholder(translated("Search"));
    // Drawn as pictures, the bar's buttons are named for a screen reader.
    m_searchBar->customCancelButton()->setAccessibilityLabel(translated("Cancel"));
    m_searchBar->bookmarkButton()->setAccessibilityLabel(translated("Current location"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    setTitle(m_geoNamesSearch->m_eltOverrideLocationType() == -1 ? translated("Add City") : std::string());
    updateTitle();
    if (!m_isNavigationController && !cfgService::sharedCfgService()->prefersStatusBarHidden())
        view()->setBackgroundColor(zx::Color(0, 0, 0));
}

void XPGeoNamesSearchController::viewWillAppear(bool animated)
{
    zx::ViewController::viewWillAppear(animated);
    if (m_searchBar)
        m_searchBar->becomeFirstResponder();
}

// Only the bar's vertical place changes; its width and height stay. With a content top of 64 and a
// bar 88 high, the table is placed from 152 down.
void XPGeoNamesSearchController::viewWillLayoutSubviews()
{
    zx::ViewController::viewWillLayoutSubviews();
    if (!m_searchBar || !m_tableView)
        return;
    double top = LocationScreenLayout::contentTop(*this);
    zx::Rect bar = m_searchBar->frame();
    m_searchBar->setFrame({ bar.minX(), top, bar.width(), bar.height() });
    LocationScreenLayout::placeBelow(*m_tableView, top + bar.height());
}

void XPGeoNamesSearchController::setSearchTitle(const std::string& text)
{
    if (m_searchBar)
        m_searchBar->setPrompt(text);
}

// Sets the prompt back to the instruction for the current kind, which also takes away
// "Searching..." once records have arrived. The position button is hidden for kind 1, because the
// lookup sends nothing for a buoy search around a position.
void XPGeoNamesSearchController::updateTitle()
{
    int kind = searchKind();
    if (kind == 2)
        setSearchTitle(translated("Tide station:"));
    else if (kind == 1)
        setSearchTitle(translated("Type station name or buoy code:"));
    else
        setSearchTitle(translated("Type the Place name or U.S. ZIP code:"));
    if (m_searchBar)
        m_searchBar->setShowsBookmarkButton(kind != 1);
}

// The row for more results is an ordinary record in the same list, marked by its "isNext" key. The
// key holds the page just received, not the one to ask for: after the first page it is "0", and
// didSelectRowAtIndexPath adds 1.
void XPGeoNamesSearchController::addMoreItem(int page)
{
    m_searchResults.push_back({ { "N", translated("Load 25 more...") }, { "isNext", std::to_string(page) } });
}

// Must run before a further page is appended, or the old row would stay in the middle of the list.
void XPGeoNamesSearchController::removeMoreItem()
{
    std::erase_if(m_searchResults, [](const GeoNameRecord& record) { return record.count("isNext") != 0; });
}

void XPGeoNamesSearchController::reloadTable()
{
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    // A screen reader hears that the list under the field is new, and its first place.
    zx::AccessibilityNotice::post(zx::AccessibilityNotice::Kind::LayoutChanged,
        m_searchResults.empty() ? std::string() : spokenResult(m_searchResults.front()));
}

// Gives "Bern, Switzerland" for a place, and the title alone for a record without a country, such
// as the row for more results.
std::string XPGeoNamesSearchController::spokenResult(const GeoNameRecord& record)
{
    std::string title = titleOf(record);
    std::string detail = detailOf(record);
    return detail.empty() ? title : zx::format("%@, %@", title, detail);
}

// Called before a new delay starts, so at most one search text is waiting. Invalidating matters as
// well as the reset: it keeps the timer from firing into this object.
void XPGeoNamesSearchController::cancelPendingSearch()
{
    if (m_searchTimer)
        m_searchTimer->invalidate();
    m_searchTimer.reset();
}

void XPGeoNamesSearchController::stopLocationSearch()
{
    if (!m_locationManager)
        return;
    m_locationManager->stopUpdatingLocation();
    m_locationManager->setDelegate(nullptr);
    m_locationManager.reset();
}

// Each change of the text starts the delay anew, so only a text left unchanged for kSearchDelay is
// sent. The timer keeps its own copy of the text. An empty text sends nothing; it also cancels the
// running request, so that a late answer does not fill the emptied list.
void XPGeoNamesSearchController::searchBarTextDidChange(zx::SearchBar&, const std::string& searchText)
{
    setSearchTitle(translated("Searching..."));
    m_searchResults.clear();
    if (searchText.empty()) {
        updateTitle();
        cancelPendingSearch();
        if (m_geoNamesSearch)
            m_geoNamesSearch->cancel();
        m_searchResults.clear();
        reloadTable();
        return;
    }
    cancelPendingSearch();
    m_searchTimer = zx::Timer::scheduled(kSearchDelay, false, [this, searchText] { delayedSearch(searchText); });
}

// Cancelling first means an answer to the earlier text can no longer arrive. Asking for page 0
// makes the lookup remember the text, which the row for more results later reads back through
// strLastQuery.
void XPGeoNamesSearchController::delayedSearch(const std::string& text)
{
    m_searchTimer.reset();
    if (!m_geoNamesSearch)
        return;
    m_geoNamesSearch->cancel();
    // No keyboard tells its input language here: the lookup takes the
    // program's preferred one.
    m_geoNamesSearch->search(text, kRows, 0, std::nullopt);
}

void XPGeoNamesSearchController::geoNamesLookup(XPGeoNamesLookup&, bool networkIsActive)
{ }

void XPGeoNamesSearchController::geoNamesLookup(
    XPGeoNamesLookup&, const GeoNamesResult& geoNames, int, bool isNext, int isAppend, bool isGeoRequest)
{
    // Nearest-place answers are let through with an empty field, since a search around the
    // position needs no typed text.
    if (m_searchBar && m_searchBar->text().empty() && !isGeoRequest) {
        // The answer of a search the user has cleared.
        setSearchTitle(translated("No results found."));
        return;
    }
    if (!geoNames.empty()) {
        updateTitle();
        // A first page replaces the list and a later one extends it. With 25 records a page, page
        // 0 gives 25 rows plus the row for more; page 1 removes that row, brings the list to 50
        // and, if a further page is announced, adds a new one marked "1".
        if (isAppend != 0) {
            removeMoreItem();
            m_searchResults.insert(m_searchResults.end(), geoNames.records.begin(), geoNames.records.end());
        } else {
            m_searchResults = geoNames.records;
        }
        if (isNext)
            addMoreItem(isAppend);
    } else {
        setSearchTitle(translated("No results found."));
        m_searchResults.clear();
    }
    reloadTable();
}

// The error may be absent, which the lookup uses for a reply that was no document. Both cases look
// the same to the user, and records of earlier pages are dropped too.
void XPGeoNamesSearchController::geoNamesLookup(XPGeoNamesLookup&, const std::optional<zx::NetError>&)
{
    m_searchResults.clear();
    reloadTable();
    setSearchTitle(translated("An error occurred."));
}

int XPGeoNamesSearchController::numberOfRowsInSection(zx::TableView&, int)
{
    return static_cast<int>(m_searchResults.size());
}

// Place records are named by "N" or "name"; station records without either fall back to "FullName"
// in processed form. The title is empty if that gives nothing.
std::string XPGeoNamesSearchController::titleOf(const GeoNameRecord& record)
{
    if (auto name = first(record, { "N", "name" }))
        return *name;
    auto full = first(record, { "FullName" });
    return cfgService::processBuoyFullName(full).value_or("");
}

// The state is put before the country only when both have text: "WA" and "United States" give "WA,
// United States". A state without a country is not shown.
std::string XPGeoNamesSearchController::detailOf(const GeoNameRecord& record)
{
    std::string detail = first(record, { "C", "country", "cnt" }).value_or("");
    auto state = first(record, { "S", "state" });
    if (!detail.empty() && state && !state->empty())
        detail = *state + ", " + detail;
    return detail;
}

std::shared_ptr<zx::TableViewCell> XPGeoNamesSearchController::cellForRowAtIndexPath(
    zx::TableView& table, const zx::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = zx::TableViewCell::create(zx::TableViewCellStyle::Subtitle, "Cell");
    // The table can ask for a row that no longer exists, because searchBarTextDidChange empties
    // the records without reloading. All three texts are set here as well, since a reused cell
    // still carries those of its former row.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(m_searchResults.size())) {
        cell->textLabel()->setText("");
        cell->detailTextLabel()->setText("");
        cell->setAccessibilityLabel("");
        return cell;
    }
    const GeoNameRecord& record = m_searchResults[static_cast<std::size_t>(indexPath.row)];
    std::string title = titleOf(record);
    std::string detail = detailOf(record);
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText(detail);
    cell->setAccessibilityLabel(spokenResult(record));
    return cell;
}

void XPGeoNamesSearchController::didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    cancelPendingSearch();
    if (m_geoNamesSearch)
        m_geoNamesSearch->cancel();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(m_searchResults.size()))
        return;
    // After a pick the lookup has nothing more to tell this screen. The row for more results is
    // the exception and connects the delegate again below.
    if (m_geoNamesSearch)
        m_geoNamesSearch->setDelegate(nullptr);
    // A copy, so the record stays valid while the delegate handles it, whatever happens to the
    // list meanwhile.
    GeoNameRecord record = m_searchResults[static_cast<std::size_t>(indexPath.row)];
    if (auto next = record.find("isNext"); next != record.end()) {
        // "0" leads to page 1 and "2" to page 3; an empty mark also gives page 1. Pages 1 and 2
        // ask for kRows rows, page 3 and later ones for 150.
        int page = next->second.empty() ? 1 : std::atoi(next->second.c_str()) + 1;
        m_geoNamesSearch->setDelegate(this);
        m_geoNamesSearch->search(
            m_geoNamesSearch->strLastQuery().value_or(""), page < 3 ? kRows : 150, page, std::nullopt);
        return;
    }
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
    if (m_delegate)
        m_delegate->geoNamesSearchController(this, record);
}

void XPGeoNamesSearchController::searchBarCancelButtonClicked(zx::SearchBar&)
{
    stopLocationSearch();
    cancelPendingSearch();
    if (m_geoNamesSearch) {
        m_geoNamesSearch->cancel();
        m_geoNamesSearch->setDelegate(nullptr);
    }
    // No record means the user left without choosing. No member is used after this call.
    if (m_delegate)
        m_delegate->geoNamesSearchController(this, std::nullopt);
}

// An earlier location search is dropped before a new one starts, so there is at most one manager.
// Its delegate is set before updates start, so that the first position is not missed. The timer
// then bounds the wait: when it fires, updateTimer makes do with the last coarse position.
void XPGeoNamesSearchController::searchBarBookmarkButtonClicked(zx::SearchBar&)
{
    setSearchTitle(translated("Searching..."));
    m_searchResults.clear();
    cancelPendingSearch();
    stopLocationSearch();
    m_locationManager = std::make_unique<zx::LocationManager>();
    m_locationManager->setDelegate(this);
    m_locationManager->setDesiredAccuracy(zx::kLocationAccuracyBest);
    m_locationManager->requestAlwaysAuthorization();
    m_locationManager->startUpdatingLocation();
    if (m_pTimer)
        m_pTimer->invalidate();
    m_pTimer = zx::Timer::scheduled(kLocationTimeLimit, false, [this] { updateTimer(); });
}

// The manager is stopped but kept, because this can run inside its own callback, where destroying
// it would remove the object that is making the call.
void XPGeoNamesSearchController::searchAround(double latitude, double longitude)
{
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
    if (!m_geoNamesSearch)
        return;
    m_geoNamesSearch->cancel();
    m_geoNamesSearch->findNearbyForLatitude(latitude, longitude, kRows, 20.0, std::nullopt);
}

void XPGeoNamesSearchController::locationManagerDidUpdateToLocation(
    zx::LocationManager&, const zx::Location& fix, const std::optional<zx::Location>&)
{
    // The age is cut to whole seconds, so 4.9 counts as 4 and passes while 5.0 is refused. The
    // absolute value also refuses positions dated five seconds or more ahead of the clock.
    double age = std::fabs(std::trunc(fix.timestamp() - zx::Clock::timeNow()));
    if (age >= 5)
        return;
    double accuracy = fix.horizontalAccuracy();
    // A position accurate to 1000 or better is searched at once, and the time limit is ended so
    // that it cannot start a second search that would cancel this one. A coarser one, say 1500, is
    // only remembered for updateTimer, and a later one replaces it.
    if (accuracy >= 0 && accuracy <= 1000) {
        if (m_pTimer)
            m_pTimer->invalidate();
        m_pTimer.reset();
        searchAround(fix.coordinate().latitude, fix.coordinate().longitude);
        return;
    }
    m_dLat = fix.coordinate().latitude;
    m_dLon = fix.coordinate().longitude;
}

void XPGeoNamesSearchController::updateTimer()
{
    if (m_pTimer)
        m_pTimer->invalidate();
    m_pTimer.reset();
    // With no position remembered nothing is sent, but the manager keeps running, so an accurate
    // position that arrives after the limit still starts a search.
    if (!std::isfinite(m_dLat) || !std::isfinite(m_dLon))
        return;
    searchAround(m_dLat, m_dLon);
}

void XPGeoNamesSearchController::locationManagerDidFailWithError(zx::LocationManager&, const zx::LocationError& error)
{
    setSearchTitle(translated("An error occurred."));
    if (m_pTimer)
        m_pTimer->invalidate();
    m_pTimer.reset();
    // An unknown location is treated as passing: updates go on, and a later accurate position can
    // still be searched. Other errors stop the manager and are shown in an alert.
    if (error.code == zx::LocationErrorCode::LocationUnknown)
        return;
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
    zx::AlertView::create("Error getting location", error.description, nullptr, "OK")->show();
}
