#include "platform/map/MapTiles.h"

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
    double firstX = std::floor(rect.minX() / tile) * tile;
    double firstY = std::floor(top / tile) * tile;
    for (double y = firstY; y < bottom; y += tile) {
        for (double x = firstX; x < rect.maxX(); x += tile)
            tiles.push_back(mapRectMake(x, y, tile, tile));
    }
    return tiles;
}

} // namespace zx
