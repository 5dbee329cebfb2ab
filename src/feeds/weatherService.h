#pragma once

#include "feeds/sharedSessionPool.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
// Cached feeds live in Documents/Feeds, a folder that holds nothing else, as a
// pair of files: the data exactly as downloaded and its index, a property list
// with "time", "strpar", "feedoptions", "lasterror" and, for pending answers,
// "sessionID", "sessionT" and "sessionET". Every file is written atomically and
// named through FeedCacheName and zx::safeFileName, so no location code or
// server-chosen session identifier can name a file outside that folder (the
// settings beside it included), nor another location's files. Caches an older version left in Documents itself are
// moved in once, at the first use of the folder.
//
// A request tries the service domains in their fixed order, within one
// deadline for all of them (timeouts()), and takes the first answer that holds
// a forecast. Each domain's answer must be whole by the end of its share of
// the deadline, however steadily its bytes arrive. A readable answer without
// a forecast (a login page, an error document, an empty feed, a feed of
// impossible values or of zeros at 0,0) is never stored: like an unreadable
// one it moves on to the next domain, and when no domain gives a forecast the
// stored copy is answered with its own time. A stored copy that holds no
// forecast counts as none, however fresh its index says it is.
//
// Afterwards the caller reads getLastErrorCode()/getLastErrorString(): 0, 1001
// (no valid answer), 1002 (an HTTP status other than 200), 1003 (an answer that
// is not a readable feed: malformed, with a DOCTYPE, cut short), 1004 (a
// readable answer that holds nothing to show), -9540717 (a follow-me location
// without a known position) or the transport's code (NetError::TimedOut also
// when the deadline passed before a domain could be tried). After 1003 and
// 1004 the stored copy is answered as it would be without a network, and stays
// as it was.
class weatherService {
public:
    using Text = std::optional<std::string>;
    using SessionInfo = sharedSessionPool::SessionInfo;
    // Told, on the requesting thread, the status text of a request that moves
    // on to another service domain after one failed.
    using AttemptObserver = std::function<void(const std::string& status)>;

    static constexpr int32_t WSERR_NOLASTKNOWNLOCATION = -9540717;
    static constexpr int32_t kErrorInvalidResponse = 1001;
    static constexpr int32_t kErrorHttpStatus = 1002;
    static constexpr int32_t kErrorUnreadableAnswer = 1003;
    static constexpr int32_t kErrorEmptyAnswer = 1004;

    // How long a request waits: for one service domain (seconds without any
    // progress), and for all the domains it tries together. Four silent
    // domains cost one domain's wait and a little, not four waits.
    // A request tries the domains in order within `overall`; each domain gets
    // at most `perDomain` and no more than an equal share of what is left, so
    // that every later domain still has its turn, and one that has not sent
    // the head of its answer within `head` is left for the next.
    struct Timeouts {
        double perDomain { 60 };
        double overall { 75 };
        double head { 5 };
    };
    // What the program hands the requests (zx::AppContext); tests shorten the deadlines.
    struct Hooks {
        Timeouts timeouts;
    };
    // The current context's deadlines.
    static Timeouts timeouts();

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
    // The expiry setting that counts every stored copy as expired.
    static constexpr int32_t kExpireAlways = 1;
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
    // A client of the map page's layer jobs: in map-file mode its feeds keep
    // the layers' own cache names ("sst1", "quakes1_$10001"). Every other
    // client's names are location codes, whatever they hold: a place coded
    // "sst1" has a map copy of its own and never reads the layer's file.
    bool fetchesLayers() const { return m_fetchesLayers; }
    void setFetchesLayers(bool layers) { m_fetchesLayers = layers; }
    uint32_t m_ewsmMode() const { return m_ewsmMode_; }
    void setM_ewsmMode(uint32_t mode) { m_ewsmMode_ = mode; }

    int32_t getLastErrorCode() const { return m_iLastError; }
    std::string getLastErrorString() const { return m_sLastError.value_or(std::string()); }
    void setAttemptObserver(AttemptObserver observer) { m_attemptObserver = std::move(observer); }

    // ---- Feed cache -----------------------------------------------------------------

    // Documents/Feeds, made (and the caches of an older version moved in) on first use.
    static std::string feedFolder();
    // Lets the next feedFolder() look for old caches again (tests).
    static void resetFeedFolderForTesting();
    // The file names of a cache name in this object's file mode.
    std::string dataFileName(const std::string& name) const;
    std::string indexFileName(const std::string& name) const;
    // The file a pending answer of a session is kept in, beside the feed.
    static std::string pendingFileName(const std::string& name, const std::string& sessionID);

