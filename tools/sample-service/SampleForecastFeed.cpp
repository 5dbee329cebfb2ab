/*
 * Builds one XML weather document for a place and a moment. A Writer made for a single call
 * samples the weather model, turns the values into text with the small helpers above it and
 * appends them to one buffer; the request's flags decide which sections follow the header, and
 * SampleFeedSections supplies some of them. Two clocks run through the code: GMT seconds, which
 * the model is asked with, and the same seconds shifted by the place's offset, from which local
 * dates and hours are read. Buoy and quake details come from hashes that start from the place
 * code, so repeated requests agree.
 */
#include "sample-service/SampleForecastFeed.h"
#include "sample-service/SampleXml.h"

#include "sample-service/SampleFeedSections.h"
#include "sample-service/SampleText.h"
#include "sample-service/SampleWeatherModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace zx {

namespace {

    struct Civil {
        int year, month, day, hour, minute, second;
    };

    // Splits seconds since 1970 into calendar fields, with the full year and the month counted
    // from 1. No time zone is applied, so a caller that wants local fields passes seconds already
    // shifted by the place's offset.
    Civil civilAt(double seconds)
    {
        // A plain cast would round times before 1970 towards zero; with floor, -0.5 becomes -1,
        // the last second of 1969.
        auto t = static_cast<time_t>(std::floor(seconds));
        std::tm tm {};
        gmtime_r(&t, &tm);
        return { tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec };
    }

    // Midnight and noon both leave a remainder of 0 and must read 12: 0 gives 12, 12 gives 12, 13
    // gives 1.
    int hour12(int hour)
    {
        return hour % 12 == 0 ? 12 : hour % 12;
    }
    const char* amPm(int hour)
    {
        return hour < 12 ? "AM" : "PM";
    }

    constexpr int kQuakesADay = 40;

    using sampletext::format;

    // Only the text is escaped, the name goes in as it is. Markup must not be passed as text,
    // because its brackets would be escaped too; nested elements are joined by concatenation
    // instead.
    std::string element(const char* name, const std::string& text)
    {
        return std::string("<") + name + ">" + xmlEscaped(text) + "</" + name + ">";
    }

    std::string number(double value)
    {
        return format("%.1f", value);
    }
    // Rounds to the nearest whole number, halves away from zero: 12.5 gives 13, where a cast would
    // give 12.
    std::string integer(double value)
    {
        return std::to_string(static_cast<long>(std::lround(value)));
    }

    // "hh:mm a" texts of the sun and moon times.
    std::string clockText(double localHours)
    {
        // fmod keeps the sign of its first argument, so 48 is added first to bring hours down to
        // -48 into range: -0.5 becomes 47.5, then 23.5, which prints as "11:30 PM".
        double wrapped = std::fmod(localHours + 48.0, 24.0);
        // The second remainder catches a time that rounds up to a full day: 23.995 hours are
        // 1439.7 minutes, rounded to 1440, and wrap to 0, "12:00 AM".
        int minutes = static_cast<int>(std::lround(wrapped * 60)) % (24 * 60);
        int hour = minutes / 60;
        return format("%02d:%02d %s", hour12(hour), minutes % 60, amPm(hour));
    }

    class Writer {
    public:
        Writer(const SamplePlace& place, double now, const SampleFeedParts& parts)
            : m_model(place)
            , m_place(place)
            , m_now(now)
            , m_parts(parts)
            , m_localNow(now + place.gmtMinutes * 60.0)
        { }

