// The page as its map's delegate: the region it remembers per location, the
// moves it makes, the views of its overlays and points, removal by kind, and
// which animated layer and frame the user looks at.

#include "map/eqRadarCtrl.h"

#include "map/AllEarthquakeLocationAnnotationView.h"
#include "map/EarthquakeLocationAnnotation.h"
#include "map/LocationPointAnnotation.h"
#include "map/LocationPointAnnotationView.h"
#include "map/MKMapViewZoomLevel.h"
#include "map/MyMKPinAnnotationView.h"
#include "map/eqRadarFrame.h"

#include "map/layers/GeometryAnnotation.h"
#include "map/layers/HazardMapView.h"
#include "map/layers/HazardOverlay.h"
#include "map/layers/LinePolygonAnnotationView.h"
#include "map/layers/cRidge.h"
#include "map/layers/sFrameIndex.h"
#include "map/layers/wxLocationAnnotation.h"
#include "map/layers/wxLocationAnnotationView.h"

#include "feeds/RidgeClass.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/settingModes.h"

#include "platform/base/Format.h"
#include "platform/map/MapView.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/views/PinchGestureRecognizer.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// In degrees; loadRegion compares each of the four region values with it.
constexpr double kRegionRestoreTolerance = 0.1;
constexpr double kFadeInDuration = 0.2;
// Seconds between the first fix and moving the follow-me points.
constexpr double kSyncDelay = 0.5;

// An exact comparison, as 0, 0 serves here as the value for no position.
bool isZero(const zx::LocationCoordinate2D& coordinate)
{
    return coordinate.latitude == 0 && coordinate.longitude == 0;
}

// Tells whether an annotation belongs to one of the layers in the bit mask. The location ring goes
// with radar and with satellite, so either bit is enough to match it.
bool annotationOfKinds(const zx::MapAnnotation& annotation, int kinds)
{
    if (dynamic_cast<const LocationPointAnnotation*>(&annotation))
        return kinds & (mapLayerRemoveKind(MapLayer::kRadar) | mapLayerRemoveKind(MapLayer::kSatellite));
    if (dynamic_cast<const EarthquakeLocationAnnotation*>(&annotation))
        return kinds & mapLayerRemoveKind(MapLayer::kQuakes);
    auto* point = dynamic_cast<const wxLocationAnnotation*>(&annotation);
    if (!point)
        return false;
    switch (point->m_itemType()) {
    case wxLocationAnnotation::kForecastCity:
    case wxLocationAnnotation::kMapStep:
    case wxLocationAnnotation::kForecastStep:
        return kinds & mapLayerRemoveKind(MapLayer::kWeather);
    case wxLocationAnnotation::kWaterPoint:
        return kinds & mapLayerRemoveKind(MapLayer::kWater);
    case wxLocationAnnotation::kTideStation:
        return kinds & mapLayerRemoveKind(MapLayer::kTides);
    case wxLocationAnnotation::kAirStation:
        return kinds & mapLayerRemoveKind(MapLayer::kAir);
    // A point type without a layer bit here matches no mask, so removeAllAnnotations leaves it on
    // the map.
    default:
        return false;
    }
}

bool overlayOfKinds(const zx::MapOverlay& overlay, int kinds)
{
    if (dynamic_cast<const HazardOverlay*>(&overlay))
        return kinds & mapLayerRemoveKind(MapLayer::kAlerts);
    auto* image = dynamic_cast<const GeometryAnnotation*>(&overlay);
    if (!image)
        return false;
    // Item type 2 belongs to satellite; every other image type is counted as radar.
    return kinds
        & (image->itemType() == 2 ? mapLayerRemoveKind(MapLayer::kSatellite) : mapLayerRemoveKind(MapLayer::kRadar));
}

} // namespace

float eqRadarCtrl::Mapzoomlevel() const
{
    return m_mapView_ ? static_cast<float>(MKMapViewZoomLevel::getZoomLevel(*m_mapView_)) : 0;
}

