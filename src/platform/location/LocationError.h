#pragma once

#include <string>

namespace zx {

// Error codes of the location manager and the geocoder.
enum class LocationErrorCode {
    LocationUnknown = 0, // no fix yet; the manager keeps trying
    Denied = 1, // the user refused, or location services are off
    Network = 2, // a source or service could not be reached
    GeocodeFoundNoResult = 8,
    GeocodeCanceled = 10,
};

struct LocationError {
    LocationErrorCode code { LocationErrorCode::LocationUnknown };
    std::string description;

    int codeValue() const { return static_cast<int>(code); }
};

// Whether the program may use the position; the values are the ones the
// program stores and compares.
enum class AuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

inline bool isAuthorized(AuthorizationStatus status)
{
    return status == AuthorizationStatus::AuthorizedAlways || status == AuthorizationStatus::AuthorizedWhenInUse;
}

} // namespace zx
