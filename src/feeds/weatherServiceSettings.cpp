/*
 * Passes the weather service's questions about position, providers, stations and the URL cache on
 * to cfgService, so that callers need not use it directly. The follow-me pair shares one stored
 * mark: followMeNeedsName reads it and clearFollowMeNameMark resets it.
 */
#include "feeds/weatherServiceSettings.h"

#include "settings/cfgFileManager.h"
#include "settings/cfgService.h"

#include <algorithm>

namespace weatherServiceSettings {

std::optional<Position> lastKnownPosition()
{
    auto location = cfgService::sharedCfgService()->getLastKnownLocationRetained();
    // Without a stored location there is no position at all, which callers must tell apart from
    // one at 0, 0.
    if (!location)
        return std::nullopt;
    // A negative speed means the fix did not know it.
    return Position { location->coordinate().latitude, location->coordinate().longitude,
        std::max(0.0, location->speed()) };
}

int providerOf(const std::optional<std::string>& code)
{
    return cfgService::getProviderFromLocation(code);
}

double distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    return cfgService::gpsDistance(lat1, lon1, lat2, lon2);
}

std::optional<std::string> tideStationOf(const std::optional<std::string>& code)
{
    return cfgService::getTideStationFromLocation(code);
}

std::optional<std::string> buoyStationOf(const std::optional<std::string>& code)
{
    return cfgService::getBuoyStationFromLocation(code);
}

std::optional<std::string> airStationOf(const std::optional<std::string>& code)
{
    return cfgService::getAirStationFromLocation(code);
}

bool followMeNeedsName()
{
    auto store = cfgService::sharedCfgService();
    // Both conditions must hold: a set mark counts only while disableAPPLEGEO is true for this
    // store.
    return cfgService::disableAPPLEGEO(store.get()) && store->getLastKnownLocationRequiresGeocoding() != 0;
}

void clearFollowMeNameMark()
{
    cfgService::sharedCfgService()->setLastKnownLocationRequiresGeocoding(false);
}

void checkURLCache()
{
    // Without a file manager the check is silently skipped.
    if (auto manager = cfgService::sharedFileManager())
        manager->checkURLCache();
}

} // namespace weatherServiceSettings