// Puts back the region stored for the location. True means the map now shows it or already did;
// false means there is no usable text, and the callers then choose another place or keep the map
// as it is.
bool eqRadarCtrl::loadRegion()
{
    if (!m_pCfg_ || !m_mapView_)
        return false;
    int index = m_pCfg_->getLocationIndex(m_pstrLocationGUID_);
    if (index < 0)
        return false;
    Text text = m_pCfg_->getRadarRegionForLocation(index);
    if (!text)
        return false;
    double lat = 0, lon = 0, latSpan = 0, lonSpan = 0;
    // The order is centre latitude, centre longitude, latitude span, longitude span, just as
    // saveRegion writes it. Fewer than four numbers make the whole text unusable.
    if (std::sscanf(text->c_str(), " %lf %lf %lf %lf", &lat, &lon, &latSpan, &lonSpan) != 4)
        return false;
    // Values on the limit are accepted, so a latitude of 90 passes and 90.5 is refused.
    if (std::fabs(lat) > 90 || std::fabs(lon) > 180 || std::fabs(latSpan) > 180 || std::fabs(lonSpan) > 360)
        return false;
    // The map may change a region to fit its view. The comparison below uses the fitted one, as
    // the raw stored spans might not match what the map shows even right after a restore.
    zx::CoordinateRegion fitted = m_mapView_->regionThatFits({ { lat, lon }, { latSpan, lonSpan } });
    zx::CoordinateRegion current = m_mapView_->region();
    // With a tolerance of 0.1, a centre at 40.05 counts as the stored 40.00 and the map stays
    // still, while 40.20 makes it move.
    auto near = [](double a, double b) { return std::fabs(a - b) <= kRegionRestoreTolerance; };
    if (near(current.center.latitude, fitted.center.latitude) && near(current.center.longitude, fitted.center.longitude)
        && near(current.span.latitudeDelta, fitted.span.latitudeDelta)
        && near(current.span.longitudeDelta, fitted.span.longitudeDelta))
        return true;
    // With the flag cleared, a forecast that comes later does not pull the map away from the
    // restored region, unless the centre is 0, 0.
    setFirstStartZoom(false);
    m_blWeatherMapVisited = true;
    m_regionRequest_ = fitted;
    m_mapView_->setRegion(fitted, false);
    // Read after setRegion, so that it holds the zoom of the new region and not of the one before.
    m_zoomLevelRequest_ = Mapzoomlevel();
    return true;
}

// Stores the region on show under the location's index. A location that is not in the settings has
// a negative index and nothing is written.
void eqRadarCtrl::saveRegion()
{
    if (!m_pCfg_ || !m_mapView_)
        return;
    int index = m_pCfg_->getLocationIndex(m_pstrLocationGUID_);
    if (index < 0)
        return;
    zx::CoordinateRegion region = m_mapView_->region();
    // %f writes six decimals, for example "39.000000 -100.000000 20.000000 30.000000", which
    // loadRegion reads back with the spaces as separators.
    m_pCfg_->setRadarRegionForLocation(index,
        zx::format("%f %f %f %f", region.center.latitude, region.center.longitude, region.span.latitudeDelta,
            region.span.longitudeDelta));
    m_pCfg_->savePrefs();
}

// Moves the map by mode: 1 goes to the centre, 3 to the whole world and 4 to a fixed wide view; 0
// and 2 prefer the saved region. Other modes do nothing.
void eqRadarCtrl::zoomToUserLocation(int mode, const zx::LocationCoordinate2D& center)
{
    if (!m_mapView_)
        return;
    // Each move made here also ends the wait for the first zoom and keeps the resulting region as
    // the requested one.
    auto move = [this](const zx::LocationCoordinate2D& at, unsigned zoom) {
        setFirstStartZoom(false);
        m_regionRequest_ = MKMapViewZoomLevel::setCenterCoordinate(*m_mapView_, at, zoom, false);
    };
    bool pad = cfgService::isIPad();
    switch (mode) {
    case 1:
        // Repeated calls switch between two zooms. At level 7 the difference is 0, so 5 is chosen;
        // at 5 it is 2, which is not below 2, so 7 is chosen. From level 3 the result is also 7.
        move(center, std::fabs(7 - Mapzoomlevel()) < 2 ? 5 : 7);
        return;
    case 3:
        move({ 0, 0 }, 1);
        return;
    case 4:
        move({ 39.0, -100.0 }, pad ? 3 : 2);
        return;
    case 0:
        // Without a centre the map first goes to the wide view, then the shared step below
        // replaces it if a saved region exists. With a centre this move is left out.
        if (isZero(center))
            move({ 39.0, -100.0 }, pad ? 3 : 2);
        [[fallthrough]];
    case 2:
        // The saved region comes first and the centre is used only if it fails. In mode 2 with no
        // centre and no saved region the map stays where it is.
        if (!loadRegion() && !isZero(center))
            move(center, pad ? 7 : 5);
        return;
    default:
        return;
    }
}

