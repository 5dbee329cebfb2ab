/*
 * Cuts a map rectangle into a fixed grid of square tiles at a zoom scale. A caller takes each
 * tile, shifts it by its world offset and clips to it before drawing.
 */
#include "platform/map/MapTiles.h"

#include <platform/gfx/GraphicsContext.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace zx {

int MapTiles::zoomLevelForZoomScale(double zoomScale)
{
    if (zoomScale <= 0)
        return 0;
    double level = std::log2(kMapWorldSize * zoomScale / kTileSize);
    return std::max(0, static_cast<int>(std::lround(level)));
}

std::vector<MapRect> MapTiles::tilesForMapRect(const MapRect& rect, double zoomScale)
{
    std::vector<MapRect> tiles;
    if (rect.isEmpty() || zoomScale <= 0)
        return tiles;
    double tile = kTileSize / zoomScale;
    double top = std::max(rect.minY(), 0.0);
    double bottom = std::min(rect.maxY(), kMapWorldSize);
    if (bottom <= top)
        return tiles;
    // Rounding down to a grid line keeps tiles the same while the map pans: with a left edge at
    // 3.5 tiles the row starts at 3.
    double firstX = std::floor(rect.minX() / tile) * tile;
    double firstY = std::floor(top / tile) * tile;
    for (double y = firstY; y < bottom; y += tile) {
        for (double x = firstX; x < rect.maxX(); x += tile)
            tiles.push_back(mapRectMake(x, y, tile, tile));
    }
    return tiles;
}

double MapTiles::worldOffset(const MapRect& tile)
{
    // The floor matters west of the world: a tile just left of 0 gives minus one world, where
    // truncation would give 0.
    return std::floor(tile.minX() / kMapWorldSize) * kMapWorldSize;
}

void MapTiles::clipToWholePixels(GraphicsContext& context, const MapRect& rect)
{
    cairo_t* cr = context.cairo();
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_matrix_t matrix;
    // The clip is built in device pixels, then the caller's matrix is put back; cairo keeps the
    // clip.
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    double left = std::round(std::min(x0, x1)), right = std::round(std::max(x0, x1));
    double top = std::round(std::min(y0, y1)), bottom = std::round(std::max(y0, y1));
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_clip(cr);
    cairo_set_matrix(cr, &matrix);
}

} // namespace zx
