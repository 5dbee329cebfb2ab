/*
 * Answers the sample service's requests: the path picks a handler, the handler reads its
 * parameters and builds a text, and that text is returned with a status and content type. One grid
 * routine serves forecast points, sea temperatures and tide stations, told apart by a kind.
 * Weather, places and pictures come from helper classes; this code chooses among them and formats
 * the results. Numbers are read leniently, so a missing or unreadable one counts as zero and is
 * clamped where a range matters. The moment to answer for is passed in, and no state is kept here
 * between requests.
 */
#include "sample-service/SampleAnswers.h"
#include "sample-service/SampleXml.h"

#include "sample-service/SampleAirQualityMap.h"
#include "sample-service/SampleAlertMap.h"
#include "sample-service/SampleFeedSections.h"

#include "sample-service/SampleForecastFeed.h"
#include "sample-service/SampleMapLayers.h"
#include "sample-service/SamplePlaces.h"
#include "sample-service/SampleRadarImages.h"
#include "sample-service/SampleText.h"
#include "sample-service/SampleWeatherModel.h"

#include <cmath>
#include <ctime>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace zx {

namespace {

    using sampletext::lowered;

    // Decodes %XX and turns a plus into a space: "a%2Cb+c" becomes "a,b c". A percent sign without
    // two hex digits after it is kept, so "100%" survives.
    std::string percentDecoded(const std::string& text)
    {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else if (text[i] == '+') {
                out += ' ';
            } else {
                out += text[i];
            }
        }
        return out;
    }

    std::string placeAttributes(const SamplePlace& place, double distance)
    {
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, " d=\"%.1f\" lat=\"%.4f\" lon=\"%.4f\" Lat=\"%.4f\" Lon=\"%.4f\"",
            distance, place.latitude, place.longitude, place.latitude, place.longitude);
        return "name=\"" + xmlEscaped(place.name) + "\" N=\"" + xmlEscaped(place.name) + "\" state=\""
            + xmlEscaped(place.state) + "\" S=\"" + xmlEscaped(place.state) + "\" country=\""
            + xmlEscaped(place.country) + "\" C=\"" + xmlEscaped(place.country) + "\" code=\"" + xmlEscaped(place.code)
            + "\" W=\"" + xmlEscaped(place.code) + "\" codeForeca=\"" + xmlEscaped(place.codeForeca) + "\" F=\""
            + xmlEscaped(place.codeForeca) + "\"" + numbers;
    }

    // Station searches answer at most this many stations.
    constexpr std::size_t stationLimit = 100;

    // The location of a forwarded forecast request: the path piece after
    // "/weather/local/" up to the query of the forwarded URL.
    std::string forwardedLocation(const std::string& url)
    {
        static const std::string marker = "/weather/local/";
        auto start = url.find(marker);
        if (start == std::string::npos)
            return {};
        start += marker.size();
        // A rest of "SZXX0033?x=1" is cut to "SZXX0033"; without a question mark everything to the
        // end is taken.
        auto end = url.find('?', start);
        // Values from parseQuery are decoded once already; this second pass removes the escapes
        // that belong to the forwarded URL itself.
        return percentDecoded(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }

} // namespace

// Adds the XML declaration, so the body must start at its root element.
SampleAnswer xmlAnswer(const std::string& body)
{
    return SampleAnswer { 200, "text/xml; charset=utf-8", sampletext::xmlDeclaration + body };
}

// An absent key and an empty value look the same here. Code that must tell them apart counts the
// key in the map instead.
std::string SampleQuery::parameter(const std::string& key) const
{
    auto it = parameters.find(key);
    return it == parameters.end() ? std::string() : it->second;
}

// The fallback applies only when the key is missing. A key that is present counts by its number,
// so "Alerts=" and "Alerts=yes" are both false and "Alerts=2" is true.
bool SampleQuery::flag(const std::string& key, bool absent) const
{
    auto it = parameters.find(key);
    return it == parameters.end() ? absent : std::atoi(it->second.c_str()) != 0;
}

// Splits at ampersands and the first equals sign before decoding, so an escaped ampersand stays
// inside its value. The first of two equal keys wins: "a=1&a=2&b" gives a as 1 and b as empty.
std::map<std::string, std::string> SampleAnswers::parseQuery(const std::string& query)
{
    std::map<std::string, std::string> parameters;
    std::size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!pair.empty()) {
            auto equals = pair.find('=');
            std::string key = percentDecoded(pair.substr(0, equals));
            std::string value = equals == std::string::npos ? std::string() : percentDecoded(pair.substr(equals + 1));
            parameters.emplace(key, value);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parameters;
}