// Takes the overlays and annotations of the given layers off the map; kinds is a mask that may
// name several layers at once.
void eqRadarCtrl::removeAllAnnotations(int kinds)
{
    if (!m_mapView_)
        return;
    // Matches are gathered first and removed afterwards, so that the map's list does not change
    // while it is being walked.
    std::vector<std::shared_ptr<zx::MapOverlay>> overlays;
    for (const auto& overlay : m_mapView_->overlays()) {
        if (overlayOfKinds(*overlay, kinds))
            overlays.push_back(overlay);
    }
    for (const auto& overlay : overlays)
        m_mapView_->removeOverlay(overlay);
    std::vector<std::shared_ptr<zx::MapAnnotation>> annotations;
    for (const auto& annotation : m_mapView_->annotations()) {
        if (!annotationOfKinds(*annotation, kinds))
            continue;
        // The flag has to go down together with the ring, or the page would still count it as
        // created.
        if (dynamic_cast<const LocationPointAnnotation*>(annotation.get()))
            m_blLocationPointAnnotationCreated_ = false;
        annotations.push_back(annotation);
    }
    m_mapView_->removeAnnotations(annotations);
}

// Only clears the map's selection, without animation. The show mode and the position of the map do
// not change.
void eqRadarCtrl::stopFollowLocation()
{
    if (!m_mapView_)
        return;
    for (const auto& annotation : m_mapView_->selectedAnnotations())
        m_mapView_->deselectAnnotation(annotation, false);
}

// Switches between the device and the page's location. If the device is wanted but has no usable
// fix, the map goes to the location's position and the mode still stays on the device.
void eqRadarCtrl::onShowUserLocationButton()
{
    if (!m_mapView_)
        return;
    // 1 and -1 become 0, 0 becomes 1.
    m_eslShowLocationMode_ = m_eslShowLocationMode_ == kShowLocation ? kShowDevice : kShowLocation;
    auto device
        = m_mapView_->userLocation() ? m_mapView_->userLocation()->coordinate() : zx::kLocationCoordinate2DInvalid;
    if (m_eslShowLocationMode_ == kShowDevice && device.isValid() && device.latitude != 0 && device.longitude != 0) {
        zoomToUserLocation(1, device);
        return;
    }
    zx::LocationCoordinate2D position = loadRegionFromLocation();
    // The mode is chosen before the random step, which would turn 0, 0 into a position that looks
    // real. Mode 3 ignores the centre, so the step has no effect there.
    int mode = position.latitude != 0 || position.longitude != 0 ? 1 : 3;
    // A small random step north, so that the map always moves.
    static std::mt19937 random(std::random_device {}());
    // The mask keeps 31 bits and the division by 2 to the power of 31 gives a value from 0 to just
    // below 1. The step is thus under 0.05 degrees; 1073741824 gives 0.5 and a step of 0.025.
    position.latitude += static_cast<double>(random() & 0x7fffffff) / 2147483648.0 * 0.05;
    // Set before the move, so that the region handler treats it like a pan and goes on to reload
    // the point layers and save the region.
    m_eptzLastOperation_ = kOperationPan;
    zoomToUserLocation(mode, position);
    animateLoctionPoint();
    saveRegion();
}

// Runs the animated update on the first ring that has a view. A ring without a view is passed
// over.
void eqRadarCtrl::animateLoctionPoint()
{
    if (!m_mapView_)
        return;
    for (const auto& annotation : m_mapView_->annotations()) {
        if (typeid(*annotation) != typeid(LocationPointAnnotation))
            continue;
        auto view = m_mapView_->viewForAnnotation(annotation.get());
        // The types are compared exactly, so subclasses do not match, and the static cast below
        // relies on that.
        if (view && typeid(*view) == typeid(LocationPointAnnotationView)) {
            static_cast<LocationPointAnnotationView&>(*view).updateControls(true);
            return;
        }
    }
}

