#pragma once

#include "platform/geo/MapGeometry.h"

#include "platform/color/Color.h"
#include <platform/gfx/GraphicsContext.h>
#include <platform/gfx/Path.h>

#include <vector>

namespace zx {

// The base map drawn when no tile server is configured: sea, coarse land
// outlines of our own and a graticule, so map screens work offline.
class OfflineBaseMap {
public:
    static constexpr Color kSeaColor = Color::fromHex(0xA9CCE3);
    static constexpr Color kLandColor = Color::fromHex(0xE8E2C9);
    static constexpr Color kCoastColor = Color::fromHex(0x9A9478);
    static constexpr Color kGraticuleColor = Color(1, 1, 1, 0.55);

    // Draws the world within mapRect (and may draw beyond it: the caller
    // clips); the context's user space is map points and zoomScale is screen
    // points per map point.
    static void drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context);
    // Degrees between graticule lines, so that lines stay well apart on screen.
    static double graticuleSpacing(double zoomScale);
    // The graticule's lines within mapRect, one screen point wide.
    static void drawGraticule(const MapRect& mapRect, double zoomScale, GraphicsContext& context, const Color& color);
    // The land as one path in map points (drawn by the base maps).
    static const Path& landPath();
    // The land outlines, each a closed ring of coordinates.
    static const std::vector<std::vector<LocationCoordinate2D>>& landOutlines();
    static bool isLand(const LocationCoordinate2D& coordinate);
};

} // namespace zx