// The result carries its own XML declaration and so must not go through xmlAnswer, which would add
// another.
std::string SampleAnswers::dataPendingBody(const std::string& sessionID, const std::string& sessionT)
{
    return sampletext::xmlDeclaration + "<weather dataPending=\"1\" sessionID=\"" + xmlEscaped(sessionID)
        + "\" sessionT=\"" + xmlEscaped(sessionT) + "\"/>\n";
}

SampleAnswer SampleAnswers::emptyDocument(const std::string& root)
{
    return xmlAnswer("<" + root + "/>\n");
}

// Several lookups share this path and are told apart by the url parameter. Place and region
// lookups are known by its beginning; anything else must be a forwarded forecast URL with a
// location in it, or the answer is 400.
SampleAnswer SampleAnswers::forecastService(const SampleQuery& query, double utcNow)
{
    std::string url = query.parameter("url");
    if (url.rfind("locfind", 0) == 0)
        return nearestPlaces(std::atof(query.parameter("lat").c_str()), std::atof(query.parameter("lon").c_str()));
    // Must come before the plain region lookup, which would match as well.
    if (url.rfind("regionfind", 0) == 0 && query.parameters.count("aqi"))
        return SampleAirQualityMap::answer(query, utcNow);
    if (url.rfind("regionfind", 0) == 0)
        return regionPoints(query, utcNow, RegionKind::Forecast);
    std::string location = forwardedLocation(url);
    if (location.empty())
        return SampleAnswer { 400, "text/plain", "No forecast location\n" };
    SamplePlace place;
    SampleFeedParts parts;
    if (location.rfind("GEOLOC:", 0) == 0) {
        auto separator = location.find(';');
        // "GEOLOC:47.4;8.5" gives 47.4 and 8.5. Without a semicolon the count passed to substr is
        // huge, which substr cuts to the end of the text, and the longitude is 0.
        double latitude = std::atof(location.substr(7, separator - 7).c_str());
        double longitude = separator == std::string::npos ? 0 : std::atof(location.substr(separator + 1).c_str());
        place = SamplePlaces::forPosition(latitude, longitude);
        // A position answers for the place found there, by the code of the
        // provider whose folder was asked.
        parts.locationCode = lowered(query.path).rfind("/foreca/", 0) == 0 ? place.codeForeca : place.code;
    } else {
        place = SamplePlaces::forCode(location);
        parts.locationCode = location;
    }
    // A station's air-quality lookup names a stand-in location and the
    // station: the air quality is the station's.
    if (std::string station = query.parameter("aqiCode"); !station.empty())
        parts.airStation = SampleAirQualityMap::stationPlace(station);
    parts.daily = query.flag("DailyFC");
    parts.hourly = query.flag("HourlyFC");
    parts.alerts = query.flag("Alerts");
    parts.earthquakes = query.flag("EarthQuake");
    parts.archive = query.flag("Archive");
    parts.archive365 = query.flag("archive365");
    parts.airQuality = query.flag("AQ");
    // The tide and sea-temperature parts are asked for by their keys' presence.
    parts.tide = query.parameters.count("tideDays") > 0;
    parts.seaTemperature = query.parameters.count("sstfull") > 0;
    // A lookup that asks for no part at all wants the header only. The air
    // values belong to the current conditions, so a station's air-only lookup
    // gets them too.
    parts.currentConditions = parts.daily || parts.hourly || parts.airQuality;
    return SampleAnswer { 200, "text/xml; charset=utf-8", SampleForecastFeed::generate(place, utcNow, parts) };
}

