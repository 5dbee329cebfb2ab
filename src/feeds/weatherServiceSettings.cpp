#include "weatherServiceSettings.h"

#include "settings/cfgService.h"

#include <cmath>
#include <cstdlib>

namespace weatherServiceSettings {

std::optional<Position> lastKnownPosition()
{
    return std::nullopt;
}

int providerOf(const std::optional<std::string>& code)
{
    if (!code)
        return 0;
    if (cfgService::isFollowByLocation(code))
        return *code == "Current location Foreca" ? 2 : 1;
    if (std::atoll(code->c_str()) != 0)
        return code->size() == 5 ? 1 : 2;
    return 1;
}

double distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    auto radians = [](double degrees) { return degrees * M_PI / 180.0; };
    double halfLatitude = std::sin(radians(lat2 - lat1) / 2.0);
    double halfLongitude = std::sin(radians(lon2 - lon1) / 2.0);
    double a = std::cos(radians(lat1)) * std::cos(radians(lat2)) * halfLongitude * halfLongitude
        + halfLatitude * halfLatitude;
    return 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a)) * 6367.0;
}

std::optional<std::string> tideStationOf(const std::optional<std::string>&)
{
    return std::nullopt;
}

std::optional<std::string> buoyStationOf(const std::optional<std::string>&)
{
    return std::nullopt;
}

std::optional<std::string> airStationOf(const std::optional<std::string>&)
{
    return std::nullopt;
}

bool followMeNeedsName()
{
    return false;
}

void clearFollowMeNameMark()
{ }

void checkURLCache()
{ }

} // namespace weatherServiceSettings
