#pragma once

#include "platform/location/Location.h"
#include "platform/location/LocationError.h"

#include <optional>
#include <vector>

namespace zx {

class LocationManager;

// What a location manager tells its delegate, always on the main thread.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;

    // New fixes, oldest first. By default each fix is handed on to
    // locationManagerDidUpdateToLocation with the fix before it, so a delegate
    // overrides whichever of the two it prefers.
    virtual void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations);
    virtual void locationManagerDidUpdateToLocation(
        LocationManager& manager, const Location& newLocation, const std::optional<Location>& oldLocation)
    { }
    // LocationErrorCode::LocationUnknown means "no fix yet"; updates go on.
    virtual void locationManagerDidFailWithError(LocationManager& manager, const LocationError& error) { }
    virtual void locationManagerDidChangeAuthorizationStatus(LocationManager& manager, AuthorizationStatus status) { }
};

} // namespace zx
