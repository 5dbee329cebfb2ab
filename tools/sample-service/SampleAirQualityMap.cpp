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
    static constexpr int limits[] = { 50, 100, 150, 200, 300 };
    for (int i = 0; i < 5; ++i) {
        if (index <= limits[i])
            return i;
    }
    return 5;
}

SampleAnswer SampleAirQualityMap::answer(const SampleQuery& query, double utcNow)
{
    double top = std::atof(query.parameter("top").c_str());
    double left = std::atof(query.parameter("left").c_str());
    double bottom = std::atof(query.parameter("bottom").c_str());
    double right = std::atof(query.parameter("right").c_str());
    int columns = std::clamp(std::atoi(query.parameter("numberX").c_str()), 1, 10);
    int rows = std::clamp(std::atoi(query.parameter("numberY").c_str()), 1, 10);
    long hour = static_cast<long>(std::floor(utcNow / 3600.0));

    std::string body = sampletext::xmlDeclaration + "<AQIRegion>\n";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            double latitude = top - (row + 0.5) * (top - bottom) / rows;
            double longitude = left + (column + 0.5) * (right - left) / columns;
            SamplePlace place = SamplePlaces::forPosition(latitude, longitude);
            unsigned seed = SamplePlaces::hash(place.code);
            // A daily swing around the place's own level: worst in the afternoon.
            double localHour = std::fmod(hour + place.gmtMinutes / 60.0 + 48.0, 24.0);
            int index = std::max(0, static_cast<int>(15 + seed % 120 + 25 * std::sin((localHour - 9.0) * M_PI / 12.0)));
            char values[320];
            std::snprintf(values, sizeof values,
                " day=\"0\" allDay=\"0\" lat=\"%.3f\" lon=\"%.3f\" AQI=\"%d\" category=\"%d\" tz=\"%d\" "
                "stationCode=\"AQ%05u\"/>\n",
                latitude, longitude, index, category(index), place.gmtMinutes, seed % 100000);
            body += "<AirQuality type=\"999\" name=\"" + percentEscaped(place.name) + "\"" + values;
        }
    }
    return SampleAnswer { 200, "text/xml; charset=utf-8", body + "</AQIRegion>\n" };
}

} // namespace zx
