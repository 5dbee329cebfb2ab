/*
 * Converts between coordinates and Web-Mercator map points, and does the rectangle arithmetic on
 * those points. mapPointForCoordinate() and coordinateForMapPoint() are inverses within the
 * projection's latitude range, and the conversions between regions and rects are built on them. An
 * infinite origin marks the null rect, which the rect methods check before they calculate with
 * edges. The functions keep no state and share only constants.
 */
#include "platform/geo/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zx {

namespace {

    constexpr double kPi = std::numbers::pi;
    constexpr double kRadians = kPi / 180.0;
    // The projection cannot show the poles; this latitude maps to the world's edge.
    constexpr double kMaxMercatorLatitude = 85.05112877980659;
    constexpr double kEquatorialCircumferenceMeters = 40075016.68557849;
    // The length of a one-degree arc on a sphere with the mean radius.
    constexpr double kMetersPerDegreeLatitude = kEarthMeanRadiusMeters * kRadians;

} // namespace

MapRect mapRectNull()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    return { { inf, inf }, { 0, 0 } };
}

MapRect mapRectWorld()
{
    return mapRectMake(0, 0, kMapWorldSize, kMapWorldSize);
}

bool MapRect::isNull() const
{
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool MapRect::isEmpty() const
{
    // A null rect has size 0 and counts as empty, but an empty rect with a finite origin is not
    // null.
    return isNull() || size.width <= 0 || size.height <= 0;
}

bool MapRect::containsPoint(const MapPoint& point) const
{
    // The low edges belong to the rect and the high edges do not, so a point on the border of two
    // adjacent rects lies in just one of them.
    return !isNull() && point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool MapRect::containsRect(const MapRect& other) const
{
    if (isNull() || other.isNull())
        return false;
    // Shared edges are allowed here, so a rect contains itself.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

bool MapRect::intersectsRect(const MapRect& other) const
{
    if (isNull() || other.isNull())
        return false;
    // Strict comparisons: rects that only touch do not intersect, as with x ranges 0 to 10 and 10
    // to 20.
    return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY() && other.minY() < maxY();
}

MapRect MapRect::unionWith(const MapRect& other) const
{
    // Null adds nothing to a union, whereas an empty rect with a finite origin still stretches it.
    if (isNull())
        return other;
    if (other.isNull())
        return *this;
    double x0 = std::min(minX(), other.minX());
    double y0 = std::min(minY(), other.minY());
    return mapRectMake(x0, y0, std::max(maxX(), other.maxX()) - x0, std::max(maxY(), other.maxY()) - y0);
}

MapRect MapRect::intersectionWith(const MapRect& other) const
{
    if (!intersectsRect(other))
        return mapRectNull();
    // Past the check above both sizes are positive: x ranges 0 to 10 and 6 to 20 give x0 = 6 and
    // width 4.
    double x0 = std::max(minX(), other.minX());
    double y0 = std::max(minY(), other.minY());
    return mapRectMake(x0, y0, std::min(maxX(), other.maxX()) - x0, std::min(maxY(), other.maxY()) - y0);
}

MapRect MapRect::insetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    // Negative values enlarge the rect. Too large an inset turns the size negative, which
    // isEmpty() reports: width 10 with dx 6 gives -2.
    return mapRectMake(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy);
}

MapRect MapRect::offsetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    return mapRectMake(minX() + dx, minY() + dy, width(), height());
}

bool MapRect::spans180thMeridian() const
{
    return !isNull() && (maxX() > kMapWorldSize || minX() < 0);
}

MapRect MapRect::remainder() const
{
    if (!spans180thMeridian())
        return mapRectNull();
    if (maxX() > kMapWorldSize) {
        // A rect starting 10 points before the east edge with width 30 leaves 20 points over,
        // returned as x 0, width 20. max() covers a rect lying wholly beyond the edge.
        double x0 = std::max(minX(), kMapWorldSize);
        return mapRectMake(x0 - kMapWorldSize, minY(), maxX() - x0, height());
    }
    // The same for the west side: minX -10 with width 30 gives x1 = 0, so 10 points move to the
    // east end of the world.
    double x1 = std::min(maxX(), 0.0);
    return mapRectMake(minX() + kMapWorldSize, minY(), x1 - minX(), height());
}

MapPoint mapPointForCoordinate(const LocationCoordinate2D& coordinate)
{
    // At a pole s would reach 1 or -1 and the logarithm below would have no finite value.
    double latitude = std::clamp(coordinate.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    double s = std::sin(latitude * kRadians);
    // Longitude is not wrapped: 190 degrees lands beyond the east edge, which is how a rect can
    // span the 180th meridian. Longitude 0 gives half the world size.
    double x = (coordinate.longitude + 180.0) / 360.0 * kMapWorldSize;
    double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * kPi)) * kMapWorldSize;
    return { x, y };
}

