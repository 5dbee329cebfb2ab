/*
 * Finds a place for any code or position, so that lookups do not come back empty. Real places come
 * from a short table and the gazetteer; the others are made up by fixed rules, with nothing
 * stored. A made-up place for a position carries that position as digits in its codes, and looking
 * up such a code decodes the digits and builds the same place again. This works because positions
 * are first rounded to whole hundredths of a degree.
 */
#include "sample-service/SamplePlaces.h"

#include "sample-service/SampleGazetteer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace zx {

namespace {

    // Made-up places carry their position in their codes at both providers.
    const std::string kMadeUpCode = "ZXGP";
    // With ten digits after it this makes a twelve-digit code. The table's codes and the hashed
    // ones begin with "1000", so they cannot be taken for it.
    const std::string kMadeUpForecaCode = "19";

    // A position in whole hundredths of a degree, the longitude within
    // [-180, 180): whole numbers, so that a position read back from its
    // digits makes exactly the same place.
    struct Hundredths {
        long latitude;
        long longitude;
    };

    Hundredths hundredths(double latitude, double longitude)
    {
        // Infinite or NaN input counts as 0, as lround has no defined result for it.
        long lat = std::isfinite(latitude) ? std::clamp(std::lround(latitude * 100), -9000L, 9000L) : 0;
        long lon = std::isfinite(longitude) ? std::lround(std::fmod(longitude, 360.0) * 100) : 0;
        // The remainder of a negative number is negative in C++, so a full turn is added and the
        // remainder taken again. -190 degrees runs -19000, -1000, 35000, 17000, which is 170
        // degrees; 180 becomes -180.
        lon = ((lon + 18000) % 36000 + 36000) % 36000 - 18000;
        return { lat, lon };
    }

} // namespace

const std::vector<SamplePlace>& SamplePlaces::known()
{
    // Offsets are in minutes, so that half hours fit, as with 330 for New Delhi. The table lives
    // as long as the program, and forPosition points into it while it searches.
    static const std::vector<SamplePlace> places {
        { "USNY0996", "100005128581", "New York", "NY", "U.S.", 40.71, -74.01, -300 },
        { "USNY0001", "100005107505", "Albany", "NY", "U.S.", 42.65, -73.76, -300 },
        { "USCA0638", "100005368361", "Los Angeles", "CA", "U.S.", 34.05, -118.24, -480 },
        { "USIL0225", "100004887398", "Chicago", "IL", "U.S.", 41.88, -87.63, -360 },
        { "USFL0316", "100004164138", "Miami", "FL", "U.S.", 25.77, -80.19, -300 },
        { "UKXX0085", "100002643743", "London", "", "United Kingdom", 51.51, -0.13, 0 },
        { "FRXX0076", "100002988507", "Paris", "", "France", 48.85, 2.35, 60 },
        { "GMXX0007", "100002950159", "Berlin", "", "Germany", 52.52, 13.41, 60 },
        { "SZXX0033", "100002657896", "Zurich", "", "Switzerland", 47.37, 8.54, 60 },
        { "FIXX0002", "100000658225", "Helsinki", "", "Finland", 60.17, 24.94, 120 },
        { "RSXX0063", "100000524901", "Moscow", "", "Russia", 55.75, 37.62, 180 },
        { "RSXX1452", "100002022890", "Yuzhno-Sakhalinsk", "", "Russia", 46.96, 142.74, 660 },
        { "INXX0096", "100001273294", "New Delhi", "", "India", 28.61, 77.21, 330 },
        { "JAXX0085", "100001850147", "Tokyo", "", "Japan", 35.69, 139.69, 540 },
        { "ASXX0112", "100002147714", "Sydney", "NSW", "Australia", -33.87, 151.21, 600 },
        { "BRXX0232", "100003448439", "Sao Paulo", "", "Brazil", -23.55, -46.63, -180 },
        { "SFXX0023", "100003369520", "Cape Town", "", "South Africa", -33.92, 18.42, 120 },
        { "EGXX0004", "100000360630", "Cairo", "", "Egypt", 30.04, 31.24, 120 },
    };
    return places;
}

