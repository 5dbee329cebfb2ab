#pragma once

#include "platform/location/Placemark.h"

#include <optional>
#include <string>

// What a location tracker tells its owner, always on the main thread: a start,
// a published fix, a failure (services off, no permission, a manager error),
// the end of tracking, a screened fix, and the place found for a published fix
// (nothing when the geocoding failed).
class ILocationStatus {
public:
    virtual ~ILocationStatus() = default;
    virtual void started() = 0;
    virtual void succeeded(const std::string& text) = 0;
    virtual void failed(const std::string& text) = 0;
    virtual void stopped() = 0;
    virtual void updated(const std::string& text) = 0;
    virtual void reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark) = 0;
};
