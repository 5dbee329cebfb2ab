#pragma once

#include "sample-service/SamplePlaces.h"

#include <string>

namespace zx {

// A temperature in degrees Celsius in degrees Fahrenheit.
inline double fahrenheit(double celsius)
{
    return celsius * 9.0 / 5.0 + 32.0;
}

// The weather of one hour at a place.
struct SampleWeather {
    double temperatureC { 0 };
    double dewPointC { 0 };
    double feltC { 0 };
    int humidity { 0 };
    int cloudCover { 0 };
    int precipitationChance { 0 };
    double precipitationMm { 0 };
    double snowMm { 0 };
    double windKmh { 0 };
    int windDegrees { 0 };
    std::string windText; // compass point, or "CALM"
    int pressureSeaLevel { 0 };
    int pressureStation { 0 };
    int uvIndex { 0 };
    bool daylight { true };
    int icon { 44 };
    std::string phrase;
};

// One local day at a place, as the forecast's days give it: the extremes and
// sums over its 24 hours, the afternoon's weather (14:00) for its icon and
// text, and the late evening's (22:00) for its night.
struct SampleDay {
    double highC { 0 };
    double lowC { 0 };
    double rainMm { 0 };
    double snowMm { 0 };
    int precipitationChance { 0 };
    int humidity { 0 }; // mean
    int uvIndex { 0 };
    int geomagneticIndex { 0 }; // the day's largest
    SampleWeather afternoon;
    SampleWeather night;
};

// Sun and moon of one local day at a place.
struct SampleSunMoon {
    double sunriseHour { 6 }; // local hours after midnight
    double sunsetHour { 18 };
    int dayLengthSeconds { 0 };
    int moonAgeDays { 0 };
    int moonPhaseIndex { 0 }; // 0 new .. 7 waning crescent
    std::string moonPhaseName;
    double moonriseHour { 0 };
    double moonsetHour { 12 };
};

// A made-up but plausible and stable weather for any place and time: the
// season and latitude set the temperature, the hour of the day its daily
// swing, and smooth noise seeded by the place gives clouds, rain, wind and
// pressure. Asking twice for the same hour answers the same weather, so a
// forecast does not jump between two downloads.
class SampleWeatherModel {
public:
    explicit SampleWeatherModel(SamplePlace place);

    const SamplePlace& place() const { return m_place; }
    SampleWeather at(double utcSeconds) const;
    // `localDay`: days since 1970 in the place's own time.
    SampleDay day(long localDay) const;
    SampleSunMoon sunMoon(long localDay) const;

    static std::string compassText(int degrees);
    // When the current conditions of a moment were observed: the last full
    // 20 minutes. Every answer that tells the present weather of a place
    // tells that observation.
    static double observedAt(double utcNow);
    // The whole degrees a client shows for a temperature that a forecast
    // writes with one decimal: rounded as written, then halves to even.
    static long shownDegrees(double value);
    // The planetary geomagnetic (Kp) index of the three hours (from 00:00
    // GMT on) that hold a moment: the same for every place.
    static int geomagneticIndex(double utcSeconds);

private:
    double noise(const std::string& channel, double hours, double knotHours) const;

    SamplePlace m_place;
};

} // namespace zx
