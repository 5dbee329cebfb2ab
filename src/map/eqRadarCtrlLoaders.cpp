// The loaders that turn each layer's feed into map content on the main
// thread, and the thinning that keeps points from crowding each other at the
// zoom level shown.

#include "map/eqRadarCtrl.h"

#include "map/EarthquakeLocationAnnotation.h"
#include "map/LocationPointAnnotation.h"
#include "map/MKMapViewZoomLevel.h"
#include "map/eqRadarFrame.h"

#include "map/layers/HazardOverlay.h"
#include "map/layers/cRidge.h"
#include "map/layers/sFrameIndex.h"
#include "map/layers/wxLocationAnnotation.h"
#include "map/layers/wxLocationAnnotationView.h"

#include "feeds/EQItem.h"
#include "feeds/RidgeClass.h"
#include "feeds/airMapLocation.h"
#include "feeds/airMapLocations.h"
#include "feeds/cityCode.h"
#include "feeds/cityDay.h"
#include "feeds/feedInfo.h"
#include "feeds/geoAlerts.h"
#include "feeds/weatherMapItem.h"
#include "feeds/weatherMapItems.h"
#include "feeds/weatherRadarItems.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/map/MapView.h"
#include "platform/runtime/Timer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Puts the feeds on the map, layer by layer. A loader stores its feed, clears what the layer
// showed before and adds new points or overlays; the weather, sea, tide and air loaders share
// beginRegionLoad and placeRegionLocation for the first steps, radar and satellite share
// loadImageLayer. Thinning works on the map's own annotations: a candidate is measured in
// kilometres against the points already there, with a limit of kilometres per pixel times a
// spacing for the zoom and detail level. Points added earlier therefore affect later ones, so the
// order of candidates matters.
constexpr double kFixTilesPeriod = 0.3;
// The third run only stops the timer, so the map is refreshed twice, about 0.3 and 0.6 seconds
// after a load.
constexpr int kFixTilesRuns = 3;
constexpr double kPreloadPeriod = 2.0;
// An air station this close to a forecast point is drawn aside.
constexpr double kCloseToForecastKm = 10.0;
// The quake list has no distance limit on the map.
constexpr double kNoDistanceLimit = 15000.0;

double distanceKm(const zx::LocationCoordinate2D& a, const zx::LocationCoordinate2D& b)
{
    return cfgService::gpsDistance(a.latitude, a.longitude, b.latitude, b.longitude);
}

bool isWeatherKind(int kind)
{
    return kind == wxLocationAnnotation::kForecastCity || kind == wxLocationAnnotation::kMapStep
        || kind == wxLocationAnnotation::kForecastStep;
}

std::vector<std::shared_ptr<wxLocationAnnotation>> mapPoints(const zx::MapView& map)
{
    // A snapshot of shared pointers taken at the call. The loaders take a new one for each
    // candidate, so points added a moment ago count as neighbours of the next.
    std::vector<std::shared_ptr<wxLocationAnnotation>> points;
    for (const auto& annotation : map.annotations()) {
        if (auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(annotation))
            points.push_back(point);
    }
    return points;
}

// The detail level of a point kind as a share below 1; 0 means every
// crowded point goes.
double detailShare(int level)
{
    double share = level / 100.0;
    // A share of 1 would make the spacing 0 and end all thinning, so level 100 becomes 0.9 and
    // keeps a tenth of the spacing.
    return share < 1.0 ? share : 0.9;
}

} // namespace

// ---- Spacing --------------------------------------------------------------------------------

double eqRadarCtrl::getWeatherPointSpacing(float zoomLevel, cfgService* cfg)
{
    bool retina = cfgService::isRetinaDisplay();
    bool pad = cfgService::isIPad();
    double factor = 1.0;
    // These tests run in turn and the last that matches wins: at zoom 2 all three match and the
    // factor is that of the third. A retina iPad gets 1.9 at zoom 4, 1.4 at zoom 3 and 2.0 at zoom
    // 2.
    if (zoomLevel <= 4)
        factor = retina ? (pad ? 1.9 : 1.2) : 1.0;
    if (zoomLevel <= 3)
        factor = retina ? (pad ? 1.4 : 1.2) : 1.0;
    if (zoomLevel <= 2)
        factor = retina ? 2.0 : 1.2;
    double spacing = factor * cfgService::scaleMap(retina ? 80 : pad ? 45 : 50);
    // Without settings the level is 50. On a non-retina phone above zoom 4, if scaleMap leaves 50
    // as it is, that gives 50 * 0.5 * 2.4 = 60.
    double share = detailShare(cfg ? cfg->getMapDetailLevel() : 50);
    if (share == 0)
        return std::numeric_limits<double>::infinity();
    return spacing * (1 - share) * 2.4;
}

