#pragma once

#include "platform/location/Location.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class cityCode;
class sLocation;

// A plain-text summary of the saved locations' forecasts: for each location
// the current conditions and the coming hours, fetched through the weather
// service client (from its cache while that is fresh, and from the stored copy
// when the service cannot be reached). The console mode of the program prints it.
//
// A follow-me location is forecast for the device's position: the one the
// caller's position finder gives, else the last known one of the settings;
// without either its line names the missing position.
class ForecastSummary {
public:
    using PositionFinder = std::function<std::optional<zx::Location>()>;
    // The line's reason when a follow-me location has no position.
    static constexpr const char* kPositionUnknown
        = "position unknown (no location service answered; set ZEPHYRIX_POSITION=LAT,LON)";

    // The code used when no location has been saved yet.
    static constexpr const char* kDefaultLocationCode = "10001";
    static constexpr const char* kDefaultLocationName = "New York";

    // The text of one location, and whether it shows a forecast (current
    // conditions or hours, fresh or stored).
    struct Description {
        std::string text;
        bool showsForecast { false };
    };

    // The saved locations, or the default location when there are none.
    static std::vector<std::shared_ptr<sLocation>> locationsToShow();
    // The text for one location: a header line, "Now" and up to `hours` hours;
    // or one line saying why there is no forecast to show.
    static std::string describe(const sLocation& location, int hours);
    static Description describeLocation(const sLocation& location, int hours);
    // The lines of a parsed forecast.
    static std::string describeForecast(const cityCode& forecast, int hours);
    // The current conditions in one line ("12°, Cloudy"), in the forecast's
    // temperature unit and the interface language; a part the feed lacks is
    // left out, and empty when it has neither.
    static std::string currentConditions(const cityCode& forecast);
    // The current conditions of the location's stored forecast, however old,
    // read without asking the service: a caller that must answer at once (the
    // desktop's search) cannot wait for the network. Nothing without one.
    static std::optional<std::string> storedConditions(const sLocation& location);
    // How many locations a printout showed with a forecast, and how many
    // without one (their lines say why).
    struct Printed {
        int shown { 0 };
        int missing { 0 };
    };
    // Prints every location. The finder is asked once, and only when a
    // follow-me location is saved; the position it gives is used for this
    // printout and not saved.
    static Printed print(std::FILE* out, int hours = 6, const PositionFinder& findPosition = {});
};
