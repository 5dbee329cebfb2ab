/*
 * Requests the map layers by describing each one as a LayerRequest: an address builder that takes
 * a domain number, a parser that fills a feedInfo, and the rules for its cached copy. The
 * description then goes to requestLayer, which gives the feed back. Region layers start from
 * LayerRequest::forRegion and share parseMapPoints, while the radar and satellite loops share a
 * test for frames. The place lookup does not take this path: it calls navigateURL itself, domain
 * by domain, and returns places instead of a feed.
 */
#include "feeds/weatherService.h"
#include "feeds/weatherServiceLayerRequest.h"

#include "feeds/feedInfo.h"
#include "feeds/geoAlerts.h"
#include "feeds/sWxMapParams.h"
#include "feeds/weatherGPSLocations.h"
#include "feeds/weatherMapItems.h"
#include "feeds/weatherRadarItems.h"

#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Format.h"

// The radar and satellite loops, the points of a map region, the
// sea-temperature stations, the alert map and the place lookup; the shared
// request shape is in weatherServiceLayers.cpp.

namespace {

// The minutes and future parts of a radar query by time option.
std::pair<std::string, std::string> radarTimeParts(int minutes, int predictionMinutes, int timeOption)
{
    // With 60 minutes and a prediction of 30, option 0 gives m=90 with usafuture=30, option 1
    // gives m=60 with usafuture=0, and option 2 gives m=30 with usafuture=30. Other values give
    // m=60 and leave the future part out altogether.
    switch (timeOption) {
    case 0:
        return { zx::format("m=%d", minutes + predictionMinutes), zx::format("&usafuture=%d", predictionMinutes) };
    case 1:
        return { zx::format("m=%d", minutes), "&usafuture=0" };
    case 2:
        return { zx::format("m=%d", predictionMinutes), zx::format("&usafuture=%d", predictionMinutes) };
    default:
        return { zx::format("m=%d", minutes), "" };
    }
}

// A loop is something to show only with a frame in it.
bool radarLoopHoldsFrames(const feedInfo& result)
{
    // The pointer is tested first, so a feed without radar items counts as empty instead of being
    // dereferenced.
    return result.m_pRadarItems() && result.m_pRadarItems()->getCount() > 0;
}

} // namespace

// Shared by the forecast points (kind 1) and the sea-temperature stations (kind 2). The result is
// touched only after the parse succeeds, so a failed answer leaves no half-filled points in the
// feed.
bool weatherService::parseMapPoints(feedInfo& result, const std::string& bytes, int32_t kind, int32_t timeMode) const
{
    auto points = std::make_shared<weatherMapItems>(kind);
    points->setM_ewtmMode(timeMode);
    if (!LayerRequest::parseXML(*points, bytes))
        return false;
    result.setM_pWeatherMapItems(points);
    return true;
}

std::unique_ptr<feedInfo> weatherService::requestRadarService(
    const Text& name, int options, int expiretime, int Minutes, int Interframe, int PredictionMinutes, int TimeOptions)
{
    if (!name || name->empty())
        return nullptr;
    // Plain variables rather than a structured binding: clang 14 cannot capture one.
    auto timeParts = radarTimeParts(Minutes, PredictionMinutes, TimeOptions);
    // These are copies because the address builder below captures them by value and must not
    // depend on the pair.
    std::string minutesPart = timeParts.first;
    std::string futurePart = timeParts.second;
    std::string location = locationForURL(*name);
    LayerRequest request;
    request.name = *name;
    request.options = options;
    request.expiretime = expiretime;
    // Holds the raw arguments, for example "pred=30,mins=60,if=5,erto=0", not the derived query
    // parts. Together with the refetch flag it keeps a cached loop made for other minutes from
    // being taken as the one asked for.
    request.parameter
        = zx::format("pred=%d,mins=%d,if=%d,erto=%d", PredictionMinutes, Minutes, Interframe, TimeOptions);
    request.refetchForOtherParameter = true;
    request.url = [this, minutesPart, futurePart, Interframe, location](int domain) {
        // The future part stands last because it brings its own "&" and may be empty.
        return "http://" + layerHost("radar", domain)
            + zx::format("/ridge/radservices.aspx?v=1&%@&i=%d&loc=%@&mask=usa,japan%@", minutesPart, Interframe,
                location, futurePart);
    };
    request.parse = [](feedInfo& result, const std::string& bytes) {
        // Item type 1 marks a radar loop; the satellite parser uses 2 for the same class.
        auto frames = std::make_shared<weatherRadarItems>(1);
        if (!LayerRequest::parseXML(*frames, bytes))
            return false;
        result.setM_pRadarItems(frames);
        return true;
    };
    // An answer can parse well and still have no frames, so parsing alone does not make it a loop.
    request.holdsContent = radarLoopHoldsFrames;
    return requestLayer(request);
}

