/*
 * Derives a repeatable weather from nothing but a place and a time. at() builds one moment in
 * order of dependency: temperature, cloud and rain, then humidity, dew point, wind and felt
 * temperature, then daylight from sunMoon(), and last the icon and phrase. day() samples at() for
 * 24 hours and folds the results into extremes, sums and a mean. The variation comes from noise(),
 * which hashes place, channel and time step, so no call depends on an earlier one.
 */
#include "sample-service/SampleWeatherModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zx {

namespace {

    constexpr double radians = M_PI / 180.0;
    constexpr double synodicMonthDays = 29.530588853;
    // A new moon: 2000-01-06 18:14 GMT.
    constexpr double referenceNewMoon = 947182440.0;

    // Cosine easing from a to b for t in 0..1. The slope is zero at both ends, so neighbouring
    // segments of noise() join without a kink.
    double smoothStep(double a, double b, double t)
    {
        double s = (1 - std::cos(t * M_PI)) / 2;
        return a + (b - a) * s;
    }

    struct IconChoice {
        int day;
        int night;
        const char* dayPhrase;
        const char* nightPhrase;
    };

    // Each limit belongs to the next class: a cover of 20 is already partly cloudy. at() replaces
    // this choice when there is precipitation or fog.
    IconChoice skyIcon(int cloudCover)
    {
        if (cloudCover < 20)
            return { 32, 31, "Sunny", "Clear" };
        if (cloudCover < 50)
            return { 30, 29, "Partly Cloudy", "Partly Cloudy" };
        if (cloudCover < 80)
            return { 28, 27, "Mostly Cloudy", "Mostly Cloudy" };
        return { 26, 26, "Cloudy", "Cloudy" };
    }

} // namespace

SampleWeatherModel::SampleWeatherModel(SamplePlace place)
    : m_place(std::move(place))
{ }

// Interpolates between hashed values at fixed knots, giving -1..1. For hours 100 and knotHours 30
// the position is 3.33, so it blends knots 3 and 4 a third of the way. A larger knotHours means
// slower change.
double SampleWeatherModel::noise(const std::string& channel, double hours, double knotHours) const
{
    double position = hours / knotHours;
    // Floor, not truncation, keeps the fraction within 0..1 for times before 1970 too.
    auto knot = static_cast<long long>(std::floor(position));
    auto valueAt = [&](long long k) {
        unsigned h = SamplePlaces::hash(m_place.code + "/" + channel + "/" + std::to_string(k));
        // The remainder is 0..20000, which maps to -1..1 in steps of 0.0001.
        return (h % 20001) / 10000.0 - 1.0;
    };
    return smoothStep(valueAt(knot), valueAt(knot + 1), position - static_cast<double>(knot));
}

std::string SampleWeatherModel::compassText(int degrees)
{
    static const char* points[]
        = { "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW" };
    // The double remainder lifts negative angles, and the last one wraps the top: -10 becomes 350,
    // 350 / 22.5 rounds to 16, and 16 % 16 is 0, "N".
    int index = static_cast<int>(std::lround(((degrees % 360) + 360) % 360 / 22.5)) % 16;
    return points[index];
}

double SampleWeatherModel::observedAt(double utcNow)
{
    return std::floor(utcNow / 1200.0) * 1200.0;
}

long SampleWeatherModel::shownDegrees(double value)
{
    // Going through the text matters: 3.46 is written "3.5" and then becomes 4, while rounding
    // 3.46 directly would give 3.
    char written[32];
    std::snprintf(written, sizeof written, "%.1f", value);
    return std::lrint(std::strtod(written, nullptr));
}

int SampleWeatherModel::geomagneticIndex(double utcSeconds)
{
    // The hash key holds just the number of the three-hour block, no place.
    auto block = static_cast<long long>(std::floor(utcSeconds / 10800.0));
    unsigned h = SamplePlaces::hash("kp/" + std::to_string(block));
    // Mostly quiet, now and then a storm.
    return h % 10 == 0 ? 5 + static_cast<int>(h / 10 % 3) : static_cast<int>(h / 10 % 5);
}

