/*
 * Builds position fixes and derives distance and text from them; the shorter constructors delegate
 * step by step to the seven-argument one, which sets every field.
 */
#include "platform/location/Location.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"

namespace zx {

Location::Location(double latitude, double longitude)
    : Location({ latitude, longitude }, 0, 0, 0, Clock::timeNow())
{ }

// Passing -1 for course and speed marks both as not known, which keeps such a fix distinct from
// one standing still at speed 0.
Location::Location(const LocationCoordinate2D& coordinate, double altitude, double horizontalAccuracy,
    double verticalAccuracy, double timestamp)
    : Location(coordinate, altitude, horizontalAccuracy, verticalAccuracy, -1, -1, timestamp)
{ }

Location::Location(const LocationCoordinate2D& coordinate, double altitude, double horizontalAccuracy,
    double verticalAccuracy, double course, double speed, double timestamp)
    : m_coordinate(coordinate)
    , m_altitude(altitude)
    , m_horizontalAccuracy(horizontalAccuracy)
    , m_verticalAccuracy(verticalAccuracy)
    , m_course(course)
    , m_speed(speed)
    , m_timestamp(timestamp)
{ }

double Location::distanceFromLocation(const Location& other) const
{
    return greatCircleDistance(m_coordinate, other.m_coordinate);
}

std::string Location::description() const
{
    // Speed is printed before course, the reverse of the constructor's argument order.
    return format("<%.8f,%.8f> +/- %.2fm (speed %.2f mps / course %.2f) @ %.3f", m_coordinate.latitude,
        m_coordinate.longitude, m_horizontalAccuracy, m_speed, m_course, m_timestamp);
}

} // namespace zx
