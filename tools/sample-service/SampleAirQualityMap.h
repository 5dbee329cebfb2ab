#pragma once

#include "sample-service/SampleAnswers.h"
#include "sample-service/SamplePlaces.h"

#include <optional>
#include <string>

namespace zx {

// The air-quality stations of a map region (the forecast host's regionfind
// with "aqi"): one station per cell of the requested grid, at the cell's
// centre, with an index that changes with the hour and the category of the
// index scale. A station's code carries its position, so a forecast request
// that names the station ("aqiCode") answers the very index its map marker
// shows.
class SampleAirQualityMap {
public:
    static SampleAnswer answer(const SampleQuery& query, double utcNow);
    // The category (0 good to 5 hazardous) of an index value.
    static int category(int index);
    // The overall index of the air at a place in the hour of a moment: the
    // place's own level with a daily swing, worst in the afternoon.
    static int index(const SamplePlace& place, double utcSeconds);
    // The code of the station at a position, and the place whose air a
    // station code measures (a code that names no position still gets a
    // place of its own).
    static std::string stationCode(double latitude, double longitude);
    static SamplePlace stationPlace(const std::string& code);
};

} // namespace zx
