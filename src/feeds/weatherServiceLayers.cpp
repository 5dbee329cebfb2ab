/*
 * Answers air-quality and tide layers from the cached feed or from the service domains. A request
 * method checks its input, fills a LayerRequest with a cache name, parameter text, URL builder and
 * parser, and hands it to requestLayer. That method weighs the cached feed's age and parameter
 * text, then downloads or parses the stored bytes again. Both paths use the same parse callback,
 * so a cached answer has the same form as a downloaded one. A download is saved only after it has
 * parsed.
 */
#include "feeds/weatherService.h"
#include "feeds/weatherServiceLayerRequest.h"

#include "feeds/airMapLocations.h"
#include "feeds/feedInfo.h"
#include "feeds/sWxMapParams.h"
#include "feeds/tideParser.h"

#include "i18n/CTessalyLanguage.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/foundation/Crypto.h"

namespace {

// A feed without an index, without "strpar" or with a value that is not a string gives none, which
// requestLayer counts as a mismatch.
std::optional<std::string> storedParameter(const feedInfo& cached)
{
    if (!cached.m_info())
        return std::nullopt;
    auto found = cached.m_info()->find("strpar");
    if (found == cached.m_info()->end() || !found->second.isString())
        return std::nullopt;
    return found->second.asString();
}

// Tells a cached feed with content from an empty load, so that an empty cache does not count as
// one made for other parameters.
bool isUsable(const feedInfo& cached)
{
    return cached.m_data() && !cached.m_data()->empty() && cached.m_info();
}

} // namespace

std::string weatherService::layerHost(const char* role, int domainNumber) const
{
    return cfgService::sharedCfgService()->getServiceHost(role, domainNumber);
}

// Builds one URL per domain in the request's order and lets tryDomains walk them. The parsed
// result is set from inside the judging callback, so the accepted bytes need no second parse here.
weatherService::LayerAnswer weatherService::downloadLayer(const LayerRequest& request)
{
    LayerAnswer answer;
    std::vector<std::string> urls;
    for (int domain : request.domains)
        urls.push_back(request.url(domain));
    auto bytes = tryDomains(
        urls, [this](const std::string& url) { return navigateURL(url, std::nullopt, nullptr); },
        [&](const std::string& answered) {
            answer.result = readLayerAnswer(request, answered);
            if (answer.result)
                return Verdict::Take;
            // For air quality or tides, which set no holdsContent, an unreadable answer ends the
            // walk; with holdsContent the next domain gets its turn.
            return request.holdsContent ? Verdict::TryNext : Verdict::Stop;
        },
        answer.refused);
    // Result and bytes go together: without accepted bytes the result is dropped, so requestLayer
    // has nothing to save.
    if (bytes)
        answer.bytes = std::move(*bytes);
    else
        answer.result.reset();
    return answer;
}

// Turns downloaded bytes into a feed stamped with the current time. On failure it returns null and
// records why: kErrorUnreadableAnswer when parsing fails, kErrorEmptyAnswer when holdsContent
// turns the parsed feed down.
std::unique_ptr<feedInfo> weatherService::readLayerAnswer(const LayerRequest& request, const std::string& bytes)
{
    auto result = std::make_unique<feedInfo>();
    result->setExpireTime(request.expiretime);
    result->setM_strLocation(request.name);
    zx::PlistDict index;
    index["time"] = zx::format("%f", zx::Clock::timeNow());
    result->setM_info(index);
    auto lang = CTessalyLanguage::sharedLanguage();
    if (!request.parse(*result, bytes)) {
        zx::logWarning("the feed of %@ does not parse", request.name);
        setError(kErrorUnreadableAnswer, lang->translateFrom("The service sent an unreadable answer"));
        return nullptr;
    }
    if (request.holdsContent && !request.holdsContent(*result)) {
        setError(kErrorEmptyAnswer, lang->translateFrom("The service sent no map data"));
        return nullptr;
    }
    return result;
}

// Parses the cached bytes again for this request. It sets no error of its own, so after a failed
// download the caller can still read the download's error next to the cached answer.
std::unique_ptr<feedInfo> weatherService::storedLayer(const LayerRequest& request, const feedInfo& cached) const
{
    if (!cached.m_data() || cached.m_data()->empty())
        return nullptr;
    auto result = std::make_unique<feedInfo>();
    result->setExpireTime(request.expiretime);
    result->setM_strLocation(request.name);
    // Keeping the cached index keeps its "time", so the feed shows the age of the original
    // download.
    result->setM_info(cached.m_info());
    if (!request.parse(*result, *cached.m_data())) {
        zx::logWarning("the stored feed of %@ does not parse", request.name);
        return nullptr;
    }
    return result;
}

