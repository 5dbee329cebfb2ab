#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class LinePolygonAnnotationInternalView;

// The n x n grid of tiles of one overlay view for one tiles-per-side value;
// slot x + n * y holds the tile at column x and row y, or nothing.
class MyTiles {
public:
    using Tile = std::shared_ptr<LinePolygonAnnotationInternalView>;

    explicit MyTiles(int dimension);

    const Tile& getObjectAtX(int x, int y) const;
    // Nothing outside the grid.
    void setObjectAtX(int x, int y, Tile tile);
    // Cancels the tile's downloads in flight and empties its slot.
    void unloadTile(const LinePolygonAnnotationInternalView* tile);
    void setLoadState(int state, std::int64_t cookie);

    const std::vector<Tile>& arrTiles() const { return m_parrTiles; }
    int iDimension() const { return m_iDimension; }

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_iDimension && y < m_iDimension; }

    std::vector<Tile> m_parrTiles;
    int m_iDimension { 0 };
};
