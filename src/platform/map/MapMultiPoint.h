/*
 * Keeps a run of map points together with the rectangle around them, shared by polygons and
 * polylines. The two subclasses add only their type, while points and bounds stay in the base,
 * which has no setters.
 */
#pragma once

#include "platform/map/MapOverlay.h"

#include <vector>

namespace zx {

// An overlay made of a run of map points (polygons and polylines).
class MapMultiPoint : public MapOverlay {
public:
    const std::vector<MapPoint>& points() const { return m_points; }
    std::size_t pointCount() const { return m_points.size(); }
    std::vector<LocationCoordinate2D> coordinates() const;
    MapRect boundingMapRect() const override { return m_bounds; }

protected:
    explicit MapMultiPoint(const std::vector<LocationCoordinate2D>& coordinates);
    explicit MapMultiPoint(std::vector<MapPoint> points);

private:
    std::vector<MapPoint> m_points;
    // Handed out as stored by boundingMapRect(), which overlays are tested and placed by, so a
    // call costs the same however many points there are.
    MapRect m_bounds { mapRectNull() };
};

class MapPolygon : public MapMultiPoint {
public:
    explicit MapPolygon(const std::vector<LocationCoordinate2D>& coordinates)
        : MapMultiPoint(coordinates)
    { }
    explicit MapPolygon(std::vector<MapPoint> points)
        : MapMultiPoint(std::move(points))
    { }
};

class MapPolyline : public MapMultiPoint {
public:
    explicit MapPolyline(const std::vector<LocationCoordinate2D>& coordinates)
        : MapMultiPoint(coordinates)
    { }
    explicit MapPolyline(std::vector<MapPoint> points)
        : MapMultiPoint(std::move(points))
    { }
};

} // namespace zx