SampleDay SampleWeatherModel::day(long localDay) const
{
    SampleDay d;
    // Local midnight in UTC: at gmtMinutes 120 the day begins two hours before UTC midnight.
    double dayStartUtc = static_cast<double>(localDay) * 86400.0 - m_place.gmtMinutes * 60.0;
    // Start values outside the model's range, so the first hour replaces both; a high starting at
    // 0 would hide a day of frost.
    d.highC = -1000;
    d.lowC = 1000;
    int humidity = 0;
    for (int h = 0; h < 24; ++h) {
        double when = dayStartUtc + h * 3600.0;
        SampleWeather w = at(when);
        d.highC = std::max(d.highC, w.temperatureC);
        d.lowC = std::min(d.lowC, w.temperatureC);
        d.rainMm += w.precipitationMm;
        d.snowMm += w.snowMm;
        d.precipitationChance = std::max(d.precipitationChance, w.precipitationChance);
        humidity += w.humidity;
        d.uvIndex = std::max(d.uvIndex, w.uvIndex);
        d.geomagneticIndex = std::max(d.geomagneticIndex, geomagneticIndex(when));
    }
    d.humidity = humidity / 24;
    d.afternoon = at(dayStartUtc + 14 * 3600.0);
    d.night = at(dayStartUtc + 22 * 3600.0);
    // The afternoon stands for the whole day, so a dry 14:00 on a day with rain at another hour
    // still has to show showers.
    if (d.rainMm > 0 && d.afternoon.precipitationMm == 0) {
        d.afternoon.icon = 39;
        d.afternoon.phrase = "Scattered Showers";
    }
    return d;
}

SampleSunMoon SampleWeatherModel::sunMoon(long localDay) const
{
    SampleSunMoon result;
    // Day 10957 is 2000-01-01. The added century keeps the fmod operand positive for earlier
    // dates.
    double dayOfYear = std::fmod(static_cast<double>(localDay) + 0.5 - 10957.0 + 365.25 * 100, 365.25);
    double declination = 23.44 * std::sin(2 * M_PI * (284.0 + dayOfYear) / 365.0) * radians;
    double latitude = std::clamp(m_place.latitude, -89.0, 89.0) * radians;
    double cosHourAngle = -std::tan(latitude) * std::tan(declination);
    // Beyond the polar circles the cosine leaves -1..1. Clamping turns that into an hour angle of
    // 0 (no day) or 180 degrees (24 hours of day) instead of NaN.
    double hourAngle = std::acos(std::clamp(cosHourAngle, -1.0, 1.0)) / radians;
    // 15 degrees of longitude are one hour: at longitude 30 and gmtMinutes 120 noon is 12 - 2 + 2
    // = 12.
    double solarNoon = 12.0 - m_place.longitude / 15.0 + m_place.gmtMinutes / 60.0;
    result.sunriseHour = solarNoon - hourAngle / 15.0;
    result.sunsetHour = solarNoon + hourAngle / 15.0;
    result.dayLengthSeconds = static_cast<int>(std::lround(2 * hourAngle / 15.0 * 3600.0));

    double localNoonUtc = static_cast<double>(localDay) * 86400.0 + 43200.0 - m_place.gmtMinutes * 60.0;
    double age = std::fmod((localNoonUtc - referenceNewMoon) / 86400.0, synodicMonthDays);
    // fmod keeps the sign of its operand, so days before the reference new moon come out negative.
    if (age < 0)
        age += synodicMonthDays;
    static const char* names[] = { "New", "Waxing Crescent", "First Quarter", "Waxing Gibbous", "Full",
        "Waning Gibbous", "Last Quarter", "Waning Crescent" };
    result.moonAgeDays = static_cast<int>(age);
    // Rounds to the nearest eighth of the cycle. An age of 28.5 days gives 7.72, rounds to 8 and
    // wraps to 0, "New".
    result.moonPhaseIndex = static_cast<int>(std::lround(age / synodicMonthDays * 8)) % 8;
    result.moonPhaseName = names[result.moonPhaseIndex];
    // The moon rises about 50 minutes later each day, near sunrise at new moon.
    result.moonriseHour = std::fmod(6.0 + age * 24.0 / synodicMonthDays, 24.0);
    result.moonsetHour = std::fmod(result.moonriseHour + 12.4, 24.0);
    return result;
}

