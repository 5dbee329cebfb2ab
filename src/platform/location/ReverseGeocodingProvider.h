#pragma once

#include "platform/location/LocationError.h"
#include "platform/location/Placemark.h"

#include <functional>
#include <optional>
#include <vector>

namespace zx {

// A service that names places. It may answer on any thread, once per request.
class ReverseGeocodingProvider {
public:
    using Answer = std::function<void(std::vector<Placemark>, std::optional<LocationError>)>;
    virtual ~ReverseGeocodingProvider() = default;
    virtual void reverseGeocode(const Location& location, Answer answer) = 0;
};

} // namespace zx
