#pragma once

#include <map>
#include <string>

namespace zx {

// A request as the sample service's answer generators see it.
struct SampleQuery {
    std::string path; // as sent, e.g. "/wsi/wsiservices.aspx"
    std::map<std::string, std::string> parameters; // decoded query keys (first value wins)
    std::string host {}; // the Host header as sent, with its port
    std::string parameter(const std::string& key) const;
    bool flag(const std::string& key, bool absent = true) const;
};

struct SampleAnswer {
    int status { 200 };
    std::string contentType { "text/xml; charset=utf-8" };
    std::string body;
};

// An XML document answer: the XML declaration, then `body`.
SampleAnswer xmlAnswer(const std::string& body);

// The generated answers of every endpoint of the weather and location
// services, for the current moment. Endpoints are matched by path without
// regard to case, as the service does.
class SampleAnswers {
public:
    static SampleAnswer answer(const SampleQuery& query, double utcNow);

    static SampleAnswer forecastService(const SampleQuery& query, double utcNow);
    static SampleAnswer placeSearch(const SampleQuery& query);
    static SampleAnswer nearestPlaces(double latitude, double longitude);
    static SampleAnswer stationSearch(const SampleQuery& query);
    static SampleAnswer tideService(const SampleQuery& query, double utcNow);
    static SampleAnswer emptyDocument(const std::string& root);

    // Points of a map region ("top", "left", "bottom", "right", "numberX",
    // "numberY", and "hour" or "day" with "number" and "step" for time steps):
    // forecast points with their coming hours or days, sea-temperature and
    // buoy stations, or tide stations.
    enum class RegionKind { Forecast, SeaTemperature, Tide };
    static SampleAnswer regionPoints(const SampleQuery& query, double utcNow, RegionKind kind);

    // A short answer that says the forecast will be completed later.
    static std::string dataPendingBody(const std::string& sessionID, const std::string& sessionT);
    // Parses a query text ("a=1&b=2"), percent-decoding keys and values.
    static std::map<std::string, std::string> parseQuery(const std::string& query);
};

} // namespace zx
