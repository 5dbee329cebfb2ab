#pragma once

#include "feeds/BuoyFields.h"

#include "platform/base/TimeZone.h"

#include <cstdint>
#include <optional>
#include <string>

// A station's latest observation as the map has it (a measurement of -10000
// or less is missing), with what its card says about the station.
struct BuoyReading {
    using Text = std::optional<std::string>;
    static constexpr double kMissing = -10000;

    struct Observations {
#define ZX_BUOY_OBSERVATION(name, attribute) double name { kMissing };
        ZX_BUOY_FIELDS(ZX_BUOY_OBSERVATION)
#undef ZX_BUOY_OBSERVATION
    };

    Observations observations;
    Text time;
    // The observation time is read on the clock of the map's location.
    std::optional<zx::TimeZone> zone;
    Text fullName;
    Text station;
    int32_t source { 0 };
    int32_t ice { 0 };
    Text currentTemp;
};
