/*
 * Builds the base addresses for location requests from the settings, read afresh on each call,
 * with a default behind an empty or missing one. hostTable joins scheme, host label and numbered
 * domain into one entry for each domain.
 */
#include "locations/LocationServiceHosts.h"

#include "settings/cfgService.h"

#include "platform/base/Format.h"

#include <cstdlib>

namespace {

std::string portSuffix()
{
    const char* port = std::getenv("ZEPHYRIX_SERVICE_PORT");
    // An empty variable counts as unset, so the default domain doesn't end in a bare colon.
    if (!port || !*port)
        return {};
    return std::string(":") + port;
}

std::string stored(cfgService& cfg, Setting setting, std::string_view member = {})
{
    auto value = cfg.textSetting(setting, member);
    return value ? *value : std::string();
}

} // namespace

std::string LocationServiceHosts::scheme(cfgService& cfg)
{
    return stored(cfg, Setting::LocationScheme) == "https" ? "https" : "http";
}

std::string LocationServiceHosts::domain(cfgService& cfg, int number)
{
    if (auto value = stored(cfg, Setting::LocationDomain, std::to_string(number)); !value.empty())
        return value;
    // Only the default gets the port; a stored domain is used as it is. With the port set to 8080,
    // number 2 gives "loc2.localhost:8080".
    return zx::format("loc%d.localhost", number) + portSuffix();
}

std::string LocationServiceHosts::hostLabel(cfgService& cfg, const std::string& kind)
{
    if (auto value = stored(cfg, Setting::LocationHostLabel, kind); !value.empty())
        return value;
    return kind;
}

const char* LocationServiceHosts::kindForOverrideType(int overrideType)
{
    if (overrideType == 1)
        return kStations;
    if (overrideType == 2)
        return kTides;
    return kPlaces;
}

std::vector<std::string> LocationServiceHosts::hostTable(cfgService& cfg, int overrideType)
{
    std::string prefix = scheme(cfg) + "://" + hostLabel(cfg, kindForOverrideType(overrideType)) + ".";
    std::vector<std::string> table;
    for (int number = 1; number <= kDomainCount; ++number)
        table.push_back(prefix + domain(cfg, number));
    return table;
}
