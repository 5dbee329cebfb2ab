#pragma once

#include "feeds/sharedSessionPool.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class feedInfo;
class sFeedParams;
class sLocation;
class sWxMapParams;
class sWxParams;
class weatherGPSLocations;

namespace zx {
struct HttpRequest;
struct HttpResult;
}

// The client of the weather service: one object per request (or short series of
// requests about one location), used by one worker thread and released after.
// Every request blocks until the answer has been downloaded (or every service
// domain has failed), parsed and stored.
//
// Cached feeds live in Documents as a pair of files: the data exactly as
// downloaded and its index, a property list with "time", "strpar",
// "feedoptions", "lasterror" and, for pending answers, "sessionID", "sessionT"
// and "sessionET". Every file is written atomically and named through
// zx::safeFileName, so no location code or server-chosen session identifier
// can name a file outside Documents.
//
// Afterwards the caller reads getLastErrorCode()/getLastErrorString(): 0, 1001
// (no valid answer), 1002 (an HTTP status other than 200), 1003 (an answer that
// is not a readable feed: malformed, with a DOCTYPE, cut short; the stored copy
// is then answered as it would be without a network, and stays as it was),
// -9540717 (a follow-me location without a known position) or the transport's code.
class weatherService {
public:
    using Text = std::optional<std::string>;
    using SessionInfo = sharedSessionPool::SessionInfo;

    static constexpr int32_t WSERR_NOLASTKNOWNLOCATION = -9540717;
    static constexpr int32_t kErrorInvalidResponse = 1001;
    static constexpr int32_t kErrorHttpStatus = 1002;
    static constexpr int32_t kErrorUnreadableAnswer = 1003;

    // File modes.
    static constexpr int32_t kFileModeNormal = 0;
    static constexpr int32_t kFileModeMap = 1;
    // Service-mode bits.
    static constexpr uint32_t kServiceBackgroundFetch = 1;
    static constexpr uint32_t kServiceForcedPush = 2;
    static constexpr uint32_t kServicePositionUpdate = 4;
    // Request options.
    static constexpr int32_t kOptionStored = 1;
    static constexpr int32_t kOptionDownload = 2;
    static constexpr int32_t kOptionStoredIndexOnly = 4;
    static constexpr int32_t kOptionStoredIgnoreMove = 5;
    // Request-options bits: a request that only hands push settings to the service.
    static constexpr int32_t kRequestPushSettings = 1;

    // The five-digit edition numbers sent as "UA-O": ours, one for the
    // application and one for the widget programs.
    static constexpr const char* kEditionApplication = "40731";
    static constexpr const char* kEditionWidget = "40732";

    weatherService();
    ~weatherService();
    weatherService(const weatherService&) = delete;
    weatherService& operator=(const weatherService&) = delete;

    void setFeedDisableOptions(uint32_t options);
    void setParserDisableOptions(uint32_t options);
    uint32_t m_edoFeedDisableOptions() const { return m_edoFeedDisableOptions_; }
    uint32_t m_edoParserDisableOptions() const { return m_edoParserDisableOptions_; }
    int32_t m_ewfmMode() const { return m_ewfmMode_; }
    void setM_ewfmMode(int32_t mode) { m_ewfmMode_ = mode; }
    uint32_t m_ewsmMode() const { return m_ewsmMode_; }
    void setM_ewsmMode(uint32_t mode) { m_ewsmMode_ = mode; }

    int32_t getLastErrorCode() const { return m_iLastError; }
    std::string getLastErrorString() const { return m_sLastError.value_or(std::string()); }

    // ---- Feed cache -----------------------------------------------------------------

    // The file names of a cache name in this object's file mode.
    std::string dataFileName(const std::string& name) const;
    std::string indexFileName(const std::string& name) const;
    // The file a pending answer of a session is kept in, beside the feed.
    static std::string pendingFileName(const std::string& name, const std::string& sessionID);

    std::unique_ptr<feedInfo> feedLoad(const Text& name);
    void feedSaveEx(const Text& name, const std::optional<std::string>& data, const Text& pstrStringParameter,
        uint32_t feedOptions, const std::optional<SessionInfo>& pmapSessionInfo);
    void feedSaveEx(const Text& name, const std::optional<std::string>& data, const Text& pstrStringParameter,
        uint32_t feedOptions);
    void feedSave(const Text& name, const std::optional<std::string>& data);
    // 0 empty argument, 1 data file and index exist, 2 otherwise.
    int checkLocation(const Text& name);
    // Marks the cached feed of a code stale; 1 when its index existed.
    static int invalidateLocation(const Text& code);

    // ---- Forecast requests ------------------------------------------------------------

    std::unique_ptr<feedInfo> requestServiceWithOptionsEx(
        const Text& location, sWxParams* params, int options, int expiretime, int requestOptions);
    std::unique_ptr<feedInfo> requestServiceWithOptions(
        const Text& location, int options, int expiretime, int requestOptions);
    std::unique_ptr<feedInfo> requestService(const Text& location, int options, int expiretime);
    std::unique_ptr<feedInfo> requestServiceEx(const sLocation& location, int options, int expiretime);
    std::unique_ptr<feedInfo> requestServiceByCoordinates(
        const Text& location, double latitude, double longitude, int options, int expiretime);

