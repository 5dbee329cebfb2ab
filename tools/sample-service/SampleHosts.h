#pragma once

#include <string>
#include <vector>

namespace zx {

// The host names under which the sample service stands in for the weather
// and location services. All of them are names under ".localhost", which
// reach 127.0.0.1, so one process on one port answers for every host; it
// tells them apart by the Host header.
//
// Weather service: four service domains tried in a fixed order, plus a spare
// lookup domain; each domain carries one host per role, named
// "<role>.<domain>", e.g. "forecast.svc1.localhost".
// Location service: five domains, each with a host for place searches,
// sea-temperature station searches and tide-station searches, e.g.
// "places.loc1.localhost", "sst.loc3.localhost", "tide.loc5.localhost".
class SampleHosts {
public:
    static constexpr int serviceDomainCount = 4;
    static constexpr int locationDomainCount = 5;

    // Roles of the weather-service hosts.
    static constexpr const char* forecast = "forecast"; // first provider; place lookup and region maps
    static constexpr const char* forecast2 = "forecast2"; // second provider
    static constexpr const char* fetch = "fetch"; // background fetch, first provider
    static constexpr const char* fetch2 = "fetch2"; // background fetch, second provider
    static constexpr const char* geo = "geo"; // position update, first provider
    static constexpr const char* geo2 = "geo2"; // position update, second provider
    static constexpr const char* widget = "widget"; // widget builds, first provider
    static constexpr const char* widget2 = "widget2"; // widget builds, second provider
    static constexpr const char* radar = "radar";
    static constexpr const char* satellite = "sat";
    static constexpr const char* seaTemperature = "sst";
    static constexpr const char* tide = "tide";
    static constexpr const char* alert = "alert";

    // Kinds of the location-service hosts.
    static constexpr const char* places = "places";
    static constexpr const char* stations = "sst";
    static constexpr const char* tideStations = "tide";

    // "svc1.localhost" .. "svc4.localhost".
    static std::string serviceDomain(int number);
    // The spare domain of the place lookup: "svc5.localhost".
    static std::string spareLookupDomain();
    static std::string serviceHost(const std::string& role, int domainNumber);
    static std::vector<std::string> serviceRoles();

    // "loc1.localhost" .. "loc5.localhost".
    static std::string locationDomain(int number);
    static std::string locationHost(const std::string& kind, int domainNumber);

    // Whether `host` is `key` or lies under it ("forecast.svc1.localhost"
    // lies under "svc1.localhost"). Case does not matter.
    static bool hostMatches(const std::string& host, const std::string& key);
};

} // namespace zx
