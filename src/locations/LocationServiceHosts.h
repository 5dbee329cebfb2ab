#pragma once

#include <string>
#include <vector>

class cfgService;

// Where the location service lives: five domains tried in a fixed order, each
// with one host per kind of request. The scheme, the domains and the host
// labels are settings; the defaults reach the local sample service
// ("http://places.loc1.localhost" and so on, with the port from
// ZEPHYRIX_SERVICE_PORT when that is set).
class LocationServiceHosts {
public:
    static constexpr int kDomainCount = 5;

    // The host kinds of the three tables.
    static constexpr const char* kPlaces = "places";
    static constexpr const char* kStations = "sst";
    static constexpr const char* kTides = "tide";

    // "http" or "https" (key "locscheme"); anything else reads as "http".
    static std::string scheme(cfgService& cfg);
    // Domain 1 to 5 (keys "locdomain1" .. "locdomain5").
    static std::string domain(cfgService& cfg, int number);
    // The label of a kind (keys "lochost_places", "lochost_sst", "lochost_tide").
    static std::string hostLabel(cfgService& cfg, const std::string& kind);

    // The kind that serves an override type: 1 sea-temperature and buoy
    // stations, 2 tide stations, any other value places.
    static const char* kindForOverrideType(int overrideType);
    // The five entries of the table of an override type, "scheme://host", in
    // the order they are tried.
    static std::vector<std::string> hostTable(cfgService& cfg, int overrideType);
};
