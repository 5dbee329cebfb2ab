#pragma once

// What the weather-service client asks of the settings store about positions,
// providers and stations, in one place.

#include <optional>
#include <string>

namespace weatherServiceSettings {

struct Position {
    double latitude { 0 };
    double longitude { 0 };
    double speed { 0 }; // metres per second; 0 when unknown
};

std::optional<Position> lastKnownPosition();
int providerOf(const std::optional<std::string>& code);
double distanceKm(double lat1, double lon1, double lat2, double lon2);
std::optional<std::string> tideStationOf(const std::optional<std::string>& code);
std::optional<std::string> buoyStationOf(const std::optional<std::string>& code);
std::optional<std::string> airStationOf(const std::optional<std::string>& code);
// Whether a background fetch should give the follow-me location the feed's place name.
bool followMeNeedsName();
void clearFollowMeNameMark();
void checkURLCache();

} // namespace weatherServiceSettings
