#pragma once

#include "sample-service/SamplePlaces.h"

#include <string>
#include <vector>

namespace zx {

// The optional parts of a forecast feed that the sample service adds to the
// header, conditions, days and hours: watches and warnings with an alert day,
// the 365-day archive, the tide of a station near the place and the air
// quality. Every value is made up from the place and the time, stable within
// the hour, and plausible for the current moment.
class SampleFeedSections {
public:
    static std::string alerts(const SamplePlace& place, double utcNow);
    // Daily series from 1 January of the year before last up to yesterday.
    static std::string archive365(const SamplePlace& place, double utcNow);
    static std::string airQuality(const SamplePlace& place, double utcNow);
    // A "tide" element of 10-minute heights over the window, packed as the
    // series codes the clients decode, with high and low water and the sun's
    // rise and set.
    static std::string tide(const SamplePlace& place, double utcStart, double utcEnd);
    // The tide service's answer for a station and window ("yyyy-MM-ddTHH:mm:ss" texts).
    static std::string tideDocument(const std::string& station, const std::string& start, const std::string& end);
    // Heights of the tide in centimetres at a moment.
    static int tideHeight(const SamplePlace& place, double utcSeconds);
    // Packs heights as series codes: an absolute first value, then steps.
    static std::string packSeries(const std::vector<int>& heights, int* bitCount);
};

} // namespace zx