        // Fixes the order of the sections; a flag that is off drops its section and moves nothing
        // else. The header is written regardless of the flags. The sea temperature flag is not
        // tested here, since its element sits inside the current conditions.
        std::string document()
        {
            m_out = sampletext::xmlDeclaration + "<weather ver=\"2.0\">\n";
            header();
            if (m_parts.currentConditions)
                currentConditions();
            if (m_parts.daily)
                days();
            if (m_parts.hourly)
                hours();
            if (m_parts.alerts)
                m_out += SampleFeedSections::alerts(m_place, m_now);
            if (m_parts.archive)
                archives();
            if (m_parts.earthquakes)
                earthquakes();
            if (m_parts.archive365)
                m_out += SampleFeedSections::archive365(m_place, m_now);
            if (m_parts.tide) {
                // The tide window opens at local midnight of yesterday, converted back to GMT, and
                // lasts ten days. With an offset of -300 minutes and now at 1000000, local time is
                // 982000, its midnight 950400, the day before 864000, and back in GMT the start is
                // 882000.
                double start = std::floor(m_localNow / 86400.0) * 86400.0 - 86400.0 - m_place.gmtMinutes * 60.0;
                m_out += SampleFeedSections::tide(m_place, start, start + 10 * 86400.0);
            }
            if (m_parts.airQuality)
                m_out += SampleFeedSections::airQuality(m_parts.airStation.value_or(m_place), m_now);
            m_out += "</weather>\n";
            // A member is not moved implicitly by a return, so without std::move the whole
            // document would be copied.
            return std::move(m_out);
        }

    private:
        void line(const std::string& text) { m_out += text + "\n"; }

        void header()
        {
            const auto& p = m_place;
            line(element("LN", p.name));
            line(element("LN_w", p.name));
            line(element("LN_sw", p.state));
            line(element("LN_f", p.name));
            // A place without a state shows its country instead, while LN_sw above stays empty.
            line(element("LN_sf", p.state.empty() ? p.country : p.state));
            line(element("LOC", m_parts.locationCode.empty() ? p.code : m_parts.locationCode));
            line(element("LN_wc", p.code));
            line(element("LN_fc", p.codeForeca));
            line(element("LN_isAlert", "1"));
            line(element("LN_isAlerStorm", "0"));
            line(element("LN_isGoes", "1"));
            line(element("LN_isRadar", "1"));
            line(format("<geo lat=\"%.4f\" lon=\"%.4f\"/>", p.latitude, p.longitude));
            // Integer division drops the part below an hour, so 330 minutes give 5 here; GMTMin
            // carries the exact offset.
            line(element("GMT", std::to_string(p.gmtMinutes / 60)));
            line(element("GMTMin", std::to_string(p.gmtMinutes)));
            // The shifted seconds make civilAt return the place's wall clock, which is why the
            // text can say "Local Time".
            Civil local = civilAt(m_localNow);
            line(element("lsup",
                format("%d/%d/%d %d:%02d %s Local Time", local.month, local.day, local.year, hour12(local.hour),
                    local.minute, amPm(local.hour))));
        }

        void currentConditions()
        {
            // Observed at the last full 20 minutes, written in GMT.
            double observed = SampleWeatherModel::observedAt(m_now);
            // The model is sampled at the observation time and not at m_now, so the values belong
            // to the time written in lsup and change only when that time does.
            SampleWeather w = m_model.at(observed);
            Civil gmt = civilAt(observed);
            line("<cc>");
            line(element("lsup",
                format("%d/%d/%d %d:%02d:%02d %s GMT", gmt.month, gmt.day, gmt.year, hour12(gmt.hour), gmt.minute,
                    gmt.second, amPm(gmt.hour))));
            line(element("t", w.phrase));
            line(element("icon", std::to_string(w.icon)));
            line(element("tmp", number(w.temperatureC)));
            line(element("tmpF", number(fahrenheit(w.temperatureC))));
            line(element("dewp", number(w.dewPointC)));
            line(element("hmid", std::to_string(w.humidity)));
            line(element("clc", std::to_string(w.cloudCover)));
            line(element("ppcp", std::to_string(w.precipitationChance)));
            line(element("r", std::to_string(w.pressureStation)));
            line(element("rs", std::to_string(w.pressureSeaLevel)));
            line(element("ui", std::to_string(w.uvIndex)));
            // The model has a single felt temperature, which fills both the wind chill and the
            // heat index.
            line(element("WINDCHILL", number(w.feltC)));
            line(element("WINDCHILLF", number(fahrenheit(w.feltC))));
            line(element("HEATINDEX", number(w.feltC)));
            line(element("HEATINDEXF", number(fahrenheit(w.feltC))));
            // The children are already escaped by element, so the wind wrapper is written by hand
            // around them.
            line("<wind>" + element("s", integer(w.windKmh)) + element("d", std::to_string(w.windDegrees))
                + element("t", w.windText) + "</wind>");
            line(element("IsDay", w.daylight ? "day" : "night"));
            if (m_parts.seaTemperature) {
                // A yearly sine wave between 0 and 16 degrees that depends on the date alone, not
                // on the place. The shift of 2 radians puts the low near day 25 of the year and
                // the high near day 208.
                double sea = 8 + 8 * std::sin(std::fmod(m_now / 86400.0, 365.25) / 365.25 * 2 * M_PI - 2);
                line(buoyObservation(w, sea));
            }
            line(element("GeoKp", std::to_string(SampleWeatherModel::geomagneticIndex(observed))));
            line("</cc>");
        }

