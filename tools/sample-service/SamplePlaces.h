#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zx {

// A place the sample service knows: its location codes at both providers,
// names, position and offset from GMT.
struct SamplePlace {
    std::string code; // first provider's code, e.g. "SZXX0033"
    std::string codeForeca; // second provider's code
    std::string name;
    std::string state;
    std::string country;
    double latitude { 0 };
    double longitude { 0 };
    int gmtMinutes { 0 }; // whole offset from GMT in minutes
};

// The places of the sample service: a small table of real-looking places,
// and made-up but stable places for any other code or position, so that every
// location code gets a forecast.
class SamplePlaces {
public:
    // The short built-in table; searches also cover the gazetteer
    // (SampleGazetteer).
    static const std::vector<SamplePlace>& known();
    // The place of a code: a known one, or one made up from the code.
    static SamplePlace forCode(const std::string& code);
    // The place for a position, taken to the nearest hundredth of a degree:
    // the nearest known place within 30 km, else a place made up for the
    // position, whose codes carry it (positionDigits) so that forCode finds
    // the same place again.
    static SamplePlace forPosition(double latitude, double longitude);
    // Ten digits that name a position to the hundredth of a degree (latitude
    // from the south pole, longitude from the date line); codes of made-up
    // places and stations end with them.
    static std::string positionDigits(double latitude, double longitude);
    // The position of ten such digits; false when the text is not ten digits.
    static bool positionFromDigits(const std::string& digits, double& latitude, double& longitude);
    // Known places whose name begins with the text (no regard to case), most
    // populous first, then those with a later word of the name (or a code)
    // that begins with it.
    static std::vector<SamplePlace> search(const std::string& text, std::size_t limit = SIZE_MAX);
    // Known places by distance from a position, nearest first.
    static std::vector<SamplePlace> nearest(double latitude, double longitude, std::size_t count);
    static double distanceKm(double lat1, double lon1, double lat2, double lon2);
    // A stable hash of a text, for made-up values.
    static unsigned hash(const std::string& text);
};

} // namespace zx
