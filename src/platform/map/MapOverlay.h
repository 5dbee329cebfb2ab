#pragma once

#include "platform/geo/MapGeometry.h"
#include "platform/map/MapAnnotation.h"

namespace zx {

// An annotation that covers an area of the map and is drawn by a renderer.
class MapOverlay : public MapAnnotation {
public:
    virtual MapRect boundingMapRect() const = 0;
    virtual bool intersectsMapRect(const MapRect& rect) const { return boundingMapRect().intersectsRect(rect); }
    // An overlay that covers the whole map lets the map skip its base map.
    virtual bool canReplaceMapContent() const { return false; }
    LocationCoordinate2D coordinate() const override
    {
        MapRect bounds = boundingMapRect();
        return coordinateForMapPoint({ bounds.midX(), bounds.midY() });
    }
};

} // namespace zx
