#pragma once

#include "platform/location/Location.h"

#include <optional>
#include <string>

namespace zx {

// A named place found for a position. Every field may be missing; callers
// pick the first one present in their own order of preference.
struct Placemark {
    std::optional<std::string> name;
    std::optional<std::string> thoroughfare;
    std::optional<std::string> subThoroughfare;
    std::optional<std::string> locality;
    std::optional<std::string> subLocality;
    std::optional<std::string> administrativeArea;
    std::optional<std::string> subAdministrativeArea;
    std::optional<std::string> postalCode;
    std::optional<std::string> ISOcountryCode;
    std::optional<std::string> country;
    std::optional<Location> location;

    bool operator==(const Placemark&) const = default;
};

} // namespace zx
