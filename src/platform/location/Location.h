#pragma once

#include "platform/location/LocationCoordinate2D.h"

#include <string>

namespace zx {

// Desired-accuracy levels a location manager may be given, in metres.
inline constexpr double kLocationAccuracyBestForNavigation = -2.0;
inline constexpr double kLocationAccuracyBest = -1.0;
inline constexpr double kLocationAccuracyNearestTenMeters = 10.0;
inline constexpr double kLocationAccuracyHundredMeters = 100.0;
inline constexpr double kLocationAccuracyKilometer = 1000.0;
inline constexpr double kLocationAccuracyThreeKilometers = 3000.0;
// Distance filter that reports every movement.
inline constexpr double kDistanceFilterNone = -1.0;

// One position fix: where, how sure, how fast, when. A negative accuracy,
// speed or course means the value is not known. Immutable once made.
class Location {
public:
    Location() = default;
    // A fix at the coordinate now, with accuracies 0 and no speed or course.
    Location(double latitude, double longitude);
    Location(const LocationCoordinate2D& coordinate, double altitude, double horizontalAccuracy,
        double verticalAccuracy, double timestamp);
    Location(const LocationCoordinate2D& coordinate, double altitude, double horizontalAccuracy,
        double verticalAccuracy, double course, double speed, double timestamp);

    const LocationCoordinate2D& coordinate() const { return m_coordinate; }
    double altitude() const { return m_altitude; }
    double horizontalAccuracy() const { return m_horizontalAccuracy; }
    double verticalAccuracy() const { return m_verticalAccuracy; }
    double course() const { return m_course; }
    double speed() const { return m_speed; }
    // Seconds since 1970.
    double timestamp() const { return m_timestamp; }

    // Great-circle metres to another fix.
    double distanceFromLocation(const Location& other) const;
    std::string description() const;

    bool operator==(const Location&) const = default;

private:
    LocationCoordinate2D m_coordinate;
    double m_altitude { 0 };
    double m_horizontalAccuracy { -1 };
    double m_verticalAccuracy { -1 };
    double m_course { -1 };
    double m_speed { -1 };
    double m_timestamp { 0 };
};

} // namespace zx
