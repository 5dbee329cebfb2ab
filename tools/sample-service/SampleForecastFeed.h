#pragma once

#include "sample-service/SamplePlaces.h"

#include <optional>
#include <string>

namespace zx {

// Which parts of the forecast feed a request asked for (its query flags).
struct SampleFeedParts {
    bool currentConditions { true };
    bool daily { true };
    bool hourly { true };
    bool alerts { true };
    bool earthquakes { true };
    bool archive { true };
    bool archive365 { true };
    bool tide { true };
    bool seaTemperature { true };
    bool airQuality { true };
    int days { 10 };
    int hours { 72 };
    // The code the feed answers for (its "LOC"): the code asked for, which is
    // the second provider's for that provider's requests. Empty: the place's
    // first provider code.
    std::string locationCode {};
    // The air-quality station asked for by its code: the air quality is
    // the station's, the rest of the feed the place's.
    std::optional<SamplePlace> airStation {};
};

// Writes the forecast feed of a place for a moment: the header (names,
// codes, position, offsets, issue date), the current conditions, forecast
// days with their day and night parts, forecast hours starting with the
// current hour, the pressure and temperature archives of the last 24 hours,
// watches and warnings, the earthquakes near the place, the 365-day archive,
// the tide of a nearby station and the air quality (SampleFeedSections). Values come from SampleWeatherModel,
// so the feed is plausible and stable within the hour.
class SampleForecastFeed {
public:
    static std::string generate(const SamplePlace& place, double utcNow, const SampleFeedParts& parts = {});
};

} // namespace zx