double eqRadarCtrl::getStationPointSpacing(float zoomLevel, int kind, cfgService* cfg)
{
    bool retina = cfgService::isRetinaDisplay();
    double factor = 1.0;
    // The comparisons are strict, so a zoom of exactly 9 falls in the 0.8 band and 6 in the one
    // after it.
    if (zoomLevel > 9)
        factor = 1.0;
    else if (zoomLevel > 6)
        factor = 0.8;
    else if (zoomLevel > 3)
        factor = retina ? 1.1 : 1.0;
    else if (zoomLevel > 2)
        factor = retina ? (cfgService::isIPad() ? 1.4 : 1.2) : 1.0;
    else
        factor = retina ? 2.0 : 1.2;
    double base = cfgService::scaleMap(retina ? 30 : 20);
    // Kinds 1, 2 and 3 read the wave, tide and air levels; any other kind, or missing settings,
    // keeps 50.
    int level = 50;
    if (cfg) {
        if (kind == 1)
            level = cfg->getWaveDetailLevel();
        else if (kind == 2)
            level = cfg->getTideDetailLevel();
        else if (kind == 3)
            level = cfg->getAirDetailLevel();
    }
    double share = detailShare(level);
    if (share == 0)
        return std::numeric_limits<double>::infinity();
    // For a base of 20, factor 1.0 and level 75 this is 20 * 0.25 * 5.4 = 27, half of what level
    // 50 gives.
    return factor * base * (1 - share) * 5.4;
}

bool eqRadarCtrl::compareItemSourceDescending(
    const std::shared_ptr<weatherMapItem>& a, const std::shared_ptr<weatherMapItem>& b)
{
    return a->m_iSrc() > b->m_iSrc();
}

float eqRadarCtrl::currentZoomForSpacing() const
{
    return Mapzoomlevel();
}

double eqRadarCtrl::kmPerPixel() const
{
    return m_mapView_ ? MKMapViewZoomLevel::getKmPerPixel(*m_mapView_) : 0;
}

// ---- Common steps -------------------------------------------------------------------------------

void eqRadarCtrl::addLocationPoint(const zx::LocationCoordinate2D& position, int mapMode)
{
    if (!m_mapView_ || position.latitude == 0 || position.longitude == 0)
        return;
    // Several loaders call this; the flag keeps them from adding a second ring. A location that
    // follows the device gets none.
    if (cfgService::isFollowByLocation(m_pstrLocation_) || m_blLocationPointAnnotationCreated_)
        return;
    auto ring = std::make_shared<LocationPointAnnotation>(position);
    ring->setM_mapMode(mapMode);
    ring->setTitle(locationName());
    m_mapView_->addAnnotation(ring);
    m_blLocationPointAnnotationCreated_ = true;
}

std::vector<std::shared_ptr<RidgeClass>> eqRadarCtrl::goesClasses() const
{
    // Returns a copy made under the lock, so the caller can walk it while replaceGoesClasses swaps
    // the list; the RidgeClass objects themselves are still shared.
    std::lock_guard lock(m_goesClassLock);
    return m_parrGoesClass;
}

void eqRadarCtrl::replaceGoesClasses(const std::shared_ptr<weatherRadarItems>& items)
{
    // Built before the lock is taken, so readers wait only for the move. Null items give an empty
    // list, which clears the old classes.
    std::vector<std::shared_ptr<RidgeClass>> classes;
    for (int32_t i = 0; items && i < items->getRidgeClassCount(); ++i) {
        if (auto ridgeClass = items->getRidgeClassByIndex(i))
            classes.push_back(ridgeClass);
    }
    std::lock_guard lock(m_goesClassLock);
    m_parrGoesClass = std::move(classes);
}

