#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class cityCode;
class sLocation;

// A plain-text summary of the saved locations' forecasts: for each location
// the current conditions and the coming hours, fetched through the weather
// service client (from its cache while that is fresh, and from the stored copy
// when the service cannot be reached). The console mode of the program prints it.
class ForecastSummary {
public:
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
    // Prints every location; answers the number of locations without a forecast to show.
    static int print(std::FILE* out, int hours = 6);
};