std::unique_ptr<feedInfo> weatherService::requestLayer(const LayerRequest& request)
{
    std::unique_ptr<feedInfo> cached;
    bool fresh = false;
    bool otherParameter = false;
    // kOptionDownload skips the cache altogether, which leaves `cached` null and `fresh` false.
    if (request.options != kOptionDownload) {
        cached = feedLoad(request.name);
        cached->setExpireTime(request.expiretime);
        auto stored = storedParameter(*cached);
        // A missing parameter text on either side never matches.
        bool sameParameter
            = !request.comparesParameter || (stored && request.parameter && *stored == *request.parameter);
        otherParameter = isUsable(*cached) && !sameParameter;
        // Age alone is not enough: a ten-minute-old feed of another region is not fresh.
        fresh = !isExpired(*cached, request.expiretime) && sameParameter;
    }

    // kOptionStored makes the first half false, so only refetchForOtherParameter can make such a
    // request download.
    bool download
        = (request.options != kOptionStored && !fresh) || (request.refetchForOtherParameter && otherParameter);
    if (download) {
        LayerAnswer answer = downloadLayer(request);
        // The raw bytes are saved, not the parsed list, and only once they have parsed, so an
        // unreadable answer cannot replace a good cached copy.
        if (answer.result) {
            if (request.plainSave)
                feedSave(request.name, answer.bytes);
            else
                feedSaveEx(request.name, answer.bytes, request.parameter, 0);
            return std::move(answer.result);
        }
        // An unusable answer ends here with none, while domains that gave no answer at all fall
        // through to the cached feed.
        if (answer.refused && !request.holdsContent)
            return nullptr;
        // Frames stored earlier are still better than none.
        if (request.holdsContent && !cached)
            cached = feedLoad(request.name);
    }
    return cached ? storedLayer(request, *cached) : nullptr;
}

// ---- Air-quality stations and tides ----------------------------------------------------------

std::unique_ptr<feedInfo> weatherService::requestAirMapService(
    const Text& name, int options, int expiretime, const sWxMapParams* params)
{
    auto region = LayerRequest::forRegion(name, options, expiretime, params);
    if (!region)
        return nullptr;
    LayerRequest& request = *region;
    // Copied so that the URL callback holds its own text.
    const std::string query = *request.parameter;
    // The first service domain has no air-quality data.
    request.domains = { 2, 3, 4 };
    request.url = [this, query](int domain) {
        return "http://" + layerHost("forecast", domain)
            + zx::format("/wsi/wsiservices.aspx?url=regionfind&%@&Population=2&aqi=2&weather=0", query);
    };
    request.parse = [](feedInfo& result, const std::string& bytes) {
        // The list is attached only after a complete parse, so a malformed document leaves no
        // partial list in the result.
        auto stations = std::make_shared<airMapLocations>();
        if (!LayerRequest::parseXML(*stations, bytes))
            return false;
        result.setM_pAirMapLocations(stations);
        return true;
    };
    return requestLayer(request);
}

// Gives the cache name prefix and the mode letters that go before the "s" of the query. The range
// bit is tested first and wins when both bits are set; with neither, "ga" makes "mode=gas".
std::pair<std::string, std::string> weatherService::tideOptionPrefix(int32_t etroOptions)
{
    if (etroOptions & kTideOptionRange)
        return { "rr_", "g" };
    if (etroOptions & kTideOptionMinMax)
        return { "mm_", "" };
    return { "", "ga" };
}

std::unique_ptr<feedInfo> weatherService::requestTideService(
    const Text& name, int options, int expiretime, const sWxMapParams* params)
{
    if (!name || name->empty() || cfgService::getWidgetType() != ewtApplication)
        return nullptr;
    std::string code = *name;
    // A saved location is named by its GUID, while the service and the cache name use its code.
    // Preferences are loaded before the lookup.
    if (sLocation::isStringGUID(name)) {
        auto store = cfgService::sharedCfgService();
        store->loadPrefs();
        if (auto location = store->getLocation(store->getLocationIndex(name)))
            code = location->m_pCode().value_or("");
    }
    if (code.empty())
        return nullptr;
    bool stations = code == "tide1";
    auto [prefix, mode] = tideOptionPrefix(params ? params->m_etroOptions() : 0);

    std::string query;
    // Valid coordinates replace the whole query; the code then only names the cached feed.
    if (params && params->hasValidCoordinates()) {
        query = params->toString();
    } else {
        // The code is outside text: encoded, it cannot add keys to the query.
        // The date range is our own text of digits, '-', 'T' and ':'.
        query = zx::format("mode=%@s&loc=%@&%@", mode, zx::percentEncodeQuery(code),
            params ? params->getDateRangeString() : std::string());
    }

    LayerRequest request;
    // The prefix keeps the kinds of one place apart in the cache, such as "mm_USNY0996" and
    // "rr_USNY0996".
    request.name = prefix + code;
    request.options = options;
    request.expiretime = expiretime;
    // Without params the parameter stays unset and never matches, so every request other than
    // kOptionStored downloads.
    if (params)
        request.parameter = stations ? params->toString() : params->getDateRangeString();
    request.url = [this, query](int domain) {
        return "http://" + layerHost("tide", domain) + "/tide/tideservices.aspx?" + query;
    };
    // The code "tide1" asks for stations on a map, parsed as map points; other codes give a tide
    // series.
    if (stations) {
        request.parse
            = [this](feedInfo& result, const std::string& bytes) { return parseMapPoints(result, bytes, 5, 0); };
    } else {
        request.parse = [](feedInfo& result, const std::string& bytes) {
            auto tides = std::make_shared<tideParser>();
            if (!tides->parseXMLFile(bytes))
                return false;
            result.setM_tideItems(tides);
            return true;
        };
    }
    return requestLayer(request);
}
