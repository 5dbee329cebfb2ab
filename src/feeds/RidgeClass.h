#pragma once

#include "feeds/RidgeItem.h"

#include "platform/geo/MapGeometry.h"

// One image class of a radar or satellite answer: the class name and the
// rectangle that holds every tile of the class. A corner value of exactly 0
// counts as not yet known.
class RidgeClass : public RidgeItem {
public:
    RidgeClass() = default;
    // The item's name, class and corners.
    explicit RidgeClass(const RidgeItem& item);

    // Widens the rectangle by a tile: smaller upper-left, larger lower-right.
    void load(const RidgeItem* tile);
    // Whether the class rectangle meets a rectangle given in degrees
    // (x longitude, y latitude).
    bool intersectsWithRect(const zx::MapRect& rect) const;
    void dump() const;
};