    std::unique_ptr<feedInfo> feedLoad(const Text& name);
    // Stores an answer and its index together; false (and an error logged)
    // when they could not be written, and then neither file has changed.
    bool feedSaveEx(const Text& name, const std::optional<std::string>& data, const Text& pstrStringParameter,
        uint32_t feedOptions, const std::optional<SessionInfo>& pmapSessionInfo);
    bool feedSaveEx(const Text& name, const std::optional<std::string>& data, const Text& pstrStringParameter,
        uint32_t feedOptions);
    bool feedSave(const Text& name, const std::optional<std::string>& data);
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
    // feed that does not parse answers none and is not saved. The radar and
    // satellite loops are stricter: an answer that does not parse or holds no
    // frame is an error that moves on to the next domain, and when none gives
    // frames the cached loop is answered whatever the option. Options: 1 cached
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
    using SteadyTime = std::chrono::steady_clock::time_point;
    struct LayerRequest;
    struct LayerAnswer;
    std::unique_ptr<feedInfo> requestLayer(const LayerRequest& request);
    LayerAnswer downloadLayer(const LayerRequest& request);
    std::unique_ptr<feedInfo> readLayerAnswer(const LayerRequest& request, const std::string& bytes);
    std::unique_ptr<feedInfo> storedLayer(const LayerRequest& request, const feedInfo& cached) const;
    std::string layerHost(const char* role, int domainNumber) const;
    bool parseMapPoints(feedInfo& result, const std::string& bytes, int32_t kind, int32_t timeMode) const;

    void clearError();
    void setError(int32_t code, Text text);
    bool isExpired(const feedInfo& cached, int expiretime) const;
    bool positionMoved(const feedInfo& cached, const sWxParams& params) const;
    void renameFollowMeLocation(const std::string& cacheName, const class cityCode& forecast);
    bool parseForecast(const std::shared_ptr<class cityCode>& forecast, const std::string& data) const;

    // The domains of one request share a deadline; each try waits at most
    // its share of what is left of it.
    void startDeadline();
    void endDeadline()
    {
        m_deadline.reset();
        m_domainsLeft = 1;
    }
    // Whether the try of a domain (counted from 0) may start, telling the
    // observer about every try after the first.
    bool mayTryDomain(size_t attempt, const std::string& target);
    double domainTimeout() const;

    // What becomes of one domain's answer: taken, or an error that moves on
    // to the next domain, or one that ends the request.
    enum class Verdict { Take, TryNext, Stop };
    using DomainSender = std::function<std::optional<std::string>(const std::string& target)>;
    using AnswerJudge = std::function<Verdict(const std::string& answer)>;
    // Sends to the targets in order within one deadline until an answer is
    // taken; `refused` tells whether some domain's answer was judged no use.
    std::optional<std::string> tryDomains(
        const std::vector<std::string>& targets, const DomainSender& send, const AnswerJudge& judge, bool& refused);

    // Reads a downloaded forecast answer and keeps what it read when the
    // answer holds a forecast; when not, the error says why.
    bool takeForecastAnswer(const std::string& data, const Text& code, int requestOptions);
    static bool holdsForecastFor(const class cityCode& forecast, const Text& code);
    // Reads the forecast of a stored copy that would stand in for a download.
    // A copy that holds none (garbage, another file's bytes, a login page) is
    // emptied and counts as none: answers false.
    bool readStoredForecast(feedInfo& cached, const Text& code);
    std::unique_ptr<feedInfo> pendingResult(const std::optional<std::string>& data, std::unique_ptr<feedInfo> fi,
        const Text& pstrLocation0, sWxParams* params, int expiretime, bool blFeedCoordinatesChanged);

    int32_t m_iLastError { 0 };
    Text m_sLastError;
    AttemptObserver m_attemptObserver;
    std::optional<SteadyTime> m_deadline;
    // The domains still to be tried under the deadline, this one included.
    size_t m_domainsLeft { 1 };
    // The forecast read from the answer the domain loop took, so that storing
    // it does not read it a second time.
    std::shared_ptr<class cityCode> m_takenForecast;
    // The stored copy's forecast, read when it was judged, so that showing it
    // does not read it a second time.
    std::shared_ptr<class cityCode> m_storedForecast;
    uint32_t m_edoFeedDisableOptions_ { 0 };
    bool m_bledoOverrided { false };
    uint32_t m_edoParserDisableOptions_ { 0 };
    int32_t m_ewfmMode_ { 0 };
    bool m_fetchesLayers { false };
    uint32_t m_ewsmMode_ { 0 };
};
