#pragma once

#include "map/layers/MyTiles.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// The tile grids of one overlay view, one per tiles-per-side value.
class MapTiles {
public:
    using Text = std::optional<std::string>;

    // The grid of n, made on first request; nullptr for n below 1.
    std::shared_ptr<MyTiles> getTilesFor(int dimension);
    // Shows (or hides) the tiles of grid n, or of every grid for n 0; showing
    // one grid hides the others. Hidden tiles are dropped.
    void setVisibilityForDimension(int dimension, bool visibility);
    // Empties the load states of the tiles of grid n (every grid for n
    // below 0) and gives them the item code when there is one.
    void setLoadStateForDimension(int dimension, int state, const Text& code);
    void setTransparency(int percent);
    void setActive(bool active);
    void releaseMemory() { }

    const std::map<int, std::shared_ptr<MyTiles>>& m_mapTiles() const { return m_grids; }

private:
    std::map<int, std::shared_ptr<MyTiles>> m_grids;
};