        // Days are counted in the place's local time, as whole days since 1970, so d="0" is the
        // day its own calendar shows. The model is asked by that day number. A count of zero
        // leaves an empty dayf element.
        void days()
        {
            auto today = static_cast<long>(std::floor(m_localNow / 86400.0));
            line("<dayf>");
            // Yesterday is fetched before the loop so that the first day also has a day length to
            // be compared with.
            SampleSunMoon previous = m_model.sunMoon(today - 1);
            for (int d = 0; d < m_parts.days; ++d) {
                long localDay = today + d;
                SampleSunMoon sun = m_model.sunMoon(localDay);
                SampleDay summary = m_model.day(localDay);
                double high = summary.highC, low = summary.lowC, rain = summary.rainMm, snow = summary.snowMm;
                int chance = summary.precipitationChance, uv = summary.uvIndex;
                // These refer into summary, so they are valid only within this pass of the loop.
                const SampleWeather& noon = summary.afternoon;
                const SampleWeather& night = summary.night;
                line(format("<day d=\"%d\">", d));
                line(element("hi", number(high)) + element("low", number(low))
                    + element("hiF", number(fahrenheit(high))) + element("lowF", number(fahrenheit(low))));
                line(element("GeoKp", std::to_string(summary.geomagneticIndex)));
                line(element("sunr", clockText(sun.sunriseHour)) + element("suns", clockText(sun.sunsetHour)));
                line(element("moonr", clockText(sun.moonriseHour)) + element("moons", clockText(sun.moonsetHour)));
                line(element("moonp", std::to_string(sun.moonPhaseIndex))
                    + element("moond", std::to_string(sun.moonAgeDays)) + element("moonpt", sun.moonPhaseName));
                // sunDiff is the change from the day before in seconds, negative while the days
                // grow shorter.
                line(element("sunLen", std::to_string(sun.dayLengthSeconds))
                    + element("sunDiff", std::to_string(sun.dayLengthSeconds - previous.dayLengthSeconds)));
                // The day part mixes two sources: icon, text and wind are those of the afternoon
                // sample, while chance, humidity, amounts and UV index are the summary's values
                // for the day.
                line("<part p=\"d\">" + element("icon", std::to_string(noon.icon)) + element("t", noon.phrase)
                    + element("short", noon.phrase) + element("ppcp", std::to_string(chance))
                    + element("hmid", std::to_string(summary.humidity)) + element("pr", number(rain))
                    + element("prS", number(snow)) + element("ui", std::to_string(uv)) + "<wind>"
                    + element("s", integer(noon.windKmh)) + element("d", std::to_string(noon.windDegrees))
                    + element("t", noon.windText) + "</wind></part>");
                line("<part p=\"n\">" + element("icon", std::to_string(night.icon)) + element("t", night.phrase)
                    + "</part>");
                line("</day>");
                // Today's values become the base for tomorrow's sunDiff, which saves a second call
                // to the model for each day.
                previous = sun;
            }
            line("</dayf>");
        }