std::unique_ptr<feedInfo> weatherService::requestGoesService(
    const Text& name, int options, int expiretime, int colorScheme, int Minutes, int Interframe)
{
    if (!name || name->empty())
        return nullptr;
    std::string location = locationForURL(*name);
    // Only eclLight asks for "b"; every other scheme value falls to "w".
    std::string colour = colorScheme == eclLight ? "b" : "w";
    LayerRequest request;
    request.name = *name;
    request.options = options;
    request.expiretime = expiretime;
    // The scheme goes in as its number, not as the colour letter. Schemes 0 and 2 both ask for "w"
    // but have different texts, so going from one to the other fetches again.
    request.parameter = zx::format("mins=%d,if=%d,scheme=%d", Minutes, Interframe, colorScheme);
    request.refetchForOtherParameter = true;
    request.url = [this, colour, Minutes, Interframe, location](int domain) {
        // The "m" argument fills the second %@, so 120 minutes and a step of 2 come out as
        // "&m=120&i=2".
        return "http://" + layerHost("sat", domain)
            + zx::format("/goes/"
                         "goesservice.aspx?v=1&clr=%@&%@=%d&i=%d&loc=%@&mask="
                         "mtsat,seviri,goes",
                colour, "m", Minutes, Interframe, location);
    };
    request.parse = [](feedInfo& result, const std::string& bytes) {
        auto frames = std::make_shared<weatherRadarItems>(2);
        if (!LayerRequest::parseXML(*frames, bytes))
            return false;
        result.setM_pRadarItems(frames);
        return true;
    };
    request.holdsContent = radarLoopHoldsFrames;
    return requestLayer(request);
}

std::unique_ptr<feedInfo> weatherService::requestWxMapService(
    const Text& name, int options, int expiretime, const sWxMapParams* params)
{
    auto region = LayerRequest::forRegion(name, options, expiretime, params);
    // This test also guards params, which is dereferenced further down: without a region
    // description the method must not get that far.
    if (!region)
        return nullptr;
    LayerRequest& request = *region;
    // Copied out of the request, so the builder stored in that same request owns its text. The
    // dereference relies on forRegion having set the parameter.
    const std::string query = *request.parameter;
    request.url = [this, query](int domain) {
        return "http://" + layerHost("forecast", domain)
            + zx::format("/wsi/wsiservices.aspx?url=regionfind&%@&Population=2", query);
    };
    // Read now as a plain number, so the parser does not hold on to the caller's params pointer.
    int32_t timeMode = params->m_ewtmMode();
    request.parse = [this, timeMode](feedInfo& result, const std::string& bytes) {
        return parseMapPoints(result, bytes, 1, timeMode);
    };
    return requestLayer(request);
}

std::unique_ptr<feedInfo> weatherService::requestSSTMapService(
    const Text& name, int options, int expiretime, const sWxMapParams* params)
{
    auto region = LayerRequest::forRegion(name, options, expiretime, params);
    if (!region)
        return nullptr;
    LayerRequest& request = *region;
    const std::string query = *request.parameter;
    request.url = [this, query](int domain) {
        return "http://" + layerHost("sst", domain)
            + zx::format("/tessalysst/getsst.aspx?url=regionfind&%@&full=1&onlyNDBS=0", query);
    };
    // The time mode is fixed at 0 here, whatever mode the caller's params carry.
    request.parse = [this](feedInfo& result, const std::string& bytes) { return parseMapPoints(result, bytes, 2, 0); };
    return requestLayer(request);
}

std::unique_ptr<feedInfo> weatherService::requestAlertMapService(const Text& name, int options, int expiretime)
{
    // Outside the application widget type the alert map is refused before a request is built, even
    // when the options ask for a download.
    if (!name || name->empty() || cfgService::getWidgetType() != ewtApplication)
        return nullptr;
    LayerRequest request;
    request.name = *name;
    request.options = options;
    request.expiretime = expiretime;
    // The address has no part that varies with the caller's arguments, so there is no parameter
    // text to hold against the cached copy.
    request.comparesParameter = false;
    request.plainSave = true;
    request.url = [this](int domain) {
        // The spare domain serves the folder in lower case only.
        const char* folder = domain == 4 ? "/tessalyalertasp/getalert.aspx" : "/TessalyAlertAsp/getalert.aspx";
        return "http://" + layerHost("alert", domain) + folder + "?model=ios&type=2&euro=1&usa=1";
    };
    request.parse = [](feedInfo& result, const std::string& bytes) {
        auto alerts = std::make_shared<geoAlerts>();
        // The alerts load themselves instead of going through LayerRequest::parseXML, and a failed
        // load leaves the feed without alert items.
        if (!alerts->loadFromXML(bytes))
            return false;
        result.setM_pAlertMapItems(alerts);
        return true;
    };
    return requestLayer(request);
}

std::unique_ptr<weatherGPSLocations> weatherService::requestFindLocations(double lat, double lon)
{
    // The backup round starts only when the first gives null, so a place lookup asks domain 1,
    // then 5, then 3 at worst.
    if (auto places = requestFindLocations(lat, lon, false))
        return places;
    return requestFindLocations(lat, lon, true);
}

std::unique_ptr<weatherGPSLocations> weatherService::requestFindLocations(double lat, double lon, bool backup)
{
    // %f writes six decimals, so 47.4 becomes "lat=47.400000". The path is the same for each
    // domain tried.
    std::string path = zx::format("/wsi/wsiservices.aspx?url=locfind&lat=%f&lon=%f&foreca=1", lat, lon);
    // The spare lookup domain is the fifth.
    std::vector<int> domains = backup ? std::vector<int> { 5, 3 } : std::vector<int> { 1 };
    std::optional<std::string> answer;
    // The first domain to answer ends the loop. Null is returned only when none of the round's
    // domains did.
    for (int domain : domains) {
        answer = navigateURL("http://" + layerHost("forecast", domain) + path, std::nullopt, nullptr);
        if (answer)
            break;
    }
    if (!answer)
        return nullptr;
    auto places = std::make_unique<weatherGPSLocations>();
    places->loadFromXML(*answer);
    return places;
}
