#pragma once

#include "platform/geo/MapGeometry.h"
#include "platform/map/MercatorPixelSpace.h"

namespace zx {
class MapView;
}

// The map page's measures of a map view: regions by centre and zoom level in
// the fixed Mercator pixel space, the zoom level shown, how many layer points
// fit on the view, how many kilometres a screen pixel covers and the visible
// map rectangle. Holds no state; main thread.
class MKMapViewZoomLevel {
public:
    using Grid = zx::MercatorPixelSpace::Grid;

    MKMapViewZoomLevel() = delete;

    static double longitudeToPixelSpaceX(double longitude)
    {
        return zx::MercatorPixelSpace::longitudeToPixelSpaceX(longitude);
    }
    static double latitudeToPixelSpaceY(double latitude)
    {
        return zx::MercatorPixelSpace::latitudeToPixelSpaceY(latitude);
    }
    static double pixelSpaceXToLongitude(double pixelX)
    {
        return zx::MercatorPixelSpace::pixelSpaceXToLongitude(pixelX);
    }
    static double pixelSpaceYToLatitude(double pixelY) { return zx::MercatorPixelSpace::pixelSpaceYToLatitude(pixelY); }

    static zx::CoordinateSpan coordinateSpanWithMapView(
        const zx::MapView& mapView, const zx::LocationCoordinate2D& center, unsigned zoomLevel);
    // Sets the region of the centre at the zoom level (at most 28) and answers
    // it. A change of zoom level, or of span about the same centre, tells the
    // map page under the map that the last operation was a pinch; a region
    // already shown (within 0.001 degree) is reported to the map's delegate
    // as a finished change at once, since the map itself reports none.
    static zx::CoordinateRegion setCenterCoordinate(
        zx::MapView& mapView, const zx::LocationCoordinate2D& center, unsigned zoomLevel, bool animated);
    static double getZoomLevel(const zx::MapView& mapView);
    // How many forecast points (40 x 40 pt cells) and station points
    // (24 x 20 pt cells) fit across and down the view, not rounded.
    static Grid getIconNumber(const zx::MapView& mapView);
    static Grid getWaterIconNumber(const zx::MapView& mapView);
    // Kilometres along the view's diagonal per point of it, halved on a
    // double-density screen; 0 for an empty view.
    static double getKmPerPixel(const zx::MapView& mapView);
    static double getMapSizeInKm(const zx::MapView& mapView);
    static zx::MapRect getMapVisibleRect(const zx::MapView& mapView);
    static bool isRadarRect(const zx::MapView&) { return false; }

    // Region comparisons use this tolerance, in degrees.
    static constexpr double kRegionTolerance = 0.001;
    static constexpr double kZoomTolerance = 0.01;

private:
    static double diagonalKm(const zx::MapView& mapView);
};
