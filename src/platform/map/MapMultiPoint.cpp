/*
 * Keeps a list of points as map points, along with the rect around them. Coordinates are converted
 * first and passed to the map point constructor, so the bounds are worked out in one place.
 */
#include "platform/map/MapMultiPoint.h"

#include <algorithm>

namespace zx {

namespace {

    std::vector<MapPoint> toMapPoints(const std::vector<LocationCoordinate2D>& coordinates)
    {
        std::vector<MapPoint> points;
        points.reserve(coordinates.size());
        for (const auto& coordinate : coordinates)
            points.push_back(mapPointForCoordinate(coordinate));
        return points;
    }

} // namespace

MapMultiPoint::MapMultiPoint(const std::vector<LocationCoordinate2D>& coordinates)
    : MapMultiPoint(toMapPoints(coordinates))
{ }

MapMultiPoint::MapMultiPoint(std::vector<MapPoint> points)
    : m_points(std::move(points))
{
    // Each point joins as a rect of zero size.
    for (const auto& point : m_points)
        m_bounds = m_bounds.unionWith(mapRectMake(point.x, point.y, 0, 0));
}

// Converts back from map points, so a latitude beyond the projection's limit, such as 90, returns
// as about 85.05.
std::vector<LocationCoordinate2D> MapMultiPoint::coordinates() const
{
    std::vector<LocationCoordinate2D> coordinates;
    coordinates.reserve(m_points.size());
    for (const auto& point : m_points)
        coordinates.push_back(coordinateForMapPoint(point));
    return coordinates;
}

} // namespace zx