LocationCoordinate2D coordinateForMapPoint(const MapPoint& point)
{
    double longitude = point.x / kMapWorldSize * 360.0 - 180.0;
    // Undoes the logarithm in mapPointForCoordinate(): the middle of the world gives latitude 0,
    // and y = 0 gives about 85.05.
    double latitude = std::atan(std::sinh(kPi * (1 - 2 * point.y / kMapWorldSize))) / kRadians;
    return { latitude, longitude };
}

double metersBetweenMapPoints(const MapPoint& a, const MapPoint& b)
{
    return greatCircleDistance(coordinateForMapPoint(a), coordinateForMapPoint(b));
}

double mapPointsPerMeterAtLatitude(double latitude)
{
    double clamped = std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    // Mercator stretches with latitude: at 60 degrees the cosine is 0.5, so a metre covers twice
    // as many points as at the equator. The clamp keeps the cosine above zero.
    return kMapWorldSize / (kEquatorialCircumferenceMeters * std::cos(clamped * kRadians));
}

double metersPerMapPointAtLatitude(double latitude)
{
    return 1.0 / mapPointsPerMeterAtLatitude(latitude);
}

CoordinateRegion coordinateRegionMakeWithDistance(
    const LocationCoordinate2D& center, double latitudinalMeters, double longitudinalMeters)
{
    // Degrees of longitude shrink towards the poles, so the same metres need a larger delta; the
    // lower bound avoids dividing by zero there.
    double cosLatitude = std::max(std::cos(center.latitude * kRadians), 1e-12);
    return { center,
        { latitudinalMeters / kMetersPerDegreeLatitude,
            longitudinalMeters / (kMetersPerDegreeLatitude * cosLatitude) } };
}

CoordinateRegion coordinateRegionForMapRect(const MapRect& rect)
{
    if (rect.isNull())
        return {};
    LocationCoordinate2D topLeft = coordinateForMapPoint(rect.origin);
    LocationCoordinate2D bottomRight = coordinateForMapPoint({ rect.maxX(), rect.maxY() });
    // The middle is taken in map points, so away from the equator its latitude is not the average
    // of the two edge latitudes.
    LocationCoordinate2D center = coordinateForMapPoint({ rect.midX(), rect.midY() });
    return { center, { topLeft.latitude - bottomRight.latitude, rect.width() / kMapWorldSize * 360.0 } };
}

MapRect mapRectForCoordinateRegion(const CoordinateRegion& region)
{
    const auto& c = region.center;
    // The north edge is the top because y grows southwards. The edges lie half a span from the
    // centre in degrees, and latitudes beyond the projection's limit are clamped on conversion.
    MapPoint topLeft = mapPointForCoordinate(
        { c.latitude + region.span.latitudeDelta / 2, c.longitude - region.span.longitudeDelta / 2 });
    MapPoint bottomRight = mapPointForCoordinate(
        { c.latitude - region.span.latitudeDelta / 2, c.longitude + region.span.longitudeDelta / 2 });
    return mapRectMake(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

} // namespace zx
