#pragma once

#include "platform/location/Location.h"
#include "platform/location/LocationError.h"

#include <functional>
#include <string>
#include <vector>

namespace zx {

// Where positions come from (the desktop's location service, a fixed
// position, a script in tests). A source reports to its sink from any thread;
// LocationServices hands everything on to the main loop in the order reported.
class LocationSource {
public:
    struct Sink {
        std::function<void(std::vector<Location>)> locations;
        std::function<void(LocationError)> error;
        // The source itself refused the program (e.g. the desktop's agent said no).
        std::function<void()> accessDenied;
    };
    struct Request {
        double desiredAccuracy { kLocationAccuracyHundredMeters };
        double distanceFilter { kDistanceFilterNone };
    };

    virtual ~LocationSource() = default;
    virtual std::string name() const = 0;
    // Whether the source can deliver positions at all.
    virtual bool isAvailable() const = 0;
    virtual void start(const Request& request, Sink sink) = 0;
    // After stop() returns the source reports nothing more.
    virtual void stop() = 0;
};

} // namespace zx