// Keeps the device's position and, at the first fix for a follow-me page in device mode, zooms to
// it. Later changes only update the stored position, or try the saved region if the fix is lost.
void eqRadarCtrl::userLocationChanged()
{
    if (!m_mapView_)
        return;
    bool followMe = cfgService::isFollowByLocation(m_pstrLocation_);
    // Has to be read before the new position is stored below, as afterwards a first fix could not
    // be told from a later one.
    bool storedUnset = m_dUserLocationLat_ == 0 && m_dUserLocationLon_ == 0;
    bool firstFix = followMe && m_eslShowLocationMode_ == kShowDevice && storedUnset;
    auto device
        = m_mapView_->userLocation() ? m_mapView_->userLocation()->coordinate() : zx::kLocationCoordinate2DInvalid;
    if (!device.isValid())
        device = { 0, 0 };
    // False only when nothing was stored and a real fix has now come.
    bool hadPosition = !(storedUnset && !isZero(device));
    m_dUserLocationLat_ = device.latitude;
    m_dUserLocationLon_ = device.longitude;
    // Without a fix the saved region is tried instead. The stored position stays 0, 0, so the next
    // real fix can still count as the first.
    if (isZero(device) && !loadRegion()) {
        m_dUserLocationLat_ = 0;
        m_dUserLocationLon_ = 0;
    }
    if (!firstFix)
        return;
    // With 0, 0 stored, a first real fix after a page move changes the operation to a pan, so the
    // region handler will reload and save. In the other cases it becomes a page move, which is
    // only recorded.
    m_eptzLastOperation_ = !hadPosition && m_eptzLastOperation_ == kOperationPage ? kOperationPan : kOperationPage;
    // Mode 0 prefers the region saved for the location; the device's position is the centre only
    // if there is none.
    if (!isZero(device))
        zoomToUserLocation(0, device);
    // The timer holds only a weak pointer, so it does not keep a closed page alive; if the page is
    // gone by then, nothing is done.
    std::weak_ptr<zx::View> weak = weak_from_this();
    zx::Timer::scheduled(kSyncDelay, false, [weak](zx::Timer&) {
        if (auto page = std::static_pointer_cast<eqRadarCtrl>(weak.lock()))
            page->syncCurrentLocation();
    });
}

// Tells whether there are images for the area on show. Satellite counts as covering everything,
// and for radar the rectangles of the image overlays decide.
bool eqRadarCtrl::isRadarRect() const
{
    if (!m_mapView_)
        return false;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    if (cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite)))
        return true;
    zx::MapRect visible = MKMapViewZoomLevel::getMapVisibleRect(*m_mapView_);
    bool any = false;
    for (const auto& overlay : m_mapView_->overlays()) {
        auto image = std::dynamic_pointer_cast<GeometryAnnotation>(overlay);
        if (!image)
            continue;
        any = true;
        zx::MapRect rect = image->getAnnotationRect();
        // Two rectangles meet when they overlap on both axes; touching edges count as meeting.
        if (rect.minX() <= visible.maxX() && visible.minX() <= rect.maxX() && rect.minY() <= visible.maxY()
            && visible.minY() <= rect.maxY())
            return true;
    }
    // With image overlays present but none in view, the answer is no. The check by centre
    // coordinate below is used only while the map has no image overlay.
    if (any)
        return false;
    return cfgService::isRadarCoord(m_mapView_->centerCoordinate()) != 0;
}

