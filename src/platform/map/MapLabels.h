#pragma once

#include "platform/geo/MapGeometry.h"

#include "platform/color/Color.h"
#include <platform/gfx/GraphicsContext.h>

#include <string>
#include <vector>

namespace zx {

// What the hybrid map draws over its imagery when no hybrid tile server is
// configured: the graticule with the degrees of every other line at their
// crossings, and the names of the continents, oceans and seas while the map
// is zoomed out far enough to show them. Labels keep their size on screen.
class MapLabels {
public:
    struct PlaceName {
        const char* name;
        LocationCoordinate2D coordinate;
        // Shown up to this zoom level (tile grid level, 256-point tiles).
        int deepestZoomLevel;
    };

    static constexpr Color kLineColor = Color(1, 1, 0.9, 0.5);
    static constexpr Color kTextColor = Color(1, 1, 1, 1);
    static constexpr Color kHaloColor = Color(0, 0, 0, 0.75);

    // Draws the labels that reach into mapRect; the context's user space is
    // map points. A label crossing tiles is drawn whole by each, so tiles
    // clipped to their own rects join up.
    static void drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context);

    static const std::vector<PlaceName>& placeNames();
    // "30°N", "0°", "12.5°W": a graticule line's degrees.
    static std::string latitudeText(double latitude);
    static std::string longitudeText(double longitude);
};

} // namespace zx