SampleAnswer SampleAnswers::placeSearch(const SampleQuery& query)
{
    auto places = SamplePlaces::search(query.parameter("filter"));
    int maximum = std::max(1, std::atoi(query.parameter("max").empty() ? "50" : query.parameter("max").c_str()));
    int page = std::max(0, std::atoi(query.parameter("page").c_str()));
    // Pages count from 0: with max 20 and page 2 the list starts at entry 40 and ends before 60.
    // The product is formed in std::size_t, as two large ints could overflow. A page past the end
    // gives no entries.
    std::size_t first = static_cast<std::size_t>(page) * static_cast<std::size_t>(maximum);
    bool more = places.size() > first + static_cast<std::size_t>(maximum);
    // The count covers all places the search returned, not just those of this page.
    std::string body = "<locations next=\"" + std::string(more ? "1" : "0") + "\" resultscount=\""
        + std::to_string(places.size()) + "\">\n";
    for (std::size_t i = first; i < places.size() && i < first + static_cast<std::size_t>(maximum); ++i)
        body += "<l " + placeAttributes(places[i], 0) + "/>\n";
    return xmlAnswer(body + "</locations>\n");
}

// The place found at the position itself comes first, then its neighbours; it is skipped among
// them by its code so that it is not listed twice.
SampleAnswer SampleAnswers::nearestPlaces(double latitude, double longitude)
{
    std::string body = "<ls>\n";
    SamplePlace here = SamplePlaces::forPosition(latitude, longitude);
    body += "<l " + placeAttributes(here, SamplePlaces::distanceKm(latitude, longitude, here.latitude, here.longitude))
        + "/>\n";
    for (auto& place : SamplePlaces::nearest(latitude, longitude, 4)) {
        if (place.code == here.code)
            continue;
        body += "<l "
            + placeAttributes(place, SamplePlaces::distanceKm(latitude, longitude, place.latitude, place.longitude))
            + "/>\n";
    }
    return xmlAnswer(body + "</ls>\n");
}

SampleAnswer SampleAnswers::stationSearch(const SampleQuery& query)
{
    std::string body = "<ls>\n";
    for (auto& place : SamplePlaces::search(query.parameter("filter"), stationLimit)) {
        char position[96];
        std::snprintf(position, sizeof position, " lat=\"%.4f\" lon=\"%.4f\"", place.latitude, place.longitude);
        // The number comes from the place's code and lies between 40000 and 49998, so a place
        // keeps its number but two may share one. The sea-temperature grid uses the same formula;
        // change both together, or a station found by search gets another number on the map.
        body += "<SST station=\"" + std::to_string(40000 + SamplePlaces::hash(place.code) % 9999)
            + "\" FullName=\"Station " + xmlEscaped(place.name) + " Buoy\" cnt=\"" + xmlEscaped(place.country) + "\""
            + position + "/>\n";
    }
    return xmlAnswer(body + "</ls>\n");
}

// What the request carries decides: a filter or geofilter lists stations, a top edge asks for a
// grid and a loc for a tide document. The order matters when several are present; with none of
// them the answer is an empty tide element.
SampleAnswer SampleAnswers::tideService(const SampleQuery& query, double)
{
    if (query.parameters.count("filter") || query.parameters.count("geofilter")) {
        std::vector<SamplePlace> places = query.parameters.count("filter")
            ? SamplePlaces::search(query.parameter("filter"), stationLimit)
            : SamplePlaces::nearest(
                std::atof(query.parameter("lat").c_str()), std::atof(query.parameter("lon").c_str()), 3);
        std::string body = "<ls>\n";
        for (auto& place : places) {
            char position[96];
            std::snprintf(position, sizeof position, " lat=\"%.4f\" lon=\"%.4f\"", place.latitude, place.longitude);
            body += "<ltide station=\"T" + xmlEscaped(place.code) + "\" name=\"" + xmlEscaped(place.name)
                + " Harbour\" country=\"" + xmlEscaped(place.country) + "\"" + position + "/>\n";
        }
        return xmlAnswer(body + "</ls>\n");
    }
    // The tide branch of the grid uses no time, so 0 will do.
    if (query.parameters.count("top"))
        return regionPoints(query, 0, RegionKind::Tide);
    if (query.parameters.count("loc"))
        return xmlAnswer(
            SampleFeedSections::tideDocument(query.parameter("loc"), query.parameter("start"), query.parameter("end")));
    return emptyDocument("tide");
}

namespace {

    // "M/d/yy h:mm a" of a moment in a place's own time.
    std::string localStamp(double utcSeconds, int gmtMinutes)
    {
        // Shifts the moment by the place's offset and reads the result as GMT, which gives local
        // time with no time-zone data. 2020-05-14 12:30 GMT with 60 minutes becomes "5/14/20 1:30
        // PM"; hours 0 and 12 both show as 12.
        auto t = static_cast<time_t>(std::floor(utcSeconds + gmtMinutes * 60.0));
        std::tm tm {};
        gmtime_r(&t, &tm);
        char text[48];
        std::snprintf(text, sizeof text, "%d/%d/%02d %d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100,
            tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, tm.tm_min, tm.tm_hour < 12 ? "AM" : "PM");
        return text;
    }

