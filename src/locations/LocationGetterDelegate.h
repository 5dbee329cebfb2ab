#pragma once

#include "platform/location/Location.h"
#include "platform/location/Placemark.h"

#include <optional>
#include <string>

// Hears the device's position for the follow-me location, from the foreground
// getter and from the background monitor (whose fixes carry
// kBackgroundFixAccuracy as both accuracies). Always on the main thread.
class LocationGetterDelegate {
public:
    virtual ~LocationGetterDelegate() = default;
    virtual void newPhysicalLocation(const zx::Location& location) = 0;
    virtual void gpsError(const std::string& text) = 0;
    // The place of the last fix, or none after a failed reverse geocoding.
    virtual void reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark) = 0;
};