// ---- Alerts and quakes ----------------------------------------------------------------------------

void eqRadarCtrl::loadAlerts(const std::shared_ptr<geoAlerts>& items)
{
    m_pAlertMapItems_ = items;
    removeAllAnnotations(mapLayerRemoveKind(MapLayer::kAlerts));
    if (!m_mapView_)
        return;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    auto overlay = std::make_shared<HazardOverlay>();
    bool white = m_mapView_->mapType() != zx::MapType::Standard;
    overlay->load(items.get(), static_cast<float>(cfg->getAlertTransparency()), white);
    m_mapView_->addOverlay(overlay, zx::OverlayLevel::AboveLabels);
    addLocationPoint(loadRegionFromLocation(), 0);
}

void eqRadarCtrl::loadQuakes(const std::shared_ptr<feedInfo>& feed)
{
    removeAllAnnotations(mapLayerRemoveKind(MapLayer::kQuakes));
    if (!feed || !feed->m_pCityCode())
        return;
    const auto& forecast = feed->m_pCityCode();
    auto quakes
        = forecast->getDayNumber(cityCode::kEarthquakes) > 0 ? forecast->getDay(0, cityCode::kEarthquakes) : nullptr;
    // No quake day at all empties the stored list. A day without a list falls through, and the
    // quakes stored earlier are shown again.
    if (!quakes) {
        m_parrEQ_.clear();
        return;
    }
    if (auto list = quakes->getEQDay()) {
        m_parrEQ_.clear();
        for (int32_t i = 0; i < list->getEQCount(); ++i) {
            // Copies, so that the filter values written into the items below do not reach the
            // feed's own.
            if (auto item = list->getEQItem(i))
                m_parrEQ_.push_back(item->copy());
        }
    }
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    for (const auto& item : m_parrEQ_) {
        item->setM_dMagFilter(cfg->getMagnitudeMap());
        item->setM_dDstFilter(kNoDistanceLimit);
        if (!item->isOkForFiltering() || !m_mapView_)
            continue;
        auto point = std::make_shared<EarthquakeLocationAnnotation>(
            zx::LocationCoordinate2D { item->m_dLat(), item->m_dLon() });
        point->load(item);
        m_mapView_->addAnnotation(point);
    }
}

// ---- Radar and satellite --------------------------------------------------------------------------

void eqRadarCtrl::loadRadar(const std::shared_ptr<weatherRadarItems>& items)
{
    loadImageLayer(items, false);
}

void eqRadarCtrl::loadGoes(const std::shared_ptr<weatherRadarItems>& items)
{
    loadImageLayer(items, true);
}

void eqRadarCtrl::loadImageLayer(const std::shared_ptr<weatherRadarItems>& items, bool satellite)
{
    (satellite ? m_pGoesItems : m_pRadarItems) = items;
    // Radar and satellite share one class list, so it describes whichever of them loaded last.
    replaceGoesClasses(items);
    zx::LocationCoordinate2D position = loadRegionFromLocation();
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    int bit = satellite ? mapLayerBit(MapLayer::kSatellite) : mapLayerBit(MapLayer::kRadar);
    removeAllAnnotations(cfg->checkAlertAppFeatures(bit)
            ? (satellite ? mapLayerRemoveKind(MapLayer::kSatellite) : mapLayerRemoveKind(MapLayer::kRadar))
            : kRemoveAll);
    if (m_mapView_)
        cRidge::createAnnotations(m_mapView_.get(), items.get());
    addLocationPoint(position, 0);
    if (satellite)
        updateGoesFeatureLabel();
    else
        updateRadarFeatureLabel();
    restartImageTimers();
}

void eqRadarCtrl::restartImageTimers()
{
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_idelayedFixAttempts = 0;
    if (m_pLoadTimer)
        m_pLoadTimer->invalidate();
    // The callbacks hold a weak pointer, as the page owns the timers and a strong one would keep
    // the page alive for as long as they repeat.
    m_pLoadTimer = zx::Timer::scheduled(kFixTilesPeriod, true, [weak](zx::Timer&) {
        if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
            page->delayedFixLoadedTiles();
    });
    if (m_pPreloadTimer)
        m_pPreloadTimer->invalidate();
    m_pPreloadTimer = zx::Timer::scheduled(kPreloadPeriod, true, [weak](zx::Timer&) {
        if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
            page->onPreLoadTimer();
    });
}

