/*
 * Stores one square grid as a flat vector sized once at construction, so unloading a tile empties
 * its slot and shifts no other.
 */
#include "map/layers/MyTiles.h"

#include "map/layers/LinePolygonAnnotationInternalView.h"

#include <algorithm>

MyTiles::MyTiles(int dimension)
    : m_parrTiles(static_cast<std::size_t>(std::max(dimension, 0)) * std::max(dimension, 0))
    , m_iDimension(std::max(dimension, 0))
{ }

const MyTiles::Tile& MyTiles::getObjectAtX(int x, int y) const
{
    // The result is a reference, so a miss needs an empty tile that outlives the call.
    static const Tile none;
    if (!inside(x, y))
        return none;
    return m_parrTiles[static_cast<std::size_t>(x + m_iDimension * y)];
}

void MyTiles::setObjectAtX(int x, int y, Tile tile)
{
    if (inside(x, y))
        m_parrTiles[static_cast<std::size_t>(x + m_iDimension * y)] = std::move(tile);
}

void MyTiles::unloadTile(const LinePolygonAnnotationInternalView* tile)
{
    // Testing held first keeps a null argument from matching an empty slot.
    auto it = std::find_if(
        m_parrTiles.begin(), m_parrTiles.end(), [&](const Tile& held) { return held && held.get() == tile; });
    if (it == m_parrTiles.end())
        return;
    // Keeps the tile alive past the reset for the cancel call.
    Tile dropped = std::move(*it);
    it->reset();
    dropped->cancellAllDownloads(false, -1);
}

void MyTiles::setLoadState(int state, std::int64_t cookie)
{
    for (const auto& tile : m_parrTiles) {
        if (tile)
            tile->setLoadState(state, cookie);
    }
}