// Picks the image class for the area on show. A weather map in a mode other than now comes first,
// then the easternmost class at the world's right edge, then the class that covers the widest part
// of the view. No value means that no class applies.
eqRadarCtrl::Text eqRadarCtrl::getVisibleGoesClass() const
{
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    if (!cfg->checkAlertAppFeatures(
            mapLayerBit(MapLayer::kSatellite) | mapLayerBit(MapLayer::kRadar) | mapLayerBit(MapLayer::kWeather)))
        return std::nullopt;
    if (cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kWeather)) && cfg->getWXMapTimeMode() != ewmNow)
        return std::string(cRidge::kWeatherMapClass);
    if (!m_mapView_)
        return std::nullopt;
    zx::MapRect visible = MKMapViewZoomLevel::getMapVisibleRect(*m_mapView_);
    std::vector<zx::MapRect> parts { visible };
    // Past the 180th meridian one rectangle cannot describe the view on the map plane, so the
    // wrapped part is tested as a second one.
    if (visible.spans180thMeridian())
        parts.push_back(visible.remainder());
    Text east;
    double eastDistance = std::numeric_limits<double>::infinity();
    Text cover;
    double coverWidth = 0;
    for (const auto& ridgeClass : goesClasses()) {
        zx::MapPoint a = zx::mapPointForCoordinate({ ridgeClass->m_dullt(), ridgeClass->m_dulln() });
        zx::MapPoint b = zx::mapPointForCoordinate({ ridgeClass->m_drblt(), ridgeClass->m_drbln() });
        // Minimum and absolute difference give a proper rectangle whichever way round the two
        // corners come.
        zx::MapRect rect
            = zx::mapRectMake(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y));
        // The distance to the right edge of the world; the smallest one marks the easternmost
        // class.
        double distance = zx::kMapWorldSize - rect.maxX();
        if (distance < eastDistance) {
            eastDistance = distance;
            east = ridgeClass->m_pClass();
        }
        for (const auto& part : parts) {
            zx::MapRect inside = rect.intersectionWith(part);
            // Only the width is compared, not the area: overlaps of 300 and 500 map units give the
            // second class. On a tie the earlier class stays.
            if (!inside.isNull() && inside.width() > coverWidth) {
                coverWidth = inside.width();
                cover = ridgeClass->m_pClass();
            }
        }
    }
    // When the view ends within one map unit of the world's right edge, the easternmost class wins
    // even over one with a wider overlap.
    if (std::fabs(visible.maxX() - zx::kMapWorldSize) <= 1 && east)
        return east;
    return cover;
}

// ---- Controls --------------------------------------------------------------------------------

void eqRadarCtrl::checkMapMode()
{
    m_blWeatherMapVisited = true;
    // Without a frame the status is the same as for an available one. The 8 is also what
    // updateRadarFeatureLabel sends when the area has no images.
    setStatus(!m_pFrame_ || m_pFrame_->isAvailable() ? 10 : 8, std::nullopt);
}

// Brings the frame in line with the area on show: sets its class, switches the image views to that
// class and marks the frame available or not. With radar, satellite and weather off it changes
// nothing.
void eqRadarCtrl::updateRadarFeatureLabel()
{
    if (!m_mapView_ || !m_pFrame_)
        return;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    if (!cfg->checkAlertAppFeatures(
            mapLayerBit(MapLayer::kRadar) | mapLayerBit(MapLayer::kSatellite) | mapLayerBit(MapLayer::kWeather)))
        return;
    Text visibleClass = getVisibleGoesClass();
    // Compared before setClass overwrites the old value. The overlays are walked only after a real
    // change, since this runs on each region change.
    bool classChanged = m_pFrame_->m_sClass() != visibleClass;
    m_pFrame_->setClass(visibleClass);
    if (classChanged) {
        for (const auto& overlay : m_mapView_->overlays()) {
            if (!std::dynamic_pointer_cast<GeometryAnnotation>(overlay))
                continue;
            // An overlay may have no view yet, and such a one is passed over. Of the rest, only
            // the views of the visible class are active.
            if (auto view
                = std::dynamic_pointer_cast<LinePolygonAnnotationView>(m_mapView_->viewForOverlay(overlay.get())))
                view->setActive(view->m_sClass() == visibleClass);
        }
    }
    auto lang = CTessalyLanguage::sharedLanguage();
    bool images = cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kRadar) | mapLayerBit(MapLayer::kSatellite));
    if (!images) {
        m_pFrame_->setTag(0);
        // With the weather layer alone, only modes other than now have something to animate.
        if (cfg->getWXMapTimeMode() != ewmNow)
            m_pFrame_->setAvailable();
        else
            m_pFrame_->setNotAvailable();
        return;
    }
    bool satellite = cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kSatellite));
    // Satellite needs a class for the area, while radar is judged by its overlays or the map's
    // centre.
    bool covered = satellite ? visibleClass.has_value() : isRadarRect();
    if (covered) {
        m_pFrame_->setTag(0);
        m_pFrame_->setAvailable();
        return;
    }
    // The tag shows that the message was already set for this area, so moving about inside it only
    // stops the animation again. Reaching a covered area sets the tag back to 0.
    if (m_pFrame_->tag() == eqRadarFrame::kNotAvailableTag) {
        stop();
        return;
    }
    m_pFrame_->setTag(eqRadarFrame::kNotAvailableTag);
    m_pFrame_->setStatus(lang->translateFrom(
        satellite ? "Satellite is not available for this area" : "Radar is not available for this area"));
    m_pFrame_->setNotAvailable();
    setStatus(8, std::nullopt);
    stop();
}

