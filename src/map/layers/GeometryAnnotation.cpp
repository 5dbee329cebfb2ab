/*
 * Turns four corner coordinates into a map rectangle and derives the centre and the grid tiles
 * from it. The rectangle is worked out from the points on each request, so replacing the centre or
 * the offset changes coordinate() but leaves the rectangles where they are.
 */
#include "map/layers/GeometryAnnotation.h"

#include "platform/base/Format.h"

#include <algorithm>

GeometryAnnotation::GeometryAnnotation(
    std::vector<zx::LocationCoordinate2D> points, std::string url, Text sclass, int type)
    : m_points(std::move(points))
    , m_pstrURL_(std::move(url))
    , m_sClass_(std::move(sclass))
    , m_itemType(type)
{
    // The object's address serves as its identity, so it is distinct only among objects alive at
    // the same time.
    char identity[32];
    std::snprintf(identity, sizeof identity, "%p", static_cast<const void*>(this));
    m_annotationID = identity;
    // With no points the minmax iterators would be the end and must not be dereferenced.
    if (!m_points.empty()) {
        auto [minLat, maxLat] = std::minmax_element(
            m_points.begin(), m_points.end(), [](const auto& a, const auto& b) { return a.latitude < b.latitude; });
        auto [minLon, maxLon] = std::minmax_element(
            m_points.begin(), m_points.end(), [](const auto& a, const auto& b) { return a.longitude < b.longitude; });
        m_span = { maxLat->latitude - minLat->latitude, maxLon->longitude - minLon->longitude };
    }
    zx::MapRect rect = getAnnotationRect();
    m_center = zx::coordinateForMapPoint({ rect.midX(), rect.midY() });
    m_boundingMapRect = rect;
}

zx::MapRect GeometryAnnotation::getAnnotationRect() const
{
    if (m_points.size() != 4)
        return {};
    zx::MapPoint northWest = zx::mapPointForCoordinate(m_points[3]);
    zx::MapPoint southEast = zx::mapPointForCoordinate(m_points[1]);
    // From 170 east to 170 west this gives -340/360 of the world's width; adding one world makes
    // it 20/360.
    double width = southEast.x - northWest.x;
    // Across the 180th meridian the east edge lies one world further east.
    if (width < 0)
        width += zx::kMapWorldSize;
    return zx::mapRectMake(northWest.x, northWest.y, width, southEast.y - northWest.y);
}

zx::MapRect GeometryAnnotation::getAnnotationTileRect(int dimension, int x, int y) const
{
    if (dimension < 1)
        return {};
    zx::MapRect rect = getAnnotationRect();
    // With dimension 2, tile (1, 0) is the north-east quarter. The indices are not checked, so x =
    // 2 would lie beyond the east edge.
    double width = rect.width() / dimension;
    double height = rect.height() / dimension;
    return zx::mapRectMake(rect.minX() + width * x, rect.minY() + height * y, width, height);
}

zx::LocationCoordinate2D GeometryAnnotation::coordinate() const
{
    // The offset is a full coordinate that replaces the centre and is not added to it; zeros,
    // which setcoord restores, mean there is none.
    if (m_coordinateOffset.latitude != 0 && m_coordinateOffset.longitude != 0)
        return m_coordinateOffset;
    return m_center;
}

int GeometryAnnotation::getRadarType() const
{
    if (m_itemType != kRadar)
        return 0;
    return !m_pstrURL_.empty() && m_pstrURL_[0] == 'j' ? 2 : 1;
}