void eqRadarCtrl::delayedFixLoadedTiles()
{
    ++m_idelayedFixAttempts;
    if (m_idelayedFixAttempts >= kFixTilesRuns) {
        if (m_pLoadTimer)
            m_pLoadTimer->invalidate();
        m_pLoadTimer.reset();
        return;
    }
    // kOperationPage is one of the operations on which beginRegionLoad clears old points. It also
    // suspends the fading of crowded bubbles, which accepts only a pinch or a tap, until the next
    // such gesture.
    m_eptzLastOperation_ = kOperationPage;
    if (m_mapView_)
        mapViewRegionDidChangeAnimated(*m_mapView_, false);
}

// ---- Region layers ------------------------------------------------------------------------------------

bool eqRadarCtrl::beginRegionLoad(int layerBit, int removeKind)
{
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    bool on = cfg->checkAlertAppFeatures(layerBit);
    int operation = m_eptzLastOperation_;
    // Only after these three operations are the old points taken off. After a pan they stay, and
    // the loaders weed out incoming duplicates by their distance to what is already there.
    if (operation == kOperationPinch || operation == kOperationTap || operation == kOperationPage)
        removeAllAnnotations(on ? removeKind : kRemoveAll);
    return on;
}

void eqRadarCtrl::placeRegionLocation()
{
    zx::LocationCoordinate2D position = loadRegionFromLocation();
    if (m_mapView_ && m_mapView_->annotations().size() < 2)
        addLocationPoint(position, 1);
    const auto& r = m_regionRequest_;
    // A request of all zeros stands for none made yet. Only then is loadRegion tried, and only if
    // it fails does the map zoom to the location.
    bool unset
        = r.center.latitude == 0 && r.center.longitude == 0 && r.span.latitudeDelta == 0 && r.span.longitudeDelta == 0;
    if (unset && !loadRegion())
        zoomToUserLocation(0, position);
}

std::shared_ptr<wxLocationAnnotation> eqRadarCtrl::makePoint(const std::shared_ptr<weatherMapItem>& item) const
{
    auto point = std::make_shared<wxLocationAnnotation>(item->getCoordinates());
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    point->setM_iMapType(m_mapView_ ? static_cast<int32_t>(m_mapView_->mapType()) : 0);
    point->setM_etuTempUnits(cfg->getTempUnits());
    point->load(item, CTessalyLanguage::sharedLanguage().get());
    return point;
}

std::vector<std::string> eqRadarCtrl::savedStationCodes(int locationType) const
{
    std::vector<std::string> codes;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    for (int i = 0; i < cfg->count(); ++i) {
        auto location = cfg->getLocation(i);
        if (location && location->m_eltLocationType() == locationType && location->m_pCode())
            codes.push_back(*location->m_pCode());
    }
    return codes;
}

void eqRadarCtrl::loadWeatherMap(const std::shared_ptr<weatherMapItems>& items)
{
    bool on = beginRegionLoad(mapLayerBit(MapLayer::kWeather), mapLayerRemoveKind(MapLayer::kWeather));
    m_pWeatherMapItems = items;
    placeRegionLocation();
    // The longest series of sub-items among the candidates; it stays 0 with the layer off, and the
    // frame count of the class is set from it.
    int32_t steps = 0;
    if (on && m_mapView_) {
        double limit = kmPerPixel() * getWeatherPointSpacing(Mapzoomlevel(), m_pCfg_.get());
        // Order matters here. The current locations go first, so they are already on the map when
        // the feed's points are measured against them.
        std::vector<std::shared_ptr<weatherMapItem>> candidates;
        for (const auto& [guid, point] : m_parrWxCurrentLocation_)
            candidates.push_back(point);
        for (int32_t i = 0; items && i < items->getCount(); ++i) {
            if (auto item = items->getSortedByIndex(i))
                candidates.push_back(item);
        }
        int frame = sFrameIndex::sharedFrameManager().getIndexForClass(std::string(cRidge::kWeatherMapClass));
        // Points dropped for crowding still return their count, so the number of steps does not
        // shrink because of thinning.
        for (const auto& item : candidates)
            steps = std::max(steps, addWeatherPoint(item, limit, frame));
        // Runs after the loop, since it looks for the cities just added.
        markAirNearForecast();
    }
    updateRadarFeatureLabel();
    cRidge::updateClassCount(std::string(cRidge::kWeatherMapClass), steps);
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    int timeMode = cfg->getWXMapTimeMode();
    if (timeMode == weatherMapItem::kModeDays || timeMode == weatherMapItem::kModeHours) {
        int frame = sFrameIndex::sharedFrameManager().getIndexForClass(std::string(cRidge::kWeatherMapClass));
        if (m_pFrame_)
            m_pFrame_->advance(frame, steps);
        goToFrame(frame, true);
    }
}

