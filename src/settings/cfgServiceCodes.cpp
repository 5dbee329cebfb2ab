/*
 * Answers questions about a place from its code, its coordinates or the device's country. Provider
 * and station lookups accept either a code or a saved location's identifier and go through the
 * shared store to resolve it. The Canadian radar check first settles the provider, because each
 * provider has its own table and its own way of writing the number. The coordinate, country and
 * distance helpers work without the store.
 */
#include "settings/cfgService.h"

#include "settings/cfgCanadaRadar.h"
#include "settings/cfgText.h"

#include "platform/base/Locale.h"

#include <cmath>
#include <numbers>

namespace {

constexpr const char* kFollowMeSecondProvider = "Current location Foreca";
constexpr size_t kIdentifierLength = 30;
constexpr double kEarthRadiusKm = 6367.0;

struct RadarRectangle {
    double north, south, west, east;
    int bit;
};

// Contiguous United States, Hawaii, Alaska, Puerto Rico, Japan.
constexpr RadarRectangle kRadarRectangles[] = { { 50.0, 24.0, -130.0, -50.0, 1 }, { 25.0, 18.0, -162.0, -153.0, 1 },
    { 71.0, 55.0, -169.0, -141.0, 1 }, { 18.0, 17.0, -67.0, -65.5, 1 }, { 45.0, 22.0, 122.0, 147.0, 2 } };

// A text long enough to be a location's identifier stands for that location's code.
cfgService::Text codeForText(const cfgService::Text& codeOrGUID)
{
    // Shorter texts skip the store lookup and pass through as they are; so does a long text that
    // matches no saved location.
    if (!codeOrGUID || codeOrGUID->size() < kIdentifierLength)
        return codeOrGUID;
    auto store = cfgService::sharedCfgService();
    if (auto location = store->getLocation(store->getLocationIndex(codeOrGUID)))
        return location->m_pCode();
    return codeOrGUID;
}

cfgService::Location savedLocation(const cfgService::Text& codeOrGUID)
{
    auto store = cfgService::sharedCfgService();
    return store->getLocation(store->getLocationIndex(codeOrGUID));
}

cfgService::Text stationCode(const cfgService::Text& code)
{
    // A station code needs at least two characters; anything shorter is reported as no station.
    if (!code || code->size() < 2)
        return std::nullopt;
    return code;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

int cfgService::getProviderFromLocation(const Text& codeOrGUID)
{
    if (!codeOrGUID)
        return 0;
    std::string code = codeForText(codeOrGUID).value_or("");
    // Follow-me texts are settled before the number test, which would read their words as 0 and
    // give provider 1 to both of them.
    if (isFollowByLocation(code))
        return code == kFollowMeSecondProvider ? 2 : 1;
    // Among numeric codes exactly five digits mean provider 1, so "10001" gives 1 and "106167865"
    // gives 2. A code that starts with letters, such as "USNY0996", reads as 0 and falls through
    // to provider 1.
    if (cfgText::longLongValue(code) != 0)
        return code.size() == 5 ? 1 : 2;
    return 1;
}

cfgService::Text cfgService::getTideStationFromLocation(const Text& codeOrGUID)
{
    auto location = savedLocation(codeOrGUID);
    return location ? stationCode(location->m_pstrTideCode()) : std::nullopt;
}

cfgService::Text cfgService::getBuoyStationFromLocation(const Text& codeOrGUID)
{
    auto location = savedLocation(codeOrGUID);
    return location ? stationCode(location->m_pstrBuoyCode()) : std::nullopt;
}

cfgService::Text cfgService::getAirStationFromLocation(const Text&)
{
    return std::nullopt;
}

bool cfgService::isCanadaRadar(const Text& code)
{
    // The widgets carry no coverage tables.
    if (!code || isWidgetType(ewtAnyWidget))
        return false;
    switch (getProviderFromLocation(code)) {
    case 2:
        return cfgCanadaRadar::hasSecondProviderPlace(cfgText::intValue(*code));
    case 1:
        // The number starts after the four letters: "CAXX0504" is looked up as 504. The size test
        // also guarantees that substr(4) has digits to work on.
        return cfgText::contains(*code, "CAXX") && code->size() >= 6
            && cfgCanadaRadar::hasFirstProviderStation(cfgText::intValue(std::string_view(*code).substr(4)));
    default:
        return false;
    }
}

bool cfgService::isCanadaRadar(const Text& code, const cfgService*)
{
    return isCanadaRadar(code);
}

int cfgService::isRadarCoord(const zx::LocationCoordinate2D& coordinate)
{
    int mask = 0;
    // A point outside every rectangle leaves the mask at 0; edges count as inside.
    for (const RadarRectangle& rectangle : kRadarRectangles) {
        bool inside = coordinate.latitude >= rectangle.south && coordinate.latitude <= rectangle.north
            && coordinate.longitude >= rectangle.west && coordinate.longitude <= rectangle.east;
        if (inside)
            mask |= rectangle.bit;
    }
    return mask;
}

bool cfgService::checkCountry(const Text& country)
{
    if (!country)
        return false;
    std::string current = zx::Locale::current().countryCode();
    // A locale without a region has an empty country code, which must not match an empty argument.
    return !current.empty() && current == *country;
}

double cfgService::gpsDistance(double lat1, double long1, double lat2, double long2)
{
    double halfLatitude = std::sin(radians(lat2 - lat1) / 2.0);
    double halfLongitude = std::sin(radians(long2 - long1) / 2.0);
    double a = std::cos(radians(lat1)) * std::cos(radians(lat2)) * halfLongitude * halfLongitude
        + halfLatitude * halfLatitude;
    // Haversine formula: a is 0 for equal points and 1 for opposite ones, so the angle runs from 0
    // to pi. One degree of latitude comes to about 111.13 km.
    return 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a)) * kEarthRadiusKm;
}
