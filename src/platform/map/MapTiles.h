#pragma once

#include "platform/geo/MapGeometry.h"

#include <vector>

namespace zx {

class GraphicsContext;

// The square tiles a map view draws: kTileSize screen points each, on a
// grid that starts at the world's origin, so that the same tile is asked for
// again at the same zoom scale.
class MapTiles {
public:
    static constexpr double kTileSize = 256.0;

    // The tiles covering a map rect at a zoom scale (screen points per map
    // point), in rows from the north-west. Rects past the east or west edge
    // of the world give tiles outside 0..kMapWorldSize, which the caller
    // draws shifted by a world width.
    static std::vector<MapRect> tilesForMapRect(const MapRect& rect, double zoomScale);
    // The standard zoom level of a zoom scale (0: the world in one tile).
    static int zoomLevelForZoomScale(double zoomScale);
    // How far east (a multiple of the world's width, negative west) the
    // copy of the world a tile of the grid lies on is; the tile moved back
    // by it lies on the world itself.
    static double worldOffset(const MapRect& tile);
    // Clips the context to the device pixels of a map rect (in its user
    // space), rounded to whole ones, as a tile is drawn.
    static void clipToWholePixels(GraphicsContext& context, const MapRect& rect);
};

} // namespace zx