// Adds one forecast item unless a point on the map rules it out, and returns its number of
// sub-items. Kinds other than forecast ones and coordinates out of range return 0. Removal waits
// until the end: an existing point may be marked first and a later one may still reject the item,
// and then the marked point has to stay.
int32_t eqRadarCtrl::addWeatherPoint(const std::shared_ptr<weatherMapItem>& item, double limit, int frame)
{
    int kind = item->m_itemType();
    zx::LocationCoordinate2D at = item->getCoordinates();
    if (!isWeatherKind(kind) || std::fabs(at.latitude) > 90 || std::fabs(at.longitude) > 180)
        return 0;
    auto subItems = item->getSubItems();
    int32_t steps = subItems ? subItems->getCount() : 0;
    bool own = item->m_iPop() == kOwnLocationMark;
    bool newFollows = cfgService::isFollowByLocation(item->m_pstrLocationCode());
    std::vector<std::shared_ptr<zx::MapAnnotation>> marked;
    for (const auto& existing : mapPoints(*m_mapView_)) {
        if (!isWeatherKind(existing->m_itemType()))
            continue;
        double d = distanceKm(at, existing->coordinate());
        // A forecast point already stands at this very place, such as the same one kept after a
        // pan.
        if (d == 0)
            return steps;
        bool bothFollow = newFollows && cfgService::isFollowByLocation(existing->m_pstrLocationCode());
        // Two points that follow the device are compared at any distance, as the old one has to
        // go. Otherwise an own point passes over its neighbours, so a near city neither blocks it
        // nor is taken away by it.
        if (!bothFollow && (own || d >= limit))
            continue;
        // The larger m_iPop wins and a tie keeps what is there. With a limit of 60 km and an
        // existing point of 500 at 40 km, an item of 800 replaces it, while one of 500 or 300 is
        // dropped.
        if (existing->m_iPop() < item->m_iPop() || bothFollow)
            marked.push_back(existing);
        else
            return steps;
    }
    auto point = makePoint(item);
    // A negative frame index would turn into a huge number in the cast, so it is raised to 0.
    point->setFrame(static_cast<uint32_t>(std::max(frame, 0)), std::nullopt);
    if (own) {
        // Changed after the load, on the point and on its sub-annotations alike, so that none of
        // them still carries the kind from the feed.
        point->setM_itemType(wxLocationAnnotation::kForecastStep);
        if (const auto& subs = point->m_psubAnnotations()) {
            for (const auto& sub : *subs)
                sub->setM_itemType(wxLocationAnnotation::kForecastStep);
        }
        bool follows = cfgService::isFollowByLocation(point->m_pCodeWSI())
            || cfgService::isFollowByLocation(point->m_pCodeForeca());
        // A missing device position counts as invalid, and a 0 in either coordinate as no fix; the
        // point then keeps the coordinates it has.
        auto device
            = m_mapView_->userLocation() ? m_mapView_->userLocation()->coordinate() : zx::kLocationCoordinate2DInvalid;
        if (follows && device.isValid() && device.latitude != 0 && device.longitude != 0)
            point->setCoordinate(device);
    }
    m_mapView_->addAnnotation(point);
    m_mapView_->removeAnnotations(marked);
    return steps;
}