unsigned SamplePlaces::hash(const std::string& text)
{
    // This is 32-bit FNV-1a; the unsigned product is meant to wrap. Made-up places are derived
    // from it, so another start value or multiplier would move and rename codes for all of them.
    unsigned h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

double SamplePlaces::distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    // The haversine formula on a sphere of 6371 km radius. The date line needs no special case:
    // between 179 and -179 degrees, half the difference is 179 degrees, whose squared sine equals
    // that of 1 degree.
    constexpr double radians = M_PI / 180.0;
    double dLat = (lat2 - lat1) * radians;
    double dLon = (lon2 - lon1) * radians;
    double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

SamplePlace SamplePlaces::forCode(const std::string& code)
{
    // U.S. ZIP codes of the known places; a ZIP lookup answers the place's code.
    static const std::map<std::string, std::string> zipCodes {
        { "10001", "USNY0996" },
        { "12201", "USNY0001" },
        { "90001", "USCA0638" },
        { "60601", "USIL0225" },
        { "33101", "USFL0316" },
    };
    // The order of the lookups matters: ZIP code, table, gazetteer, position digits, and at last a
    // place hashed from the code. Each ZIP code leads to a code in the table, so the gazetteer is
    // only asked with codes that are not ZIP codes.
    auto zip = zipCodes.find(code);
    const std::string& wanted = zip == zipCodes.end() ? code : zip->second;
    for (auto& place : known()) {
        if (place.code == wanted || place.codeForeca == wanted)
            return place;
    }
    if (auto* entry = SampleGazetteer::shared().find(code))
        return entry->place;
    double latitude = 0, longitude = 0;
    for (const std::string* prefix : { &kMadeUpCode, &kMadeUpForecaCode }) {
        // A code with a made-up prefix but no valid digits after it goes on to the hashed place
        // below.
        if (code.rfind(*prefix, 0) == 0 && positionFromDigits(code.substr(prefix->size()), latitude, longitude))
            return forPosition(latitude, longitude);
    }
    unsigned h = hash(code);
    SamplePlace place;
    place.code = code;
    // The sum stays between 10000000 and 99999998, so the code has twelve digits, like those in
    // the table.
    place.codeForeca = "1000" + std::to_string(10000000 + h % 89999999);
    place.name = "Sample Town " + code;
    place.country = "Sampleland";
    // The remainder sets the latitude, from -55.00 to 54.99, and the quotient the longitude, so
    // the two do not move in step.
    place.latitude = -55.0 + (h % 11000) / 100.0;
    place.longitude = -180.0 + ((h / 11000) % 36000) / 100.0;
    place.gmtMinutes = static_cast<int>(std::lround(place.longitude / 15.0)) * 60;
    return place;
}

std::string SamplePlaces::positionDigits(double latitude, double longitude)
{
    Hundredths at = hundredths(latitude, longitude);
    char digits[48];
    // The offsets make both numbers non-negative and at most five digits long, which fixes the
    // length at ten: latitude 10.5 and longitude 20.25 give 10050 and 20025, so "1005020025".
    std::snprintf(digits, sizeof digits, "%05ld%05ld", at.latitude + 9000, at.longitude + 18000);
    return digits;
}

bool SamplePlaces::positionFromDigits(const std::string& digits, double& latitude, double& longitude)
{
    if (digits.size() != 10
        || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    long lat = std::stol(digits.substr(0, 5)) - 9000;
    long lon = std::stol(digits.substr(5)) - 18000;
    // Five digits reach 99999, so the upper ends need a check; the lower ones cannot be passed,
    // since the digits carry no sign. Longitude 180 is refused because hundredths never makes it.
    // On failure the outputs keep their values.
    if (lat > 9000 || lon >= 18000)
        return false;
    latitude = static_cast<double>(lat) / 100.0;
    longitude = static_cast<double>(lon) / 100.0;
    return true;
}

SamplePlace SamplePlaces::forPosition(double latitude, double longitude)
{
    Hundredths at = hundredths(latitude, longitude);
    double lat = static_cast<double>(at.latitude) / 100.0;
    double lon = static_cast<double>(at.longitude) / 100.0;
    // Only the short table names a position: generated region maps keep their
    // points where they were asked for, to the hundredth of a degree.
    const SamplePlace* near = nullptr;
    // The strict comparison keeps the earlier entry when two are equally far.
    for (auto& place : known()) {
        if (!near
            || distanceKm(lat, lon, place.latitude, place.longitude)
                < distanceKm(lat, lon, near->latitude, near->longitude))
            near = &place;
    }
    if (near && distanceKm(lat, lon, near->latitude, near->longitude) < 30.0)
        return *near;
    // Rounding again is harmless: 0.29 * 100 falls just under 29 in floating point, and lround
    // brings it back to 29.
    std::string digits = positionDigits(lat, lon);
    SamplePlace place;
    place.code = kMadeUpCode + digits;
    place.codeForeca = kMadeUpForecaCode + digits;
    char name[64];
    std::snprintf(name, sizeof name, "Place %.2f, %.2f", lat, lon);
    place.name = name;
    place.country = "Sampleland";
    place.latitude = lat;
    place.longitude = lon;
    // One hour for each 15 degrees, rounded to the nearest whole hour: 142.74 / 15 is about 9.5,
    // giving 10 hours or 600 minutes.
    place.gmtMinutes = static_cast<int>(std::lround(lon / 15.0)) * 60;
    return place;
}

std::vector<SamplePlace> SamplePlaces::search(const std::string& text, std::size_t limit)
{
    std::vector<SamplePlace> found;
    // The order is the gazetteer's; the places are copied, so the caller owns the result.
    for (auto* entry : SampleGazetteer::shared().search(text, limit))
        found.push_back(entry->place);
    return found;
}

std::vector<SamplePlace> SamplePlaces::nearest(double latitude, double longitude, std::size_t count)
{
    std::vector<SamplePlace> places;
    for (auto* entry : SampleGazetteer::shared().nearest(latitude, longitude, count))
        places.push_back(entry->place);
    return places;
}

} // namespace zx