void eqRadarCtrl::updateMapControls(bool)
{
    if (m_pShowLocationButton)
        m_pShowLocationButton->setHidden(false);
    if (m_pImgShowLocation)
        m_pImgShowLocation->setAlpha(1);
    if (m_pFrame_) {
        // Animation needs radar or satellite images, or the weather layer in its daily or hourly
        // mode. Without settings nothing counts as animated and the frame is made transparent.
        bool animated = m_pCfg_
            && (m_pCfg_->checkAlertAppFeatures(mapLayerBit(MapLayer::kRadar) | mapLayerBit(MapLayer::kSatellite))
                || (m_pCfg_->checkAlertAppFeatures(mapLayerBit(MapLayer::kWeather))
                    && (m_pCfg_->getWXMapTimeMode() == ewmDays || m_pCfg_->getWXMapTimeMode() == ewmHours)));
        if (animated) {
            m_pFrame_->setTag(0);
            // This only switches the frame to available; marking it as not available is left to
            // updateRadarFeatureLabel, which also sets the message and stops the animation.
            if (isRadarRect())
                m_pFrame_->setAvailable();
        }
        m_pFrame_->setAlpha(animated ? 1 : 0);
    }
    if (m_mapView_ && !m_mapView_->showsUserLocation())
        m_mapView_->setShowsUserLocation(true);
}

// ---- Map view delegate -----------------------------------------------------------------------

void eqRadarCtrl::mapViewRegionDidChangeAnimated(zx::MapView& mapView, bool)
{
    // This comes first because it may change which image views are active, before those views are
    // told about the new region below.
    updateRadarFeatureLabel();
    updateMapLegend();
    for (const auto& overlay : mapView.overlays()) {
        if (!std::dynamic_pointer_cast<GeometryAnnotation>(overlay))
            continue;
        if (auto view = std::dynamic_pointer_cast<LinePolygonAnnotationView>(mapView.viewForOverlay(overlay.get())))
            view->regionChanged(&mapView, false);
    }
    // The last operation decides how far this goes: none stops here, a page move only records the
    // region and zoom, and others also reload the point layers and save the region.
    if (m_eptzLastOperation_ == kOperationNone)
        return;
    m_regionRequest_ = mapView.region();
    m_zoomLevelRequest_ = Mapzoomlevel();
    if (m_eptzLastOperation_ == kOperationPage)
        return;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    // These layers show points for the area in view, so a move calls for new data; with none of
    // them on, the region is only saved.
    if (cfg->checkAlertAppFeatures(mapLayerBit(MapLayer::kWeather) | mapLayerBit(MapLayer::kWater)
            | mapLayerBit(MapLayer::kTides) | mapLayerBit(MapLayer::kAir)))
        reloadDataBackForcedMapOnly();
    saveRegion();
}