        void hours()
        {
            // Rounded down in local time, not in GMT, so that places with a half-hour offset still
            // get rows on their own full hours.
            double firstHour = std::floor(m_localNow / 3600.0) * 3600.0;
            line("<hbhf>");
            for (int h = 0; h < m_parts.hours; ++h) {
                double local = firstHour + h * 3600.0;
                // The model wants GMT while the row's label is local. At an offset of 330 minutes
                // the row for 10:00 samples 04:30 GMT.
                double when = local - m_place.gmtMinutes * 60.0;
                SampleWeather w = m_model.at(when);
                Civil c = civilAt(local);
                line(format("<hday dt=\"%d/%d/%02d %d:00 %s\">", c.month, c.day, c.year % 100, hour12(c.hour),
                         amPm(c.hour))
                    + element("tmp", number(w.temperatureC)) + element("tmpF", number(fahrenheit(w.temperatureC)))
                    + element("icon", std::to_string(w.icon)) + element("t", w.phrase)
                    + element("ws", integer(w.windKmh)) + element("wd", w.windText) + element("dp", number(w.dewPointC))
                    + element("h", std::to_string(w.humidity)) + element("ppcp", std::to_string(w.precipitationChance))
                    + element("pr", number(w.precipitationMm)) + element("prS", number(w.snowMm))
                    + element("wch", number(w.feltC)) + element("wchF", number(fahrenheit(w.feltC)))
                    + element("hti", number(w.feltC)) + element("htiF", number(fahrenheit(w.feltC)))
                    + element("r", std::to_string(w.pressureStation))
                    + element("rs", std::to_string(w.pressureSeaLevel)) + element("clc", std::to_string(w.cloudCover))
                    + element("ui", std::to_string(w.uvIndex))
                    + element("GeoKp", std::to_string(SampleWeatherModel::geomagneticIndex(when))) + "</hday>");
            }
            line("</hbhf>");
        }

        // The last 24 hours, keyed by how many hours ago.
        void archives()
        {
            // Both series are collected in one loop, so each hour is sampled once. At 10:40 GMT,
            // p0 and t0 belong to 10:00 and p23 and t23 to 11:00 of the day before.
            std::string pressure = "<pa>", temperature = "<ta>";
            for (int ago = 0; ago < 24; ++ago) {
                SampleWeather w = m_model.at(std::floor(m_now / 3600.0) * 3600.0 - ago * 3600.0);
                pressure += format("<p%d v=\"%d\"/>", ago, w.pressureSeaLevel);
                temperature += format("<t%d v=\"%ld\"/>", ago, std::lround(w.temperatureC));
            }
            line(pressure + "</pa>");
            line(temperature + "</ta>");
        }

        // The latest observation of the station nearest the place, taken at the
        // top of the hour: wind and pressure follow the place's weather, the sea
        // state is made up from the place and the hour.
        std::string buoyObservation(const SampleWeather& w, double sea)
        {
            // The station number hangs on the place code alone, so it stays the same from hour to
            // hour; it lies between 40000 and 49998.
            unsigned station = 40000 + SamplePlaces::hash(m_place.code) % 9999;
            double hour = std::floor(m_now / 3600.0) * 3600.0;
            // The hour number is part of the hashed text, so the sea state changes on the hour and
            // repeats within it.
            unsigned h = SamplePlaces::hash(m_place.code + "/buoy/" + std::to_string(static_cast<long>(hour / 3600)));
            // Needed only for PTDY, the pressure change against three hours before the full hour,
            // negative when the pressure falls.
            SampleWeather before = m_model.at(hour - 3 * 3600.0);
            Civil c = civilAt(hour);
            // From km/h to m/s: 36 km/h give a WSPD of 10.0 and, by the gust formula below, a GST
            // of 15.0.
            double windMs = w.windKmh / 3.6;
            // The remainders of h bound the made-up values: wave height 0.4 to 3.3, DPD 6 to 13,
            // APD 4.0 to 7.9. The waves come from 20 to 59 degrees beyond the wind direction,
            // wrapped at 360: 350 with an offset of 30 gives 20.
            std::string fields = format("WDIR=\"%d\" WSPD=\"%.1f\" GST=\"%.1f\" WVHT=\"%.1f\" DPD=\"%d\" "
                                        "APD=\"%.1f\" MWD=\"%d\" PRES=\"%d\" PTDY=\"%d\"",
                w.windDegrees, windMs, windMs * 1.4 + 1, 0.4 + (h % 30) / 10.0, 6 + static_cast<int>(h % 8),
                4.0 + (h % 40) / 10.0, static_cast<int>((w.windDegrees + 20 + h % 40) % 360), w.pressureSeaLevel,
                w.pressureSeaLevel - before.pressureSeaLevel);
            fields += format(" ATMP=\"%.1f\" WaterTmpC=\"%.1f\" DEWP=\"%.1f\" VIS=\"%.1f\"", w.temperatureC, sea,
                w.dewPointC, 2.0 + (h % 80) / 10.0);
            // These attributes bypass element, so the place name has to be escaped here, or a
            // quote in it would end the attribute.
            return format("<SST tempC=\"%ld\" tempF=\"%ld\" station=\"%u\" name=\"Station %s Buoy\" ", std::lround(sea),
                       std::lround(fahrenheit(sea)), station, xmlEscaped(m_place.name).c_str())
                + format("FullName=\"Station %u - %s Bay Entrance\" Origin=\"%04d-%02d-%02dT%02d:%02d:%02d\" ", station,
                    xmlEscaped(m_place.name).c_str(), c.year, c.month, c.day, c.hour, c.minute, c.second)
                + fields + "/>";
        }