void eqRadarCtrl::loadSST(const std::shared_ptr<weatherMapItems>& items)
{
    bool on = beginRegionLoad(mapLayerBit(MapLayer::kWater), mapLayerRemoveKind(MapLayer::kWater));
    m_pWeatherSSTItems = items;
    placeRegionLocation();
    if (!on || !m_mapView_ || !items)
        return;
    double limit = kmPerPixel() * getStationPointSpacing(Mapzoomlevel(), 1, m_pCfg_.get());
    // A copy, so sorting it leaves the stored feed in its own order.
    auto candidates = items->m_pItems();
    // Descending order puts source 2 on the map before source 1, and the stable sort keeps the
    // feed's order within a source.
    std::stable_sort(candidates.begin(), candidates.end(), compareItemSourceDescending);
    auto saved = savedStationCodes(1);
    for (const auto& item : candidates) {
        if (item->m_itemType() != weatherMapItem::kStation)
            continue;
        auto station = item->m_sStation();
        bool protectedStation = station && std::find(saved.begin(), saved.end(), *station) != saved.end();
        bool skip = false;
        for (const auto& existing : mapPoints(*m_mapView_)) {
            if (protectedStation)
                break;
            double d = distanceKm(item->getCoordinates(), existing->coordinate());
            // A near point blocks the item, except that an existing point of another source does
            // not block source 2. With a limit of 20 km and a source 1 buoy at 5 km, a source 2
            // item is added and a source 1 item is not. Forecast, tide and air points on the map
            // are measured here too, not just buoys.
            if (d == 0 || (d < limit && !(item->m_iSrc() == 2 && existing->m_iSrc() != 2))) {
                skip = true;
                break;
            }
        }
        if (!skip)
            m_mapView_->addAnnotation(makePoint(item));
    }
}

// Picks by the same test as savedStationCodes, so each station returned here has its code in that
// list.
std::vector<std::shared_ptr<sLocation>> eqRadarCtrl::savedStations(int locationType) const
{
    std::vector<std::shared_ptr<sLocation>> stations;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    for (int i = 0; i < cfg->count(); ++i) {
        auto location = cfg->getLocation(i);
        if (location && location->m_eltLocationType() == locationType && location->m_pCode())
            stations.push_back(location);
    }
    return stations;
}

void eqRadarCtrl::loadTide(const std::shared_ptr<weatherMapItems>& items)
{
    bool on = beginRegionLoad(mapLayerBit(MapLayer::kTides), mapLayerRemoveKind(MapLayer::kTides));
    m_pWeatherTideItems = items;
    placeRegionLocation();
    if (!on || !m_mapView_)
        return;
    auto saved = savedStationCodes(2);
    // Saved stations are built from the settings, so they show even when the feed is missing.
    for (const auto& location : savedStations(2)) {
        auto item = std::make_shared<weatherMapItem>(weatherMapItem::kTideStation);
        item->setM_dLat(location->m_dCustomLat());
        item->setM_dLon(location->m_dCustomLon());
        item->setStation(location->m_pCode());
        item->setFullName(location->m_pName());
        m_mapView_->addAnnotation(makePoint(item));
    }
    if (!items)
        return;
    double limit = kmPerPixel() * getStationPointSpacing(Mapzoomlevel(), 2, m_pCfg_.get());
    for (const auto& item : items->m_pItems()) {
        if (item->m_itemType() != weatherMapItem::kTideStation)
            continue;
        auto station = item->m_sStation();
        bool protectedStation = station && std::find(saved.begin(), saved.end(), *station) != saved.end();
        bool skip = false;
        for (const auto& existing : mapPoints(*m_mapView_)) {
            // Unlike in the sea layer, only other tide stations crowd a tide station; between two
            // near ones in the feed, the first keeps its place.
            if (protectedStation || existing->m_itemType() != wxLocationAnnotation::kTideStation)
                continue;
            if (distanceKm(item->getCoordinates(), existing->coordinate()) < limit) {
                skip = true;
                break;
            }
        }
        if (!skip)
            m_mapView_->addAnnotation(makePoint(item));
    }
}