    std::unique_ptr<feedInfo> processStored(std::optional<std::string> data, std::unique_ptr<feedInfo> fi,
        const Text& pstrLocation0, const Text& pstrLocation, sWxParams* params, int options, int expiretime,
        int requestOptions, uint32_t feedOptions, bool blNoParse, bool blFeedCoordinatesChanged,
        bool blServiceRequested, bool blRequestByGEO, bool blFeedOptionsIncomplete, bool responsePending,
        const std::optional<SessionInfo>& pmapSessionInfo);

    // ---- Map layers, tides, the alert map and the place lookup ------------------------------
    //
    // Each layer request reads its cached feed, uses it while it is fresh and
    // was made for the same parameters, else downloads it through the service
    // domains in their fixed order; a fresh download is parsed and then saved.
    // When every domain fails the cached feed is answered with its old time; a
    // feed that does not parse answers none and is not saved. Options: 1 cached
    // feed only (a radar or satellite feed cached for other parameters is
    // fetched again), 2 download, anything else fresh-or-download.

    // Tide option bits of the map parameters.
    static constexpr int32_t kTideOptionMinMax = 2;
    static constexpr int32_t kTideOptionRange = 8;

    std::unique_ptr<feedInfo> requestRadarService(const Text& name, int options, int expiretime, int Minutes,
        int Interframe, int PredictionMinutes, int TimeOptions);
    std::unique_ptr<feedInfo> requestGoesService(
        const Text& name, int options, int expiretime, int colorScheme, int Minutes, int Interframe);
    std::unique_ptr<feedInfo> requestWxMapService(
        const Text& name, int options, int expiretime, const sWxMapParams* params);
    std::unique_ptr<feedInfo> requestAirMapService(
        const Text& name, int options, int expiretime, const sWxMapParams* params);
    std::unique_ptr<feedInfo> requestSSTMapService(
        const Text& name, int options, int expiretime, const sWxMapParams* params);
    // "tide1" asks for the tide stations of the parameters' region; a saved
    // location's identifier or a code asks for that station's tide series.
    std::unique_ptr<feedInfo> requestTideService(
        const Text& name, int options, int expiretime, const sWxMapParams* params);
    std::unique_ptr<feedInfo> requestAlertMapService(const Text& name, int options, int expiretime);
    // The places near a position: service domain 1, then the spare lookup
    // domain, then service domain 3. None when every one fails.
    std::unique_ptr<weatherGPSLocations> requestFindLocations(double lat, double lon);
    std::unique_ptr<weatherGPSLocations> requestFindLocations(double lat, double lon, bool backup);

    // The cache-name prefix and the mode letters of a tide request's options:
    // "rr_" and "g", "mm_" and none, or none and "ga".
    static std::pair<std::string, std::string> tideOptionPrefix(int32_t etroOptions);

    // ---- Sending ------------------------------------------------------------------------

    // With a request location the target is a forecast target ("host/folder/page")
    // and the forecast URL is built; without one the target is a complete URL.
    std::optional<std::string> navigateURLEx(
        const std::string& target, const Text& strLocation, uint32_t* feedOptions, const sFeedParams* feedParams);
    std::optional<std::string> navigateURL(const std::string& target, const Text& strLocation, uint32_t* feedOptions);
    static std::string machineName() { return "unknown"; }
    // Decides whether an exchange gave a usable answer, records the error when
    // not, and records a pending answer's request location in the session pool.
    std::optional<std::string> acceptAnswer(zx::HttpResult result, const Text& strLocation);

    // The forecast URL a request location gets on a target (the counters of the
    // service mode are advanced as a request would).
    std::string forecastURL(const std::string& target, const std::string& location, uint32_t feedOptions,
        const sFeedParams* feedParams, const std::string& stamp);
    // The request with its headers, as navigateURLEx sends it.
    zx::HttpRequest buildRequest(const std::string& url, bool forecast, const Text& checkCode);
    // The forecast host of the request's role on a service domain (1 to 4).
    std::string forecastHost(int provider, int domainNumber) const;
    // The location as it may stand in a URL path segment or query value: every
    // byte outside the unreserved characters is percent-encoded, and a code of
    // dots alone has its dots encoded too.
    static std::string locationForURL(const std::string& location);
    // The feed-disable bits a request uses now.
    uint32_t effectiveFeedDisableOptions() const;

    // The process-wide request counters of the service modes (tests).
    static void resetCountersForTesting();

private:
    struct LayerRequest;
    std::unique_ptr<feedInfo> requestLayer(const LayerRequest& request);
    std::optional<std::string> downloadLayer(const LayerRequest& request);
    std::string layerHost(const char* role, int domainNumber) const;
    bool parseMapPoints(feedInfo& result, const std::string& bytes, int32_t kind, int32_t timeMode) const;

    void clearError();
    void setError(int32_t code, Text text);
    bool isExpired(const feedInfo& cached, int expiretime) const;
    bool positionMoved(const feedInfo& cached, const sWxParams& params) const;
    void renameFollowMeLocation(const std::string& cacheName, const class cityCode& forecast);
    bool parseForecast(const std::shared_ptr<class cityCode>& forecast, const std::string& data) const;

    int32_t m_iLastError { 0 };
    Text m_sLastError;
    uint32_t m_edoFeedDisableOptions_ { 0 };
    bool m_bledoOverrided { false };
    uint32_t m_edoParserDisableOptions_ { 0 };
    int32_t m_ewfmMode_ { 0 };
    uint32_t m_ewsmMode_ { 0 };
};
