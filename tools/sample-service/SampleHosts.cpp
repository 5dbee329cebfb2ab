/*
 * Builds the service's host names from a role or kind and a numbered domain, and decides whether a
 * host belongs to a given domain.
 */
#include "sample-service/SampleHosts.h"

#include "sample-service/SampleText.h"

#include <algorithm>
#include <cctype>

namespace zx {

namespace {

    using sampletext::lowered;

} // namespace

std::string SampleHosts::serviceDomain(int number)
{
    return "svc" + std::to_string(number) + ".localhost";
}

std::string SampleHosts::spareLookupDomain()
{
    // One past the regular count, so its number never collides with theirs.
    return serviceDomain(serviceDomainCount + 1);
}

std::string SampleHosts::serviceHost(const std::string& role, int domainNumber)
{
    return role + "." + serviceDomain(domainNumber);
}

std::vector<std::string> SampleHosts::serviceRoles()
{
    return { forecast, forecast2, fetch, fetch2, geo, geo2, widget, widget2, radar, satellite, seaTemperature, tide,
        alert };
}

std::string SampleHosts::locationDomain(int number)
{
    return "loc" + std::to_string(number) + ".localhost";
}

std::string SampleHosts::locationHost(const std::string& kind, int domainNumber)
{
    return kind + "." + locationDomain(domainNumber);
}

bool SampleHosts::hostMatches(const std::string& rawHost, const std::string& rawKey)
{
    std::string host = lowered(rawHost);
    std::string key = lowered(rawKey);
    if (key.empty())
        return true;
    if (host == key)
        return true;
    // The character before the suffix must be a dot: "geo.svc1.localhost" lies under
    // "svc1.localhost", "xsvc1.localhost" does not. The size test keeps the subtraction from
    // wrapping.
    return host.size() > key.size() && host.compare(host.size() - key.size(), key.size(), key) == 0
        && host[host.size() - key.size() - 1] == '.';
}

} // namespace zx