// The layers load side by side: air stations that came before the forecast
// points are marked close to a city now, as those that come after them are,
// so that their index stands above the city's icon, not on its value.
void eqRadarCtrl::markAirNearForecast()
{
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    if (!cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kWeather)))
        return;
    auto points = mapPoints(*m_mapView_);
    for (const auto& air : points) {
        if (air->m_itemType() != wxLocationAnnotation::kAirStation || air->m_blCloseToOtherAnnotation())
            continue;
        bool nearForecast = std::any_of(points.begin(), points.end(), [&](const auto& city) {
            return city->m_itemType() == wxLocationAnnotation::kForecastCity
                && distanceKm(air->coordinate(), city->coordinate()) < kCloseToForecastKm;
        });
        if (!nearForecast)
            continue;
        // The annotation keeps the mark for a view made later; a view that already exists has a
        // flag of its own and needs its size worked out again.
        air->setM_blCloseToOtherAnnotation(1);
        if (auto view = std::dynamic_pointer_cast<wxLocationAnnotationView>(m_mapView_->viewForAnnotation(air.get()))) {
            view->setM_blCloseToOtherAnnotation(1);
            view->updateSize();
        }
    }
}

std::shared_ptr<wxLocationAnnotation> eqRadarCtrl::makeAirPoint(const airMapLocation& station) const
{
    auto point = std::make_shared<wxLocationAnnotation>(station.m_sLocaiton());
    point->setM_iMapType(m_mapView_ ? static_cast<int32_t>(m_mapView_->mapType()) : 0);
    point->loadAir(&station);
    return point;
}

void eqRadarCtrl::loadAir(const std::shared_ptr<airMapLocations>& items)
{
    bool on = beginRegionLoad(mapLayerBit(MapLayer::kAir), mapLayerRemoveKind(MapLayer::kAir));
    m_pAirMapLocations = items;
    placeRegionLocation();
    if (!on || !m_mapView_)
        return;
    // A saved air-quality station is an air-quality point like the feed's,
    // so it looks like one and opens the air-quality page.
    for (const auto& location : savedStations(3)) {
        airMapLocation station;
        station.setM_sLocaiton({ location->m_dCustomLat(), location->m_dCustomLon() });
        station.setM_strStationCode(location->m_pCode());
        station.setM_strName(location->m_pName());
        auto point = makeAirPoint(station);
        point->setM_sFullName(location->m_pName());
        m_mapView_->addAnnotation(point);
    }
    if (!items)
        return;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    // With the forecast layer off, cities still on the map do not push a station aside.
    bool forecastPointsOn = cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kWeather));
    double limit = kmPerPixel() * getStationPointSpacing(Mapzoomlevel(), 3, m_pCfg_.get());
    for (const auto& station : items->m_pLocations()) {
        if (!station)
            continue;
        std::vector<std::shared_ptr<zx::MapAnnotation>> marked;
        bool skip = false;
        bool nearForecast = false;
        for (const auto& existing : mapPoints(*m_mapView_)) {
            double d = distanceKm(station->m_sLocaiton(), existing->coordinate());
            if (existing->m_itemType() == wxLocationAnnotation::kForecastCity && d < kCloseToForecastKm)
                nearForecast = true;
            if (existing->m_itemType() != wxLocationAnnotation::kAirStation)
                continue;
            // An air station already stands at this position, either a saved one or one left from
            // an earlier load.
            if (d == 0) {
                skip = true;
                break;
            }
            // A station without an index neither gives way to its neighbours nor replaces them.
            if (d >= limit || station->m_iAQI() == wxLocationAnnotation::kUnset)
                continue;
            // The higher index wins and a tie keeps the older point. With a limit of 30 km and a
            // station of 55 at 12 km, a new one of 80 marks it for removal, while one of 55 or 40
            // is skipped.
            if (station->m_iAQI() <= existing->m_iAQI()) {
                skip = true;
                break;
            }
            marked.push_back(existing);
        }
        if (skip)
            continue;
        auto point = makeAirPoint(*station);
        if (forecastPointsOn && nearForecast)
            point->setM_blCloseToOtherAnnotation(1);
        m_mapView_->addAnnotation(point);
        m_mapView_->removeAnnotations(marked);
    }
}
