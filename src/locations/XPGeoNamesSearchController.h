#pragma once

#include "locations/XPGeoNamesLookup.h"
#include "locations/XPGeoNamesSearchControllerDelegate.h"
#include "locations/geoSearchBar.h"

#include "platform/location/LocationManager.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zx {
class Timer;
}

// The screen on which the user finds a place, a U.S. ZIP code, a buoy or a
// tide station: a search bar over a table of results. A search starts 1.0 s
// after the last change of the text; results come in pages with a "more" row;
// the bar's location button searches around the device's position; a tapped
// result goes to the delegate, which closes the screen.
class XPGeoNamesSearchController : public zx::ViewController,
                                   public zx::TableViewDataSource,
                                   public zx::TableViewDelegate,
                                   public zx::SearchBarDelegate,
                                   public XPGeoNamesLookupDelegate,
                                   public zx::LocationManagerDelegate {
public:
    static constexpr double kSearchDelay = 1.0;
    static constexpr double kLocationTimeLimit = 10.0;
    static constexpr int kRows = 50;

    XPGeoNamesSearchController();
    ~XPGeoNamesSearchController() override;

    // Not owned.
    XPGeoNamesSearchControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(XPGeoNamesSearchControllerDelegate* delegate) { m_delegate = delegate; }
    bool isNavigationController() const { return m_isNavigationController; }
    void setIsNavigationController(bool pushed) { m_isNavigationController = pushed; }

    geoSearchBar* searchBar() const { return m_searchBar.get(); }
    zx::TableView* tableView() const { return m_tableView.get(); }
    std::vector<GeoNameRecord>& searchResults() { return m_searchResults; }
    XPGeoNamesLookup* geoNamesSearch() const { return m_geoNamesSearch.get(); }
    zx::LocationManager* locationManager() const { return m_locationManager.get(); }
    // The search kind: the delegate's override type when not -1, else places (0).
    int searchKind() const;
    // A search is scheduled and has not started yet.
    bool hasPendingSearch() const;

    void setSearchTitle(const std::string& text);
    void updateTitle();
    void addMoreItem(int page);
    void removeMoreItem();
    void delayedSearch(const std::string& text);
    void updateTimer();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // Search bar
    void searchBarTextDidChange(zx::SearchBar&, const std::string& searchText) override;
    void searchBarCancelButtonClicked(zx::SearchBar&) override;
    void searchBarBookmarkButtonClicked(zx::SearchBar&) override;

    // Lookup
    void geoNamesLookup(XPGeoNamesLookup&, bool networkIsActive) override;
    void geoNamesLookup(XPGeoNamesLookup&, const GeoNamesResult& geoNames, int totalFound, bool isNext, int isAppend,
        bool isGeoRequest) override;
    void geoNamesLookup(XPGeoNamesLookup&, const std::optional<zx::NetError>& error) override;

    // Location
    void locationManagerDidUpdateToLocation(
        zx::LocationManager&, const zx::Location& newLocation, const std::optional<zx::Location>&) override;
    void locationManagerDidFailWithError(zx::LocationManager&, const zx::LocationError& error) override;

    // Table
    int numberOfRowsInSection(zx::TableView&, int section) override;
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    bool canEditRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override { return false; }
    double heightForHeaderInSection(zx::TableView&, int) override { return 0; }
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;

    // The texts of a result row: title and detail.
    static std::string titleOf(const GeoNameRecord& record);
    static std::string detailOf(const GeoNameRecord& record);
    // What a screen reader says of a result: "title, detail".
    static std::string spokenResult(const GeoNameRecord& record);

private:
    void cancelPendingSearch();
    void stopLocationSearch();
    void searchAround(double latitude, double longitude);
    void reloadTable();

    XPGeoNamesSearchControllerDelegate* m_delegate { nullptr };
    bool m_isNavigationController { false };
    std::shared_ptr<geoSearchBar> m_searchBar;
    std::shared_ptr<zx::TableView> m_tableView;
    std::vector<GeoNameRecord> m_searchResults;
    std::unique_ptr<XPGeoNamesLookup> m_geoNamesSearch;
    std::unique_ptr<zx::LocationManager> m_locationManager;
    std::shared_ptr<zx::Timer> m_pTimer;
    std::shared_ptr<zx::Timer> m_searchTimer;
    double m_dLat { std::numeric_limits<double>::infinity() };
    double m_dLon { std::numeric_limits<double>::infinity() };
};