SampleWeather SampleWeatherModel::at(double utcSeconds) const
{
    SampleWeather w;
    double hours = utcSeconds / 3600.0;
    double localSeconds = utcSeconds + m_place.gmtMinutes * 60.0;
    auto localDay = static_cast<long>(std::floor(localSeconds / 86400.0));
    double localHour = (localSeconds - static_cast<double>(localDay) * 86400.0) / 3600.0;

    double absLat = std::fabs(m_place.latitude);
    double dayOfYear = std::fmod(static_cast<double>(localDay) - 10957.0 + 365.25 * 100, 365.25);
    // Runs from 1 in mid-July to -1 in mid-January, with the sign turned round south of the
    // equator.
    double season = std::cos(2 * M_PI * (dayOfYear - 200.0) / 365.25) * (m_place.latitude >= 0 ? 1 : -1);
    // At latitude 50 this is 28 - 21 + 13 = 20 at the height of summer and -6 in the depth of
    // winter.
    double mean = 28.0 - 0.42 * absLat + season * 0.26 * absLat;
    double daily = 4.5 * std::cos(2 * M_PI * (localHour - 15.0) / 24.0);
    w.temperatureC = std::round((mean + daily + 4.0 * noise("temp", hours, 30)) * 10) / 10;

    // The raw value spans -5..105, so the clamp lets fully clear and fully overcast skies occur.
    double cloud = 50 + 55 * noise("cloud", hours, 7);
    w.cloudCover = std::clamp(static_cast<int>(std::lround(cloud)), 0, 100);
    double wetness = noise("rain", hours, 5);
    // The integer division cuts to whole tens: wetness 0.37 gives 57 and then 50.
    w.precipitationChance = std::clamp(static_cast<int>(std::lround((wetness + 0.2) * 100)) / 10 * 10, 0, 100);
    // Precipitation needs thick cloud as well as wetness. At wetness 0.6 it is 0.25 * 60 = 15
    // tenths, or 1.5 mm.
    if (w.cloudCover > 70 && wetness > 0.35)
        w.precipitationMm = std::round((wetness - 0.35) * 60) / 10;
    bool freezing = w.temperatureC < 0.5;
    if (freezing) {
        // Snow depth is ten times the water, and precipitationMm keeps the water amount.
        w.snowMm = w.precipitationMm * 10;
    }

    w.humidity = std::clamp(static_cast<int>(std::lround(72 - daily * 3 + w.cloudCover / 8.0 + wetness * 10)), 20, 100);
    // Magnus formula. The lower humidity limit of 20 keeps the logarithm finite; at 100 percent
    // the dew point equals the temperature.
    double gamma = std::log(w.humidity / 100.0) + 17.62 * w.temperatureC / (243.12 + w.temperatureC);
    w.dewPointC = std::round(243.12 * gamma / (17.62 - gamma) * 10) / 10;

    w.windKmh = std::max(0.0, std::round(14 + 13 * noise("wind", hours, 9)));
    // The direction swings 160 degrees either side of southwest, 65..385, and the remainder brings
    // 385 back to 25.
    w.windDegrees = (static_cast<int>(std::lround(225 + 160 * noise("winddir", hours, 20))) + 360) % 360;
    w.windText = w.windKmh < 2 ? "CALM" : compassText(w.windDegrees);
    w.pressureSeaLevel = static_cast<int>(std::lround(1013 + 16 * noise("pressure", hours, 36)));
    w.pressureStation = w.pressureSeaLevel - 6;

    // Wind chill below 10 degrees, a humidity surcharge above 26: 30 degrees at 70 percent feels
    // like 33.
    if (w.windKmh > 0 && w.temperatureC < 10) {
        double v = std::pow(w.windKmh, 0.16);
        w.feltC = 13.12 + 0.6215 * w.temperatureC - 11.37 * v + 0.3965 * w.temperatureC * v;
    } else if (w.temperatureC > 26) {
        w.feltC = w.temperatureC + (w.humidity - 40) / 10.0;
    } else {
        w.feltC = w.temperatureC;
    }
    w.feltC = std::round(w.feltC * 10) / 10;

    SampleSunMoon sun = sunMoon(localDay);
    // With no day, sunrise equals sunset and this is false, so the division by the day's length
    // below is not reached.
    w.daylight = localHour >= sun.sunriseHour && localHour < sun.sunsetHour;
    if (w.daylight) {
        double elevation = std::sin(M_PI * (localHour - sun.sunriseHour) / (sun.sunsetHour - sun.sunriseHour));
        // The season factor runs from 0.2 to 1, and full cloud leaves a third of the index.
        double strength = (1.0 - absLat / 90.0) * (0.6 + 0.4 * season);
        w.uvIndex
            = std::clamp(static_cast<int>(std::lround(11 * elevation * strength * (1 - w.cloudCover / 150.0))), 0, 11);
    }

    IconChoice sky = skyIcon(w.cloudCover);
    w.icon = w.daylight ? sky.day : sky.night;
    w.phrase = w.daylight ? sky.dayPhrase : sky.nightPhrase;
    // Precipitation overrides the sky's icon; a thunderstorm takes heavy rain, the warm season and
    // a noise channel of its own.
    if (w.precipitationMm > 0) {
        bool heavy = w.precipitationMm >= 1.5;
        if (freezing) {
            w.icon = heavy ? 16 : 14;
            w.phrase = heavy ? "Snow" : "Light Snow";
        } else if (heavy && season > 0.5 && noise("storm", hours, 3) > 0.3) {
            w.icon = 4;
            w.phrase = "Thunderstorms";
        } else {
            w.icon = heavy ? 12 : 11;
            w.phrase = heavy ? "Rain" : "Showers";
        }
    } else if (w.cloudCover > 85 && w.humidity > 95) {
        w.icon = 20;
        w.phrase = "Fog";
    }
    return w;
}

} // namespace zx
