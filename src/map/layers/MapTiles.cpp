/*
 * Keeps square tile grids in a map keyed by tiles per side and passes view-wide changes on to
 * their tiles. Grids are made only in getTilesFor, so the setters reach just those requested so
 * far and skip empty slots. No setting is stored here, so a tile placed later does not receive it
 * from this class.
 */
#include "map/layers/MapTiles.h"

#include "map/layers/LinePolygonAnnotationInternalView.h"
#include "map/layers/frameCookie.h"

std::shared_ptr<MyTiles> MapTiles::getTilesFor(int dimension)
{
    if (dimension < 1)
        return nullptr;
    // Indexing inserts a missing key, so the range check has to come first to keep keys below 1
    // out of the map.
    auto& grid = m_grids[dimension];
    if (!grid)
        grid = std::make_shared<MyTiles>(dimension);
    return grid;
}

void MapTiles::setVisibilityForDimension(int dimension, bool visibility)
{
    for (auto& [n, grid] : m_grids) {
        for (const auto& tile : grid->arrTiles()) {
            if (!tile)
                continue;
            if (n == dimension || dimension == 0) {
                if (tile->isHidden() == visibility)
                    tile->setHidden(!visibility);
            } else if (visibility && !tile->isHidden()) {
                tile->setHidden(true);
            }
        }
        // Copies: unloading empties slots of the grid being walked.
        auto tiles = grid->arrTiles();
        // This pass covers every grid, so hiding grid 2 also drops tiles already hidden in grid 3.
        for (const auto& tile : tiles) {
            if (tile && tile->isHidden())
                grid->unloadTile(tile.get());
        }
    }
}

void MapTiles::setLoadStateForDimension(int dimension, int state, const Text& code)
{
    for (auto& [n, grid] : m_grids) {
        // Here 0 matches no grid, since keys start at 1.
        if (dimension >= 0 && n != dimension)
            continue;
        for (const auto& tile : grid->arrTiles()) {
            if (!tile)
                continue;
            tile->setLoadState(state, frameCookie::kAll);
            if (code)
                tile->setM_pstrURL(code);
        }
    }
}

void MapTiles::setTransparency(int percent)
{
    for (auto& [n, grid] : m_grids) {
        for (const auto& tile : grid->arrTiles()) {
            // 30 percent is passed on as 0.7.
            if (tile)
                tile->setTransparency((100 - percent) / 100.0f);
        }
    }
}

void MapTiles::setActive(bool active)
{
    for (auto& [n, grid] : m_grids) {
        for (const auto& tile : grid->arrTiles()) {
            if (tile)
                tile->setActive(active);
        }
    }
}
