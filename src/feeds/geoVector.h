#pragma once

#include "platform/geo/MapGeometry.h"
#include "platform/location/LocationCoordinate2D.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One polygon of a warning area, read from the feed's vertex text
// ("lat,lon lat,lon ..."). A vertex with a 0 latitude or longitude stands
// for a missing value and is left out.
class geoVector {
public:
    using Text = std::optional<std::string>;

    explicit geoVector(const Text& text);

    int32_t getCount() const { return static_cast<int32_t>(m_parrCLLocation2DPoints_.size()); }
    // The vertex's map point; both coordinates +infinity outside the polygon.
    zx::MapPoint getMapPointByIndex(int32_t index) const;
    // The vertex; both values +infinity outside the polygon.
    zx::LocationCoordinate2D getCoordinateByIndex(int32_t index) const;
    // The map rectangle of the vertices inside the world; the null rectangle
    // without such vertices or for a polygon across the 180th meridian.
    zx::MapRect getBoundingRect() const;
    zx::CoordinateRegion getBoundingRegion() const;

    const std::vector<zx::LocationCoordinate2D>& m_parrCLLocation2DPoints() const { return m_parrCLLocation2DPoints_; }

private:
    std::vector<zx::LocationCoordinate2D> m_parrCLLocation2DPoints_;
};
