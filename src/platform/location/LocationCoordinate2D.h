#pragma once

#include <cmath>

namespace zx {

// A geographic position in degrees on the WGS-84 ellipsoid.
struct LocationCoordinate2D {
    double latitude { 0 };
    double longitude { 0 };

    // Latitude within -90..90 and longitude within -180..180, both finite.
    bool isValid() const
    {
        return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90.0 && latitude <= 90.0
            && longitude >= -180.0 && longitude <= 180.0;
    }

    bool operator==(const LocationCoordinate2D&) const = default;
};

inline LocationCoordinate2D locationCoordinate2DMake(double latitude, double longitude)
{
    return { latitude, longitude };
}

inline bool locationCoordinate2DIsValid(const LocationCoordinate2D& coordinate)
{
    return coordinate.isValid();
}

// The coordinate that stands for "no position".
inline constexpr LocationCoordinate2D kLocationCoordinate2DInvalid { -180.0, -180.0 };

// Great-circle distance in metres between two coordinates on a sphere of the
// Earth's mean radius (haversine form, stable for short distances).
double greatCircleDistance(const LocationCoordinate2D& from, const LocationCoordinate2D& to);

inline constexpr double kEarthMeanRadiusMeters = 6371008.8;

} // namespace zx