    // Wind speed is turned from kilometres to miles per hour, so 16.09 becomes 10. Fahrenheit is
    // converted from the Celsius value before that is made whole, which avoids rounding twice.
    std::string weatherAttributes(const SampleWeather& w, double utcSeconds, int gmtMinutes)
    {
        char text[200];
        // Whole degrees as a client shows the forecast's own one-decimal values.
        std::snprintf(text, sizeof text, " dt=\"%s\" icon=\"%d\" tempC=\"%ld\" tempF=\"%ld\" wd=\"%d\" ws=\"%ld\"",
            localStamp(utcSeconds, gmtMinutes).c_str(), w.icon, SampleWeatherModel::shownDegrees(w.temperatureC),
            SampleWeatherModel::shownDegrees(fahrenheit(w.temperatureC)), w.windDegrees,
            std::lround(w.windKmh / 1.609));
        return text;
    }

} // namespace

// Lays rows from top to bottom and columns from left to right over the region and writes one point
// per cell, at its centre. With top 50.5, bottom 49.5 and two rows the centres lie at 50.25 and
// 49.75. The clamps keep the grid between one point and 100.
SampleAnswer SampleAnswers::regionPoints(const SampleQuery& query, double utcNow, RegionKind kind)
{
    double top = std::atof(query.parameter("top").c_str());
    double left = std::atof(query.parameter("left").c_str());
    double bottom = std::atof(query.parameter("bottom").c_str());
    double right = std::atof(query.parameter("right").c_str());
    int columns = std::clamp(std::atoi(query.parameter("numberX").c_str()), 1, 10);
    int rows = std::clamp(std::atoi(query.parameter("numberY").c_str()), 1, 10);
    bool hourly = query.parameters.count("hour") != 0;
    bool daily = query.parameters.count("day") != 0;
    int steps = std::clamp(std::atoi(query.parameter("number").c_str()), 0, 48);
    // At least 1, since the loop over the steps would not advance with 0.
    int step = std::max(1, std::atoi(query.parameter("step").c_str()));

    std::string body = "<wxmap>\n";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            double latitude = top - (row + 0.5) * (top - bottom) / rows;
            double longitude = left + (column + 0.5) * (right - left) / columns;
            SamplePlace place = SamplePlaces::forPosition(latitude, longitude);
            if (kind == RegionKind::Forecast) {
                SampleWeatherModel model(place);
                // Places whose code starts with this prefix get a pop value between 1000 and 50999
                // drawn from the code's hash; the others get a flat million.
                bool known = place.code.rfind("ZXGP", 0) != 0;
                // A point tells what the place's forecast tells: its current
                // conditions, its hours, and its days by their high.
                body += "<l " + placeAttributes(place, 0) + " prov=\"w\" pop=\""
                    + std::to_string(known ? 1000000 : 1000 + SamplePlaces::hash(place.code) % 50000) + "\" gmtMin=\""
                    + std::to_string(place.gmtMinutes) + "\""
                    + weatherAttributes(model.at(SampleWeatherModel::observedAt(utcNow)), utcNow, place.gmtMinutes)
                    + ">";
                double offset = place.gmtMinutes * 60.0;
                // Counts hours or days from the current one: number 24 with step 6 gives 0, 6, 12
                // and 18. The hourly form wins when both keys are present.
                for (int i = 0; (hourly || daily) && i < steps; i += step) {
                    if (hourly) {
                        // Rounds down in local time and goes back to GMT. With an offset of 330
                        // minutes 12:10 GMT is 17:40 local, so the first step is 17:00 local, or
                        // 11:30 GMT; rounding in GMT would miss the local hour.
                        double when = std::floor((utcNow + offset) / 3600.0) * 3600.0 - offset + i * 3600.0;
                        body += "<s" + weatherAttributes(model.at(when), when, place.gmtMinutes) + "/>";
                        continue;
                    }
                    // Number of the local day since 1970: at 23:30 GMT a place 60 minutes ahead is
                    // already in the next one.
                    auto localDay = static_cast<long>(std::floor((utcNow + offset) / 86400.0)) + i;
                    SampleDay day = model.day(localDay);
                    SampleWeather shown = day.afternoon;
                    shown.temperatureC = day.highC;
                    // Noon in the place's own time, so the stamp reads 12:00 PM on the right date.
                    double noon = static_cast<double>(localDay) * 86400.0 + 43200.0 - offset;
                    body += "<s" + weatherAttributes(shown, noon, place.gmtMinutes) + "/>";
                }
                body += "</l>\n";
            } else if (kind == RegionKind::SeaTemperature) {
                SampleWeather w = SampleWeatherModel(place).at(utcNow);
                char values[400];
                // Sea values are worked out from the air: 20 degrees of air give 18 in the water,
                // while -15 would give -3 and stops at -1. Dividing by 3.6 turns km/h into metres
                // per second, 36 into 10. The observation time is rounded down to ten minutes and
                // set back 20 more, so 12:37 becomes 12:10.
                std::snprintf(values, sizeof values,
                    " station=\"%u\" FullName=\"Station %s Buoy\" lat=\"%.3f\" lon=\"%.3f\" WaterTmpC=\"%.1f\" "
                    "WDIR=\"%d\" WSPD=\"%.1f\" GST=\"%.1f\" WVHT=\"%.1f\" DPD=\"%d\" APD=\"%.1f\" MWD=\"%d\" "
                    "PRES=\"%d\" PTDY=\"%.1f\" ATMP=\"%.1f\" DEWP=\"%.1f\" VIS=\"%.1f\" Origin=\"%s\" src=\"1\" "
                    "ice=\"0\"/>\n",
                    40000 + SamplePlaces::hash(place.code) % 9999, xmlEscaped(place.name).c_str(), latitude, longitude,
                    std::max(-1.0, w.temperatureC * 0.6 + 6), w.windDegrees, w.windKmh / 3.6, w.windKmh / 2.6,
                    0.5 + w.windKmh / 20, 6 + static_cast<int>(w.windKmh) % 6, 4.5, (w.windDegrees + 20) % 360,
                    w.pressureSeaLevel, (w.pressureSeaLevel - 1013) / 10.0, w.temperatureC, w.dewPointC, 9.5,
                    SampleMapLayers::observationStamp(std::floor(utcNow / 600) * 600 - 1200).c_str());
                body += "<l" + std::string(values);
            } else {
                char values[96];
                // The position is the cell's centre, while name and code are those of the place
                // found there.
                std::snprintf(values, sizeof values, " lat=\"%.3f\" lon=\"%.3f\"/>\n", latitude, longitude);
                body += "<l name=\"" + xmlEscaped(place.name) + " Harbour\" country=\"" + xmlEscaped(place.country)
                    + "\" station=\"T" + xmlEscaped(place.code) + "\"" + values;
            }
        }
    }
    return xmlAnswer(body + "</wxmap>\n");
}

