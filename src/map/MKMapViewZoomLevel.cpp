/*
 * Turns a centre and zoom level into a region for a map view, and reads zoom level, cell counts
 * and distances back from the view's current region and bounds. The Mercator arithmetic is left to
 * zx::MercatorPixelSpace; what is added here is the view's size and the map page's bookkeeping.
 * Only setCenterCoordinate changes anything: it compares the wanted region with the shown one,
 * marks the page, moves the map and may then call the delegate, in that order. The distance
 * functions share diagonalKm, which measures between two opposite corners.
 */
#include "map/MKMapViewZoomLevel.h"

#include "map/TouchView.h"
#include "map/eqRadarCtrl.h"

#include "settings/cfgService.h"

#include "platform/map/MapView.h"

#include <cmath>

namespace {

// The map page a map view belongs to: its superview, or the one above the
// touch view that holds it.
eqRadarCtrl* pageOf(zx::MapView& mapView)
{
    // A map without a superview, or one held by something other than an eqRadarCtrl, gives null,
    // so callers must test the result.
    zx::View* parent = mapView.superview();
    if (parent && dynamic_cast<TouchView*>(parent))
        parent = parent->superview();
    return dynamic_cast<eqRadarCtrl*>(parent);
}

bool differs(double a, double b)
{
    return std::fabs(std::fabs(a) - std::fabs(b)) >= MKMapViewZoomLevel::kRegionTolerance;
}

} // namespace

zx::CoordinateSpan MKMapViewZoomLevel::coordinateSpanWithMapView(
    const zx::MapView& mapView, const zx::LocationCoordinate2D& center, unsigned zoomLevel)
{
    zx::Size size = mapView.bounds().size;
    return zx::MercatorPixelSpace::coordinateSpan(center, size.width, size.height, zoomLevel);
}

zx::CoordinateRegion MKMapViewZoomLevel::setCenterCoordinate(
    zx::MapView& mapView, const zx::LocationCoordinate2D& center, unsigned zoomLevel, bool animated)
{
    // Clamping comes before both the span and the level comparison; a request for 30 on a map at
    // 28 would otherwise count as a zoom change each time.
    zoomLevel = zx::MercatorPixelSpace::clampZoomLevel(zoomLevel);
    zx::CoordinateRegion region { center, coordinateSpanWithMapView(mapView, center, zoomLevel) };
    // The map widens a region a little to its own aspect, so the region it
    // would show is compared with the one it shows, and a zoom level within a
    // hundredth of a whole one counts as that whole one.
    zx::CoordinateRegion shown = mapView.regionThatFits(region);
    // Must be read before setRegion below, which replaces it.
    zx::CoordinateRegion current = mapView.region();
    bool centreDiffers = differs(current.center.latitude, shown.center.latitude)
        || differs(current.center.longitude, shown.center.longitude);
    bool spanSame = !differs(current.span.latitudeDelta, shown.span.latitudeDelta)
        && !differs(current.span.longitudeDelta, shown.span.longitudeDelta);
    // The tolerance is added before flooring: 4.995 becomes 5.005 and reads as 5, while 4.98
    // becomes 4.99 and reads as 4.
    int currentLevel = static_cast<int>(std::floor(getZoomLevel(mapView) + kZoomTolerance));
    bool zoomChanges = currentLevel != static_cast<int>(zoomLevel);
    // A move of the centre within one level leaves the last operation alone even if the span
    // differs, as it can because a level's latitude span shrinks away from the equator. The mark
    // is set before setRegion, so a handler run from that call already finds it.
    if (zoomChanges || (!centreDiffers && !spanSame)) {
        if (auto* page = pageOf(mapView))
            page->setM_eptzLastOperation(eqRadarCtrl::kOperationPinch);
    }
    mapView.setRegion(region, animated);
    if (!centreDiffers && spanSame && mapView.delegate())
        mapView.delegate()->mapViewRegionDidChangeAnimated(mapView, false);
    // This is the region asked for, not the widened one the map shows.
    return region;
}

double MKMapViewZoomLevel::getZoomLevel(const zx::MapView& mapView)
{
    return zx::MercatorPixelSpace::zoomLevel(mapView.region().span.longitudeDelta, mapView.bounds().size.width);
}

MKMapViewZoomLevel::Grid MKMapViewZoomLevel::getIconNumber(const zx::MapView& mapView)
{
    zx::Size size = mapView.bounds().size;
    return zx::MercatorPixelSpace::grid(size.width, size.height, 40, 40);
}

MKMapViewZoomLevel::Grid MKMapViewZoomLevel::getWaterIconNumber(const zx::MapView& mapView)
{
    zx::Size size = mapView.bounds().size;
    return zx::MercatorPixelSpace::grid(size.width, size.height, 24, 20);
}

double MKMapViewZoomLevel::diagonalKm(const zx::MapView& mapView)
{
    zx::Rect bounds = mapView.bounds();
    auto topLeft = mapView.convertPointToCoordinate({ bounds.x(), bounds.y() }, &mapView);
    auto bottomRight = mapView.convertPointToCoordinate({ bounds.maxX(), bounds.maxY() }, &mapView);
    return cfgService::gpsDistance(topLeft.latitude, topLeft.longitude, bottomRight.latitude, bottomRight.longitude);
}

double MKMapViewZoomLevel::getKmPerPixel(const zx::MapView& mapView)
{
    zx::Size size = mapView.bounds().size;
    double diagonal = std::hypot(size.width, size.height);
    // Tested first because the division below would otherwise be by zero.
    if (diagonal == 0)
        return 0;
    // A 320 x 480 view has a diagonal of about 576.9 points, so 1000 km along it gives 1.73 km per
    // point, or 0.87 per pixel on a double-density screen.
    double km = diagonalKm(mapView) / diagonal;
    return cfgService::isRetinaDisplay() ? km / 2 : km;
}

double MKMapViewZoomLevel::getMapSizeInKm(const zx::MapView& mapView)
{
    return diagonalKm(mapView);
}

zx::MapRect MKMapViewZoomLevel::getMapVisibleRect(const zx::MapView& mapView)
{
    return mapView.visibleMapRect();
}