        // Forty quakes a day around the place (more than a page of the events
        // panel's list), stable within the day.
        void earthquakes()
        {
            line("<EQ>");
            // A GMT day number. It goes into each quake's hash together with the index, so the
            // positions and sizes are renewed at midnight GMT.
            auto day = static_cast<long>(m_now / 86400.0);
            for (int i = 0; i < kQuakesADay; ++i) {
                unsigned h
                    = SamplePlaces::hash(m_place.code + "/quake/" + std::to_string(day) + "/" + std::to_string(i));
                // The remainder is made signed before 200 is taken off, as an unsigned difference
                // would wrap below zero. Offsets run from -2.00 to 1.99 degrees: h of 1234 leaves
                // 34, so -1.66. The longitude uses h / 400, here 3, so -1.97, which keeps the two
                // from moving together.
                double lat = m_place.latitude + (static_cast<int>(h % 400) - 200) / 100.0;
                double lon = m_place.longitude + (static_cast<int>((h / 400) % 400) - 200) / 100.0;
                // Counts back from the current full hour by at least ten minutes and at most ten
                // minutes short of a second past a day, so no quake lies in the future. The rows
                // follow the index and are not sorted by time.
                double when = std::floor(m_now / 3600.0) * 3600.0 - (h % 86400) - 600;
                Civil c = civilAt(when);
                line(format("<q dst=\"%.1f\" lat=\"%.3f\" lon=\"%.3f\" m=\"%.1f\" d=\"%.1f\" r=\"%s\" "
                            "dt=\"%04d-%02d-%02dT%02d:%02d:%02d\"/>",
                    SamplePlaces::distanceKm(m_place.latitude, m_place.longitude, lat, lon), lat, lon,
                    2.0 + (h % 50) / 10.0, 5.0 + (h % 300) / 10.0, xmlEscaped("Near " + m_place.name).c_str(), c.year,
                    c.month, c.day, c.hour, c.minute, c.second));
            }
            line("</EQ>");
        }

        SampleWeatherModel m_model;
        // A reference, not a copy: the place must outlive the writer. generate keeps to this,
        // since its writer is gone before it returns.
        const SamplePlace& m_place;
        double m_now;
        SampleFeedParts m_parts;
        // Seconds shifted by the place's offset, to be read as if they were GMT. Take the offset
        // off again before asking the model or passing a time to SampleFeedSections.
        double m_localNow;
        std::string m_out;
    };

} // namespace

std::string SampleForecastFeed::generate(const SamplePlace& place, double utcNow, const SampleFeedParts& parts)
{
    // The temporary writer lives until the end of this statement, and the text is moved out of it
    // before that.
    return Writer(place, utcNow, parts).document();
}

} // namespace zx
