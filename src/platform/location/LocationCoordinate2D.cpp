/*
 * Computes the surface distance between two coordinates given in degrees, using the haversine
 * formula.
 */
#include "platform/location/LocationCoordinate2D.h"

#include <algorithm>
#include <numbers>

namespace zx {

double greatCircleDistance(const LocationCoordinate2D& from, const LocationCoordinate2D& to)
{
    constexpr double radians = std::numbers::pi / 180.0;
    double lat1 = from.latitude * radians;
    double lat2 = to.latitude * radians;
    double dLat = lat2 - lat1;
    double dLon = (to.longitude - from.longitude) * radians;
    double sinLat = std::sin(dLat / 2);
    double sinLon = std::sin(dLon / 2);
    double h = sinLat * sinLat + std::cos(lat1) * std::cos(lat2) * sinLon * sinLon;
    // Rounding can push h just above 1 for nearly opposite points, where asin would return NaN, so
    // it is clamped first.
    return 2 * kEarthMeanRadiusMeters * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

} // namespace zx
