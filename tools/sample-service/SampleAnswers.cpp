#include "SampleAnswers.h"

#include "SampleForecastFeed.h"
#include "SamplePlaces.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace zx {

namespace {

    std::string lowered(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    }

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

    std::string escaped(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '"')
                out += "&quot;";
            else
                out += c;
        }
        return out;
    }

    std::string placeAttributes(const SamplePlace& place, double distance)
    {
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, " d=\"%.1f\" lat=\"%.4f\" lon=\"%.4f\" Lat=\"%.4f\" Lon=\"%.4f\"",
            distance, place.latitude, place.longitude, place.latitude, place.longitude);
        return "name=\"" + escaped(place.name) + "\" N=\"" + escaped(place.name) + "\" state=\"" + escaped(place.state)
            + "\" S=\"" + escaped(place.state) + "\" country=\"" + escaped(place.country) + "\" C=\""
            + escaped(place.country) + "\" code=\"" + place.code + "\" W=\"" + place.code + "\" codeForeca=\""
            + place.codeForeca + "\" F=\"" + place.codeForeca + "\"" + numbers;
    }

    SampleAnswer xml(const std::string& body)
    {
        return SampleAnswer { 200, "text/xml; charset=utf-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body };
    }

    // The location of a forwarded forecast request: the path piece after
    // "/weather/local/" up to the query of the forwarded URL.
    std::string forwardedLocation(const std::string& url)
    {
        static const std::string marker = "/weather/local/";
        auto start = url.find(marker);
        if (start == std::string::npos)
            return {};
        start += marker.size();
        auto end = url.find('?', start);
        return percentDecoded(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }

} // namespace

std::string SampleQuery::parameter(const std::string& key) const
{
    auto it = parameters.find(key);
    return it == parameters.end() ? std::string() : it->second;
}

bool SampleQuery::flag(const std::string& key, bool absent) const
{
    auto it = parameters.find(key);
    return it == parameters.end() ? absent : std::atoi(it->second.c_str()) != 0;
}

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

std::string SampleAnswers::dataPendingBody(const std::string& sessionID, const std::string& sessionT)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weather dataPending=\"1\" sessionID=\"" + escaped(sessionID)
        + "\" sessionT=\"" + escaped(sessionT) + "\"/>\n";
}

SampleAnswer SampleAnswers::emptyDocument(const std::string& root)
{
    return xml("<" + root + "/>\n");
}

SampleAnswer SampleAnswers::forecastService(const SampleQuery& query, double utcNow)
{
    std::string url = query.parameter("url");
    if (url.rfind("locfind", 0) == 0)
        return nearestPlaces(std::atof(query.parameter("lat").c_str()), std::atof(query.parameter("lon").c_str()));
    if (url.rfind("regionfind", 0) == 0)
        return emptyDocument("wxmap");
    std::string location = forwardedLocation(url);
    if (location.empty())
        return SampleAnswer { 400, "text/plain", "No forecast location\n" };
    SamplePlace place;
    if (location.rfind("GEOLOC:", 0) == 0) {
        auto separator = location.find(';');
        double latitude = std::atof(location.substr(7, separator - 7).c_str());
        double longitude = separator == std::string::npos ? 0 : std::atof(location.substr(separator + 1).c_str());
        place = SamplePlaces::forPosition(latitude, longitude);
    } else {
        place = SamplePlaces::forCode(location);
    }
    SampleFeedParts parts;
    parts.daily = query.flag("DailyFC");
    parts.hourly = query.flag("HourlyFC");
    parts.alerts = query.flag("Alerts");
    parts.earthquakes = query.flag("EarthQuake");
    parts.archive = query.flag("Archive");
    // A lookup that asks for no part at all wants the header only.
    parts.currentConditions = parts.daily || parts.hourly;
    return SampleAnswer { 200, "text/xml; charset=utf-8", SampleForecastFeed::generate(place, utcNow, parts) };
}

SampleAnswer SampleAnswers::placeSearch(const SampleQuery& query)
{
    auto places = SamplePlaces::search(query.parameter("filter"));
    int maximum = std::max(1, std::atoi(query.parameter("max").empty() ? "50" : query.parameter("max").c_str()));
    int page = std::max(0, std::atoi(query.parameter("page").c_str()));
    std::size_t first = static_cast<std::size_t>(page) * static_cast<std::size_t>(maximum);
    bool more = places.size() > first + static_cast<std::size_t>(maximum);
    std::string body = "<locations next=\"" + std::string(more ? "1" : "0") + "\" resultscount=\""
        + std::to_string(places.size()) + "\">\n";
    for (std::size_t i = first; i < places.size() && i < first + static_cast<std::size_t>(maximum); ++i)
        body += "<l " + placeAttributes(places[i], 0) + "/>\n";
    return xml(body + "</locations>\n");
}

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
    return xml(body + "</ls>\n");
}

SampleAnswer SampleAnswers::stationSearch(const SampleQuery& query)
{
    std::string body = "<ls>\n";
    for (auto& place : SamplePlaces::search(query.parameter("filter"))) {
        char position[96];
        std::snprintf(position, sizeof position, " lat=\"%.4f\" lon=\"%.4f\"", place.latitude, place.longitude);
        body += "<SST station=\"" + std::to_string(40000 + SamplePlaces::hash(place.code) % 9999)
            + "\" FullName=\"Station " + escaped(place.name) + " Buoy\" cnt=\"" + escaped(place.country) + "\""
            + position + "/>\n";
    }
    return xml(body + "</ls>\n");
}

SampleAnswer SampleAnswers::tideService(const SampleQuery& query, double)
{
    if (query.parameters.count("filter") || query.parameters.count("geofilter")) {
        std::vector<SamplePlace> places = query.parameters.count("filter")
            ? SamplePlaces::search(query.parameter("filter"))
            : SamplePlaces::nearest(
                std::atof(query.parameter("lat").c_str()), std::atof(query.parameter("lon").c_str()), 3);
        std::string body = "<ls>\n";
        for (auto& place : places) {
            char position[96];
            std::snprintf(position, sizeof position, " lat=\"%.4f\" lon=\"%.4f\"", place.latitude, place.longitude);
            body += "<ltide station=\"T" + place.code + "\" name=\"" + escaped(place.name) + " Harbour\" country=\""
                + escaped(place.country) + "\"" + position + "/>\n";
        }
        return xml(body + "</ls>\n");
    }
    return emptyDocument("tide");
}

SampleAnswer SampleAnswers::answer(const SampleQuery& query, double utcNow)
{
    std::string path = lowered(query.path);
    if (path == "/wsi/wsiservices.aspx" || path == "/foreca/wsiservices.aspx")
        return forecastService(query, utcNow);
    if (path == "/tessalylocation/getlocation.aspx")
        return placeSearch(query);
    if (path == "/tessalysst/getsst.aspx")
        return query.parameters.count("filter") ? stationSearch(query) : emptyDocument("sst");
    if (path == "/tide/tideservices.aspx")
        return tideService(query, utcNow);
    if (path == "/ridge/radservices.aspx")
        return emptyDocument("radar");
    if (path == "/goes/goesservice.aspx")
        return emptyDocument("goes");
    if (path == "/tessalyalertasp/getalert.aspx")
        return emptyDocument("alerts");
    return SampleAnswer { 404, "text/plain", "Not found\n" };
}

} // namespace zx
