#pragma once

#include "sample-service/SampleAnswers.h"

namespace zx {

// The air-quality stations of a map region (the forecast host's regionfind
// with "aqi"): one station per cell of the requested grid, at the place the
// cell's centre falls on, with an index that changes with the hour and the
// category of the index scale.
class SampleAirQualityMap {
public:
    static SampleAnswer answer(const SampleQuery& query, double utcNow);
    // The category (0 good to 5 hazardous) of an index value.
    static int category(int index);
};

} // namespace zx
