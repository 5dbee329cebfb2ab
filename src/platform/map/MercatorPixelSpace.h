#pragma once

#include "platform/geo/MapGeometry.h"

namespace zx {

// A fixed Mercator pixel space for zoom levels: the whole world is a square
// of 2 x kOffset pixels with longitude 0 / latitude 0 at (kOffset, kOffset).
// Zoom level z shows 2^(20 - z) pixels per screen point, so zoom 20 is one
// pixel per point. Pixel coordinates are whole numbers (halves round away
// from zero).
class MercatorPixelSpace {
public:
    static constexpr double kOffset = 268435456.0;
    static constexpr double kRadius = 85445659.44705395; // kOffset / pi
    static constexpr unsigned kMaxZoomLevel = 28;

    static double longitudeToPixelSpaceX(double longitude);
    // The sine and logarithm run in single precision, which places points a
    // pixel or so differently from a double computation near the poles; saved
    // map positions depend on this exact rounding.
    static double latitudeToPixelSpaceY(double latitude);
    static double pixelSpaceXToLongitude(double pixelX);
    static double pixelSpaceYToLatitude(double pixelY);

    static unsigned clampZoomLevel(unsigned zoomLevel) { return zoomLevel > kMaxZoomLevel ? kMaxZoomLevel : zoomLevel; }
    // 2^(20 - zoomLevel): pixels per screen point.
    static double scaleForZoomLevel(unsigned zoomLevel);

    // The span that a view of the given size in points shows around centre
    // at a zoom level.
    static CoordinateSpan coordinateSpan(
        const LocationCoordinate2D& center, double viewWidth, double viewHeight, unsigned zoomLevel);
    // The zoom level at which a view of the given width shows the longitude
    // extent; never below 0.
    static double zoomLevel(double longitudeDelta, double viewWidth);

    // How many cells of the given size (points) fit across and down a view,
    // not rounded.
    struct Grid {
        double across { 0 };
        double down { 0 };
    };
    static Grid grid(double viewWidth, double viewHeight, double cellWidth, double cellHeight);
};

} // namespace zx