std::shared_ptr<zx::OverlayView> eqRadarCtrl::mapViewViewForOverlay(
    zx::MapView& mapView, const std::shared_ptr<zx::MapOverlay>& overlay)
{
    if (auto hazards = std::dynamic_pointer_cast<HazardOverlay>(overlay))
        return std::make_shared<HazardMapView>(hazards);
    auto image = std::dynamic_pointer_cast<GeometryAnnotation>(overlay);
    if (!image)
        return nullptr;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    auto view = std::make_shared<LinePolygonAnnotationView>(image, cfg.get());
    view->setOpaque(false);
    view->setClipsToBounds(false);
    // Item type 1 takes the radar's transparency, and other images take the satellite's.
    view->setTransparency(image->itemType() == 1 ? cfg->getRadarTransparency() : cfg->getGoesTransparency());
    view->loadOverlay(image, this, cfg.get());
    // While a pinch is under way the view is told so, both when it loads its first frame and when
    // it gets its region.
    bool lock = m_pinchGesture && m_pinchGesture->state() == zx::GestureRecognizerState::Changed;
    Text visibleClass = getVisibleGoesClass();
    bool ridge = !visibleClass || visibleClass->find(cRidge::kRadarClass) != std::string::npos;
    int start = sFrameIndex::sharedFrameManager().getIndexForClass(visibleClass, ridge ? 2 : 0);
    // An index of 0 or less loads no frame here; the view still gets its overlay and region.
    if (start > 0)
        view->loadFrame(start, lock);
    view->regionChanged(&mapView, lock);
    return view;
}

std::shared_ptr<zx::AnnotationView> eqRadarCtrl::mapViewViewForAnnotation(
    zx::MapView& mapView, const std::shared_ptr<zx::MapAnnotation>& annotation)
{
    if (std::dynamic_pointer_cast<LocationPointAnnotation>(annotation)) {
        auto reused = std::dynamic_pointer_cast<LocationPointAnnotationView>(
            mapView.dequeueReusableAnnotationViewWithIdentifier("rpoint"));
        if (!reused) {
            auto view = std::make_shared<LocationPointAnnotationView>(annotation, "rpoint");
            view->setEnabled(false);
            return view;
        }
        // A reused ring view still belongs to another annotation, so it is given the new one
        // before its controls are updated, without animation.
        reused->setAnnotation(annotation);
        reused->setEnabled(false);
        reused->updateControls(false);
        return reused;
    }
    if (std::dynamic_pointer_cast<EarthquakeLocationAnnotation>(annotation)) {
        // The same circles as the earthquake page, sized by magnitude.
        return AllEarthquakeLocationAnnotationView::viewFor(mapView, annotation);
    }
    auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(annotation);
    if (!point)
        return nullptr;
    auto cfg = m_pCfg_ ? m_pCfg_ : cfgService::sharedCfgService();
    // Label setting 5 turns points into plain pins, except air stations, which keep their own
    // view.
    if (cfg->getMapLabels() == 5 && point->m_itemType() != wxLocationAnnotation::kAirStation) {
        return std::make_shared<MyMKPinAnnotationView>(annotation, "current");
    }
    // The identifier depends on the item type, so a view is reused only under the identifier of
    // its own type.
    std::string identifier = wxLocationAnnotationView::reuseIdentifierFor(point->m_itemType());
    auto view = std::dynamic_pointer_cast<wxLocationAnnotationView>(
        mapView.dequeueReusableAnnotationViewWithIdentifier(identifier));
    if (view)
        view->setAnnotation(annotation);
    else
        view = std::make_shared<wxLocationAnnotationView>(annotation, this, identifier);
    auto mapType = static_cast<unsigned>(mapView.mapType());
    // A reused view may come from another map type. Dropping the processed flag marks the work
    // done for the old type as out of date; with the same type it is kept.
    if (view->m_mapType() != mapType) {
        view->setM_mapType(mapType);
        view->setM_mapTypeProcessed(false);
    }
    view->setM_blCloseToOtherAnnotation(point->m_blCloseToOtherAnnotation());
    view->setEnabled(true);
    view->setCanShowCallout(false);
    // The size is updated last, when the annotation, the map type and the closeness flag are
    // already in place.
    view->updateSize();
    return view;
}

void eqRadarCtrl::mapViewDidAddAnnotationViews(
    zx::MapView&, const std::vector<std::shared_ptr<zx::AnnotationView>>& views)
{
    for (const auto& view : views) {
        if (!std::dynamic_pointer_cast<wxLocationAnnotationView>(view))
            continue;
        // Points start transparent and fade in over 0.2 seconds. Rings, pins and earthquake
        // circles are passed over above and appear at once.
        view->setAlpha(0);
        // A weak pointer, as the map may drop the view before the animation runs.
        std::weak_ptr<zx::View> weak = view;
        zx::View::animateWithDuration(kFadeInDuration, [weak] {
            if (auto bubble = weak.lock())
                bubble->setAlpha(1);
        });
    }
}
