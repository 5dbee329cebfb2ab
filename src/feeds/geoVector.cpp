/*
 * Parses a polygon's vertex text once, in the constructor, and answers later questions from the
 * stored points. Lookups by index check the range first and hand back infinities instead of
 * failing. The two bounding methods gather the vertices in an Extent and turn its corners into map
 * geometry: the rectangle takes the vertices within world range, the region takes them all.
 */
#include "feeds/geoVector.h"

#include "platform/base/Numbers.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool insideWorld(const zx::LocationCoordinate2D& vertex)
{
    // A NaN fails these comparisons, so a vertex holding one counts as outside.
    return vertex.latitude >= -90 && vertex.latitude <= 90 && vertex.longitude >= -180 && vertex.longitude <= 180;
}

// Starts inside out, minima at +infinity and maxima at -infinity, so the first vertex added sets
// all four bounds. With nothing added they stay infinite, so callers check any before using them.
struct Extent {
    double minLatitude { kInfinity };
    double maxLatitude { -kInfinity };
    double minLongitude { kInfinity };
    double maxLongitude { -kInfinity };
    bool any { false };

    void add(const zx::LocationCoordinate2D& vertex)
    {
        minLatitude = std::min(minLatitude, vertex.latitude);
        maxLatitude = std::max(maxLatitude, vertex.latitude);
        minLongitude = std::min(minLongitude, vertex.longitude);
        maxLongitude = std::max(maxLongitude, vertex.longitude);
        any = true;
    }
};

} // namespace

geoVector::geoVector(const Text& text)
{
    if (!text)
        return;
    std::size_t start = 0;
    const std::string& vertices = *text;
    while (start < vertices.size()) {
        std::size_t end = vertices.find(' ', start);
        if (end == std::string::npos)
            end = vertices.size();
        std::string_view token(vertices.data() + start, end - start);
        // Moves on before the checks below, so a skipped token cannot stall the loop. Two spaces
        // in a row give an empty token, which has no comma and is dropped.
        start = end + 1;
        auto comma = token.find(',');
        if (comma == std::string_view::npos)
            continue;
        double latitude = zx::floatValue(token.substr(0, comma));
        double longitude = zx::floatValue(token.substr(comma + 1));
        if (latitude == 0 || longitude == 0)
            continue;
        m_parrCLLocation2DPoints_.push_back(zx::locationCoordinate2DMake(latitude, longitude));
    }
}

zx::LocationCoordinate2D geoVector::getCoordinateByIndex(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return zx::locationCoordinate2DMake(kInfinity, kInfinity);
    return m_parrCLLocation2DPoints_[static_cast<std::size_t>(index)];
}

zx::MapPoint geoVector::getMapPointByIndex(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return { kInfinity, kInfinity };
    return zx::mapPointForCoordinate(m_parrCLLocation2DPoints_[static_cast<std::size_t>(index)]);
}

zx::MapRect geoVector::getBoundingRect() const
{
    Extent extent;
    for (const auto& vertex : m_parrCLLocation2DPoints_) {
        if (insideWorld(vertex))
            extent.add(vertex);
    }
    // Vertices at 170 and -170 are 20 degrees apart across the meridian, but their minimum and
    // maximum would span 340 degrees the other way round.
    if (!extent.any || (extent.maxLongitude > 160 && extent.minLongitude < -160))
        return zx::mapRectNull();
    zx::MapPoint topLeft
        = zx::mapPointForCoordinate(zx::locationCoordinate2DMake(extent.maxLatitude, extent.minLongitude));
    zx::MapPoint bottomRight
        = zx::mapPointForCoordinate(zx::locationCoordinate2DMake(extent.minLatitude, extent.maxLongitude));
    return zx::mapRectMake(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

zx::CoordinateRegion geoVector::getBoundingRegion() const
{
    Extent extent;
    for (const auto& vertex : m_parrCLLocation2DPoints_)
        extent.add(vertex);
    if (!extent.any)
        return zx::coordinateRegionForMapRect(zx::mapRectNull());
    auto center = zx::locationCoordinate2DMake(
        (extent.minLatitude + extent.maxLatitude) / 2, (extent.minLongitude + extent.maxLongitude) / 2);
    double northSouth = zx::greatCircleDistance(zx::locationCoordinate2DMake(extent.minLatitude, extent.maxLongitude),
        zx::locationCoordinate2DMake(extent.maxLatitude, extent.maxLongitude));
    // The width depends on the latitude it is taken at, as meridians draw together towards the
    // poles; this one is taken along the southern edge.
    double eastWest = zx::greatCircleDistance(zx::locationCoordinate2DMake(extent.minLatitude, extent.minLongitude),
        zx::locationCoordinate2DMake(extent.minLatitude, extent.maxLongitude));
    return zx::coordinateRegionMakeWithDistance(center, northSouth, eastWest);
}