// Compares the whole path in lower case, so the spelling of a folder does not matter. The handlers
// get the query with its path unchanged.
SampleAnswer SampleAnswers::answer(const SampleQuery& query, double utcNow)
{
    std::string path = lowered(query.path);
    if (path == "/wsi/wsiservices.aspx" || path == "/foreca/wsiservices.aspx")
        return forecastService(query, utcNow);
    if (path == "/tessalylocation/getlocation.aspx")
        return placeSearch(query);
    if (path == "/tessalysst/getsst.aspx")
        return query.parameters.count("filter") ? stationSearch(query)
                                                : regionPoints(query, utcNow, RegionKind::SeaTemperature);
    if (path == "/tide/tideservices.aspx")
        return tideService(query, utcNow);
    if (path == "/ridge/radservices.aspx")
        return SampleMapLayers::radarFrames(query, utcNow);
    if (path == "/goes/goesservice.aspx")
        return SampleMapLayers::satelliteFrames(query, utcNow);
    if (path == "/tessalyalertasp/getalert.aspx")
        return SampleAlertMap::answer(query, utcNow);
    // Tried after the fixed paths; an empty result means the request is not for a picture, and it
    // ends as 404.
    if (auto picture = SampleRadarImages::answer(query))
        return *picture;
    return SampleAnswer { 404, "text/plain", "Not found\n" };
}

} // namespace zx
