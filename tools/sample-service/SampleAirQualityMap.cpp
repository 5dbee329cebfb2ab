/*
 * Turns a map region into a grid of air-quality stations and rates the air at each one. The answer
 * walks the grid cell by cell, makes a station code from the cell's centre, turns that code back
 * into a place and computes the place's index for the current hour. Nothing is stored: an index
 * follows from the place's code, its time offset and the hour, so repeated requests agree.
 */
#include "sample-service/SampleAirQualityMap.h"

#include "sample-service/SamplePlaces.h"
#include "sample-service/SampleText.h"
#include "sample-service/SampleXml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zx {

int SampleAirQualityMap::category(int index)
{
    // Limits are inclusive and must stay ascending, as the first one that holds the index wins: 50
    // gives 0, 151 gives 3, and 301 passes them all and gives 5.
    static constexpr int limits[] = { 50, 100, 150, 200, 300 };
    for (int i = 0; i < 5; ++i) {
        if (index <= limits[i])
            return i;
    }
    return 5;
}

int SampleAirQualityMap::index(const SamplePlace& place, double utcSeconds)
{
    double hour = std::floor(utcSeconds / 3600.0);
    unsigned seed = SamplePlaces::hash(place.code);
    double localHour = std::fmod(hour + place.gmtMinutes / 60.0 + 48.0, 24.0);
    if (localHour < 0)
        localHour += 24.0;
    // The sine peaks at 15:00 local time and is lowest at 3:00. With a seed remainder of 40 the
    // index swings between 30 and 80; over all remainders the sum runs from -10 to 159, hence the
    // floor at zero.
    return std::max(0, static_cast<int>(15 + seed % 120 + 25 * std::sin((localHour - 9.0) * M_PI / 12.0)));
}

std::string SampleAirQualityMap::stationCode(double latitude, double longitude)
{
    return "AQ" + SamplePlaces::positionDigits(latitude, longitude);
}

SamplePlace SampleAirQualityMap::stationPlace(const std::string& code)
{
    double latitude = 0, longitude = 0;
    if (code.rfind("AQ", 0) == 0 && SamplePlaces::positionFromDigits(code.substr(2), latitude, longitude))
        return SamplePlaces::forPosition(latitude, longitude);
    return SamplePlaces::forCode(code);
}

SampleAnswer SampleAirQualityMap::answer(const SampleQuery& query, double utcNow)
{
    double top = std::atof(query.parameter("top").c_str());
    double left = std::atof(query.parameter("left").c_str());
    double bottom = std::atof(query.parameter("bottom").c_str());
    double right = std::atof(query.parameter("right").c_str());
    int columns = std::clamp(std::atoi(query.parameter("numberX").c_str()), 1, 10);
    int rows = std::clamp(std::atoi(query.parameter("numberY").c_str()), 1, 10);

    std::string body = sampletext::xmlDeclaration + "<AQIRegion>\n";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The station stands where its code says: the cell's centre to
            // the hundredth of a degree.
            double latitude = std::round((top - (row + 0.5) * (top - bottom) / rows) * 100) / 100;
            double longitude = std::round((left + (column + 0.5) * (right - left) / columns) * 100) / 100;
            std::string code = stationCode(latitude, longitude);
            // Going through the code, not the coordinates, gives the same place that a forecast
            // request naming this station gets.
            SamplePlace place = stationPlace(code);
            int value = index(place, utcNow);
            char values[320];
            std::snprintf(values, sizeof values,
                " day=\"0\" allDay=\"0\" lat=\"%.2f\" lon=\"%.2f\" AQI=\"%d\" category=\"%d\" tz=\"%d\" "
                "stationCode=\"%s\"/>\n",
                latitude, longitude, value, category(value), place.gmtMinutes, code.c_str());
            body += "<AirQuality type=\"999\" name=\"" + percentEscaped(place.name) + "\"" + values;
        }
    }
    return SampleAnswer { 200, "text/xml; charset=utf-8", body + "</AQIRegion>\n" };
}

} // namespace zx
