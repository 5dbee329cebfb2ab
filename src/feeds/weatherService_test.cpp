/*
 * Drives the weather client against a local sample service and checks what goes out on the wire,
 * which answers are accepted, and what ends up in the feed cache. A typical test tells the sample
 * service how to misbehave, makes one request through a fresh client, then reads the recorded
 * requests, the client's last error and the cache files. Settings, request counters, session pool
 * and cache folder are shared between clients, so tests that change the settings put them back,
 * and loops clear recorded requests before counting. Time-dependent tests pin the clock first,
 * since cache age and the origin stamp come from it.
 */
#include "feeds/WeatherServiceTestSupport.h"
#include "feeds/cityCode.h"

#include "feeds/ForecastSummary.h"

#include "feeds/feedInfo.h"
#include "feeds/originCode.h"
#include "feeds/sFeedParams.h"
#include "feeds/sWxParams.h"

#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/FileTestSupport.h"
#include "platform/location/Location.h"
#include "platform/net/HttpResult.h"
#include "platform/net/NetError.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sys/stat.h>

namespace {

// Maps eight characters onto eight query flags by position, so the argument must hold at least
// eight. For "00000100" the sixth character, values[5], is the 1, which gives Maps=1 and 0 for the
// other seven.
std::string flags(const char* values)
{
    return std::string("&EarthQuake=") + values[0] + "&DailyFC=" + values[1] + "&HourlyFC=" + values[2] + "&Archive="
        + values[3] + "&Alerts=" + values[4] + "&Maps=" + values[5] + "&archive365=" + values[6] + "&AQ=" + values[7];
}

// Collects names in the order the request carried them, which lets a test compare order as well as
// presence. Authorization is picked up too, so that credentials sent by mistake would show as an
// extra entry.
std::vector<std::string> headerNames(const zx::SampleRequest& request)
{
    std::vector<std::string> names;
    for (auto& [name, value] : request.headers) {
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test.
        if (name.rfind("UA-", 0) == 0 || name == "Authorization")
            names.push_back(name);
    }
    return names;
}

// ---- Request URL and headers -------------------------------------------------------------

TEST_F(WeatherServiceTest, ForecastUrlCarriesEveryPartForBitsZeroAndOnlyTheMapForBits991)
{
    // The origin stamp in the URL is the current time, so clock and zone are both pinned:
    // 1700000000 s after 1970 reads as 2023-11-14 22:13:20 in GMT, hence origin=20231114221320.
    zx::ScopedManualClock clock(kStart);
    zx::ScopedTimeZone zone(zx::TimeZone::gmt());
    // A set bit switches a part off. 991 is 1023 - 32, so of bits 0 to 9 only bit 5 is clear, and
    // values[5], the Maps flag, is the only one expected at 1. The tide and sst parts are gone as
    // well.
    struct Case {
        uint32_t bits;
        std::string tail;
    } cases[] = {
        { 0, flags("11111111") + "&tideDays=10&tideMode=asg&sstfull=1" },
        { 991, flags("00000100") },
    };
    for (const auto& c : cases) {
        // Both cases share one sample service, so the count of one request below holds only if the
        // previous case's request is forgotten first.
        m_service.clearRequests();
        weatherService service;
        service.setFeedDisableOptions(c.bits);
        // The start value matches neither case. Had it been 0, the first case would pass even if
        // the client never wrote the options it sent.
        uint32_t sent = 12345;
        auto answer = service.navigateURLEx(m_service.hostAndPort("forecast.svc1.localhost") + "/wsi/wsiservices.aspx",
            std::string("10001"), &sent, nullptr);
        ASSERT_TRUE(answer) << service.getLastErrorString();
        EXPECT_EQ(sent, c.bits);
        auto requests = forecastRequests();
        ASSERT_EQ(requests.size(), 1u);
        // Comparing the whole target fixes the order of the parameters and rules out extra ones.
        // The inner address is not escaped as a whole, so everything after its first "&" counts as
        // parameters of the outer query.
        EXPECT_EQ(requests[0].target,
            "/wsi/wsiservices.aspx?url=http://xoap.localhost/weather/local/10001?cc=*&dayf=10&prod=xoap"
            "&par=5974618352&key=3f19b6e2c7d05a4b&unit=m&origin=20231114221320"
                + c.tail);
    }
}

TEST_F(WeatherServiceTest, StationPartsAndCountersFollowTheFeedParametersAndServiceModes)
{
    sFeedParams params;
    params.setM_pstrTideStation(std::string("T1"));
    params.setM_pstrBuoyStation(std::string("4"));
    params.setM_pstrAirStation(std::string("AQ7"));
    weatherService service;
    service.setFeedDisableOptions(0);
    // Modes are bits and can be combined; each of these two adds a counter of its own to the URL.
    service.setM_ewsmMode(weatherService::kServiceBackgroundFetch | weatherService::kServicePositionUpdate);
    // Building the URL is enough to advance the counters, no request has to be sent. Two identical
    // calls therefore differ: bfetch=1 and bgeo=1 first, then 2 and 2. The test needs the counters
    // to start from zero.
    std::string first = service.forecastURL("h/wsi/wsiservices.aspx", "10001", 0, &params, "S");
    std::string second = service.forecastURL("h/wsi/wsiservices.aspx", "10001", 0, &params, "S");
    EXPECT_NE(
        first.find("&tideDays=10&tideMode=asg&tideCode=T1&sstfull=1&aqiCode=AQ7&bfetch=1&bgeo=1"), std::string::npos)
        << first;
    EXPECT_NE(second.find("&bfetch=2&bgeo=2"), std::string::npos) << second;
    service.setM_ewsmMode(weatherService::kServiceForcedPush);
    // A null parameter object is accepted here, and the forced push mark does not depend on one.
    EXPECT_NE(service.forecastURL("h", "1", 0, nullptr, "S").find("&forcepush=1"), std::string::npos);
}

TEST_F(WeatherServiceTest, HeadersGoInOrderWithTheTimeZoneOffsetAndNoCredentialsToTheService)
{
    // The settings object is shared with the other tests, so the proxy credentials stored here are
    // removed again at the end.
    auto store = cfgService::sharedCfgService();
    store->setProxyUsername(std::string("user"));
    store->setProxyPassword(std::string("secret"));
    struct Case {
        // The zone is given in seconds east of GMT while the header ends in minutes: 19800 / 60 =
        // 330 and -12600 / 60 = -210. The negative case shows that the sign survives.
        int offset;
        std::string suffix;
    } cases[] = { { 19800, "(330)" }, { -12600, "(-210)" } };
    for (const auto& c : cases) {
        zx::ScopedTimeZone zone(zx::TimeZone::fixed(c.offset));
        m_service.clearRequests();
        weatherService service;
        auto answer = service.requestService(std::string("10001"), weatherService::kOptionDownload, 4);
        ASSERT_TRUE(answer) << service.getLastErrorString();
        auto requests = forecastRequests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& request = requests[0];
        // Headers that depend on what other tests left in the shared settings are left out.
        std::vector<std::string> names = headerNames(request);
        // Removing the optional names keeps the order of the rest, so the comparison with the
        // expected list stays exact for the headers that do not depend on earlier tests.
        std::erase_if(names, [](const std::string& name) {
            for (const char* optional :
                { "UA-GUI", "UA-APNS-T", "UA-APNS-L", "UA-APNS-PA", "UA-APNS-A", "UA-APNS-AF", "UA-APNS-AT" }) {
                if (name == optional)
                    return true;
            }
            return false;
        });
        // Order matters in this comparison, and a header missing, doubled or added makes it fail.
        std::vector<std::string> expected = { "UA-Z", "UA-O", "UA-B", "UA-V", "UA-A", "UA-CPU", "UA-R", "UA-OS",
            "UA-TZ", "UA-APNS-A1", "UA-APNS-A2", "UA-APNS-A3", "UA-APNS-A4", "UA-APNS-O" };
        EXPECT_EQ(names, expected);
        EXPECT_EQ(request.header("UA-Z"), "1");
        EXPECT_EQ(request.header("UA-O"), weatherService::kEditionApplication);
        EXPECT_EQ(request.header("UA-CPU"), "unknown");
        EXPECT_EQ(request.header("UA-R"), "100");
        // The check code must belong to the origin sent in the same request, so it is computed
        // again from that parameter. The "?" keeps a code that cannot be computed from passing as
        // an empty header.
        EXPECT_EQ(request.header("UA-B"), originCode::checkCode(request.parameter("origin")).value_or("?"));
        std::string tz = request.header("UA-TZ");
        // Only the end of the header is compared; what stands before the offset is left open.
        EXPECT_EQ(tz.substr(tz.size() - c.suffix.size()), c.suffix) << tz;
        EXPECT_FALSE(request.hasHeader("Authorization"));
        // A match at position 0 means that the value starts with this text. The rest of the value
        // is not checked.
        EXPECT_EQ(request.header("UA-APNS-O").rfind("V:1;T:", 0), 0u) << request.header("UA-APNS-O");
    }
    store->setProxyUsername(std::nullopt);
    store->setProxyPassword(std::nullopt);
}

TEST_F(WeatherServiceTest, AlertSlotHeaderIsEmptyWithoutALocationAndAbsentForAFollowMeLocationWithoutPosition)
{
    auto store = cfgService::sharedCfgService();
    store->loadPrefs();
    auto follow = sLocation::init("Current location Intellicast", "Here");
    // The slot number decides which alert header speaks for a location: 3 leads to UA-APNS-A3 and
    // 2 to UA-APNS-A2. No location takes slot 1, which gives the test its empty slot.
    follow->setM_lPushAlertPosition(3);
    auto city = sLocation::init("10001", "New York");
    city->setM_lPushAlertPosition(2);
    store->addLocation(follow);
    store->addLocation(city);

    weatherService service;
    // No location code is passed, so this is not a forecast request and the check code header has
    // to stay away.
    service.navigateURL(m_service.url("forecast.svc1.localhost", "/wsi/wsiservices.aspx"), std::nullopt, nullptr);
    auto requests = forecastRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Slot 1 has no owner and is sent with an empty value. Slot 3 has an owner whose position is
    // unknown, and its header is left out altogether. The receiver can tell the two apart only if
    // both forms are kept.
    EXPECT_TRUE(requests[0].hasHeader("UA-APNS-A1"));
    EXPECT_EQ(requests[0].header("UA-APNS-A1"), "");
    EXPECT_EQ(requests[0].header("UA-APNS-A2"), "10001");
    EXPECT_FALSE(requests[0].hasHeader("UA-APNS-A3"));
    EXPECT_FALSE(requests[0].hasHeader("UA-B")) << "only forecasts carry the check code";

    // Removing a location can shift the indexes of the others, so each index is looked up from the
    // GUID right before it is used.
    store->deleteLocation(store->getLocationIndex(city->m_pGUID()));
    store->deleteLocation(store->getLocationIndex(follow->m_pGUID()));

    // The map pages send no push settings.
    m_service.clearRequests();
    weatherService mapService;
    // The file mode is what differs from the request above, so the missing push header can be
    // traced to the map mode.
    mapService.setM_ewfmMode(weatherService::kFileModeMap);
    mapService.navigateURL(m_service.url("forecast.svc1.localhost", "/wsi/wsiservices.aspx"), std::nullopt, nullptr);
    ASSERT_EQ(forecastRequests().size(), 1u);
    EXPECT_FALSE(forecastRequests()[0].hasHeader("UA-APNS-O"));
}

TEST_F(WeatherServiceTest, HostileLocationCodeNeitherAltersTheQueryNorLeavesDocuments)
{
    // Each code carries characters with a meaning of their own in a URL or a path: "&" and "="
    // would add a parameter, "#" and "?" would end the path, ".." would climb a folder, and the
    // last one holds bytes outside ASCII.
    for (std::string code : { "a&key=b", "../x", "x y#z?q", "../../x", "..", "\"<a>'", "Z\xC3\xBCrich" }) {
        m_service.clearRequests();
        weatherService service;
        auto answer = service.navigateURLEx(
            m_service.hostAndPort("forecast.svc1.localhost") + "/wsi/wsiservices.aspx", code, nullptr, nullptr);
        ASSERT_TRUE(answer) << code << ": " << service.getLastErrorString();
        auto requests = forecastRequests();
        ASSERT_EQ(requests.size(), 1u);
        // With "a&key=b" taken literally, the code would bring a second key into the query and cut
        // the inner address short, so that dayf could go missing.
        EXPECT_EQ(requests[0].parameter("key"), "3f19b6e2c7d05a4b") << code;
        EXPECT_EQ(requests[0].parameter("dayf"), "10") << code;
        EXPECT_NE(requests[0].parameter("url").find("/weather/local/" + code + "?"), std::string::npos)
            << requests[0].parameter("url");
        // On the wire the code is one encoded segment: ASCII, no separator, no dot segment.
        std::string target = requests[0].target;
        // 15 is the length of "/weather/local/". A "?" inside the code travels as %3F, so the
        // first plain "?" is the one that ends the segment.
        std::string sent = target.substr(target.find("/weather/local/") + 15);
        sent = sent.substr(0, sent.find('?'));
        EXPECT_EQ(sent, weatherService::locationForURL(code)) << target;
        // These are the characters a URL allows without escaping, plus "%" for the escapes
        // themselves. Anything else found here means a byte went out raw.
        EXPECT_EQ(sent.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
            std::string::npos)
            << sent;
        // Dots are among the characters allowed above, so a bare ".." would pass that check and
        // needs this one.
        EXPECT_NE(sent, "..");
    }
    EXPECT_EQ(weatherService::locationForURL("GEOLOC:50.100000;-8.000000"), "GEOLOC%3A50.100000%3B-8.000000");
    EXPECT_EQ(weatherService::locationForURL("USNY0996"), "USNY0996");
    EXPECT_EQ(weatherService::locationForURL("a b#c?d=e%"), "a%20b%23c%3Fd%3De%25");
    // Within a longer code the dots can stay, because the escaped slashes keep it one segment. A
    // code that is nothing but ".." has its dots escaped as well, as the next line shows.
    EXPECT_EQ(weatherService::locationForURL("../../x"), "..%2F..%2Fx");
    EXPECT_EQ(weatherService::locationForURL(".."), "%2E%2E");

    // The same code as a cache name and a server's session identifier as a
    // pending file name stay inside Documents.
    weatherService service;
    ASSERT_TRUE(service.requestService(std::string("../x"), weatherService::kOptionDownload, 4));
    // The answer is marked pending and names a session, which makes the client build a file name
    // from the location code and the session identifier together. Both parts try to climb out
    // here.
    service.feedSaveEx(
        std::string("../y"), std::string("<weather dataPending=\"1\" sessionID=\"../../z\"/>"), std::nullopt, 0);
    std::string parent = zx::FileUtil::join(zx::Paths::documents(), "..");
    // These are the names the files would have one folder up if the dots and slashes had been
    // taken literally, with and without the index ending.
    for (const char* outside : { "x", "x.idx", "y.idx", "z", "y.", "y..", "../z" })
        EXPECT_FALSE(zx::FileUtil::exists(zx::FileUtil::join(parent, outside))) << outside;
    EXPECT_EQ(service.checkLocation(std::string("../x")), 1) << "the hostile code has its own files in Documents";
    // A name without a slash is a single path component, so joining it to the cache folder cannot
    // lead to another folder.
    EXPECT_EQ(service.dataFileName("../x").find('/'), std::string::npos);
    EXPECT_EQ(weatherService::pendingFileName("../y", "../../z").find('/'), std::string::npos);
    // The pending answer was really written, under the escaped name. Without this, the checks
    // above would also pass if nothing had been saved.
    EXPECT_TRUE(inCache(weatherService::pendingFileName("../y", "../../z")));
}

TEST_F(WeatherServiceTest, FollowMeLocationRequestsByPositionAndSendsItsPositionInPushHeaders)
{
    auto store = cfgService::sharedCfgService();
    store->loadPrefs();
    auto follow = sLocation::init("Current location Intellicast", "Here");
    follow->setM_lPushAlertPosition(3);
    store->addLocation(follow);
    // The position goes into the shared settings, where the client looks it up for the follow-me
    // location. It is cleared at the end, because another test relies on there being none.
    store->setLastKnownLocation(zx::Location({ 40.71, -74.01 }, 0, 0, 0, -1, 2.0, 1'700'000'000));

    weatherService service;
    // The request names the location by GUID. The client resolves it to the location, whose code,
    // not the GUID, names the cache file checked below.
    auto result = service.requestService(follow->m_pGUID(), weatherService::kOptionDownload, 4);
    ASSERT_TRUE(result) << service.getLastErrorString();
    EXPECT_EQ(result->m_strLocation(), "Current location Intellicast");
    EXPECT_EQ(result->m_strLocationGUID(), follow->m_pGUID());
    auto requests = forecastRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Coordinates are written with six decimals, so 40.71 becomes 40.710000. The same text has to
    // appear in the URL, in the push header after "W-", and in the index.
    EXPECT_NE(requests[0].parameter("url").find("/weather/local/GEOLOC:40.710000;-74.010000?"), std::string::npos)
        << requests[0].parameter("url");
    EXPECT_EQ(requests[0].header("UA-APNS-A3"), "W-GEOLOC:40.710000;-74.010000");
    // The index keeps the position the forecast was fetched for, since the file name of a
    // follow-me location says nothing about where it was.
    EXPECT_EQ(indexValue(cacheFile("Current location Intellicast.idx"), "strpar"), "GEOLOC:40.710000;-74.010000");

    store->deleteLocation(store->getLocationIndex(follow->m_pGUID()));
    store->setLastKnownLocation(std::nullopt);
}

// ---- Answers and domain fallback -----------------------------------------------------------

TEST_F(WeatherServiceTest, RefusingFirstDomainFallsBackToTheSecond)
{
    // A failure given for a domain also covers the hosts below it, here forecast.svc1.localhost.
    m_service.fail("svc1.localhost", zx::SampleFailure::Refuse);
    weatherService service;
    auto result = service.requestService(std::string("10001"), weatherService::kOptionDownload, 4);
    ASSERT_TRUE(result);
    // The error of the first attempt must not outlive the success of the second, or callers would
    // report a failure next to a good forecast.
    EXPECT_EQ(service.getLastErrorCode(), 0);
    auto requests = forecastRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].host, "forecast.svc1.localhost");
    EXPECT_EQ(requests[1].host, "forecast.svc2.localhost");
    EXPECT_TRUE(inCache("10001"));
}

TEST_F(WeatherServiceTest, StatusOtherThan200OnAllDomainsLeavesTheFourthAttemptsError)
{
    // Each domain fails in a different way, so the error left at the end shows whose it is: 404
    // can only come from the fourth.
    m_service.fail("svc1.localhost", zx::SampleFailure::Status, 500);
    m_service.fail("svc2.localhost", zx::SampleFailure::Refuse);
    m_service.fail("svc3.localhost", zx::SampleFailure::Status, 503);
    m_service.fail("svc4.localhost", zx::SampleFailure::Status, 404);
    weatherService service;
    auto result = service.requestService(std::string("10001"), weatherService::kOptionDownload, 4);
    EXPECT_FALSE(result);
    EXPECT_EQ(service.getLastErrorCode(), weatherService::kErrorHttpStatus);
    EXPECT_EQ(service.getLastErrorString(), "Server http error (404)");
    auto requests = forecastRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].host, "forecast.svc4.localhost");
    // A failed download leaves no file behind, so a later request does not find an empty copy.
    EXPECT_FALSE(inCache("10001"));
}

TEST_F(WeatherServiceTest, AnswerWithoutTransportErrorOrResponseIsAnErrorNeverSuccess)
{
    weatherService service;
    // This result has neither an error nor a response. Treating the missing error as success would
    // hand an empty answer to the parser.
    zx::HttpResult nothing;
    EXPECT_FALSE(service.acceptAnswer(nothing, std::string("10001")));
    EXPECT_EQ(service.getLastErrorCode(), 1001);
    EXPECT_EQ(service.getLastErrorString(), "Error 1: Response is not valid");

    zx::HttpResult refused;
    // A transport error keeps its own code, in contrast to the result above, for which the client
    // supplies one.
    refused.error = zx::NetError::transport(zx::NetError::CannotConnectToHost);
    EXPECT_FALSE(service.acceptAnswer(refused, std::nullopt));
    EXPECT_EQ(service.getLastErrorCode(), zx::NetError::CannotConnectToHost);

    // The transport's own failure over real HTTP carries its code.
    m_service.fail("", zx::SampleFailure::Refuse);
    weatherService live;
    EXPECT_FALSE(live.requestService(std::string("10001"), weatherService::kOptionDownload, 4));
    EXPECT_NE(live.getLastErrorCode(), 0);
    EXPECT_FALSE(live.getLastErrorString().empty());
}

TEST_F(WeatherServiceTest, BackgroundFetchUsesTheFetchHostAndCountsItsRequests)
{
    for (int round = 1; round <= 2; ++round) {
        // A new client in each round shows that the count is not kept in the client object: the
        // second one continues with bfetch=2.
        weatherService service;
        service.setM_ewsmMode(weatherService::kServiceBackgroundFetch);
        ASSERT_TRUE(service.requestService(std::string("10001"), weatherService::kOptionDownload, 4));
    }
    auto requests = forecastRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].host, "fetch.svc1.localhost");
    EXPECT_EQ(requests[0].parameter("bfetch"), "1");
    EXPECT_EQ(requests[1].parameter("bfetch"), "2");
    // A second-provider location goes to that provider's folder and host.
    weatherService service;
    // This client is in no background mode, and the code alone selects the provider. Both the host
    // and the folder in the path change with it.
    ASSERT_TRUE(service.requestService(std::string("2950159"), weatherService::kOptionDownload, 4));
    EXPECT_EQ(forecastRequests().back().host, "forecast2.svc1.localhost");
    EXPECT_EQ(forecastRequests().back().path, "/foreca/wsiservices.aspx");
}

// ---- One deadline for every domain ----------------------------------------------------------

TEST_F(WeatherServiceTest, SilentDomainsShareOneDeadlineAndTheStoredCopyIsShown)
{
    {
        weatherService service;
        // A copy has to be in the cache before the domains fall silent, as the first round below
        // expects to be shown it.
        ASSERT_TRUE(service.requestService(std::string("10001"), weatherService::kOptionDownload, 4));
    }
    // Invalidation sets the stored time to zero. The copy stored a moment ago would otherwise
    // count as fresh, and option 0 would return it without asking any domain.
    weatherService::invalidateLocation(std::string("10001"));
    m_service.clearRequests();
    // The limit lies far above the deadlines below, so that it is the client's timeouts that end
    // the attempts and not the sample service.
    m_service.setNoAnswerLimit(60);
    m_service.fail("", zx::SampleFailure::NoAnswer);
    // A domain may keep a request for most of the deadline, yet each takes
    // no more than its share of what is left: every later one is still asked.
    zx::AppContext::Scope shorter(withTimeouts({ .perDomain = 2.5, .overall = 3, .head = 2.5 }));
    for (int option : { 0, weatherService::kOptionDownload }) {
        m_service.clearRequests();
        weatherService service;
        std::vector<std::string> statuses;
        // The observer holds a reference to this round's list, so the list has to exist for as
        // long as the client makes requests.
        service.setAttemptObserver([&](const std::string& status) { statuses.push_back(status); });
        auto result = service.requestService(std::string("10001"), option, 4);
        EXPECT_EQ(service.getLastErrorCode(), zx::NetError::TimedOut);
        EXPECT_EQ(service.getLastErrorString(), "The request timed out.");
        // Only the ordinary request is required to return the stored copy here; for the forced
        // download this test checks the error and the attempts.
        if (option == 0) {
            ASSERT_TRUE(result) << "the stored copy";
            EXPECT_TRUE(result->m_pCityCode()->holdsWeather());
        }
        // Four domains give three messages, because the first attempt is not announced.
        EXPECT_EQ(statuses.size(), 3u);
        for (const char* domain : { "svc1.localhost", "svc2.localhost", "svc3.localhost", "svc4.localhost" })
            EXPECT_EQ(m_service.requestsTo(domain).size(), 1u) << domain;
    }
    // The clients that met the timeout are gone by now and the location object is new, so the
    // summary can take the error only from what those requests left behind.
    EXPECT_TRUE(ForecastSummary::describe(*sLocation::init("10001", "New York"), 2).find("The request timed out.")
        != std::string::npos);
}

TEST_F(WeatherServiceTest, ATricklingDomainIsCutAtItsDeadlineAndTheNextOneAnswers)
{
    // The first domain sends a byte every 50 ms, never silent long enough for
    // an idle limit: its answer would take minutes, far past the reload's
    // deadline, and leave no time for another domain.
    m_service.setNoAnswerLimit(60);
    m_service.fail("svc1.localhost", zx::SampleFailure::Trickle);
    // The first domain can use up at most 2 of the 5, which leaves at least 3 for the second.
    // Without a limit for the whole answer, the steady trickle would never look idle and would
    // take all the time.
    zx::AppContext::Scope shorter(withTimeouts({ .perDomain = 2, .overall = 5 }));
    weatherService service;
    auto result = service.requestService(std::string("10001"), weatherService::kOptionDownload, 4);
    ASSERT_TRUE(result);
    // The cut at the deadline counts as a failed attempt only; the answer that follows clears it.
    EXPECT_EQ(service.getLastErrorCode(), 0);
    EXPECT_TRUE(result->m_pCityCode()->holdsWeather());
    auto requests = forecastRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].host, "forecast.svc1.localhost");
    EXPECT_EQ(requests[1].host, "forecast.svc2.localhost");
    EXPECT_TRUE(inCache("10001"));
}

TEST_F(WeatherServiceTest, TwoTricklingDomainsLeaveTheThirdItsTurn)
{
    // The first two domains send their answers a byte every 50 ms: one
    // whose head has not come within the head's limit is left at once, one
    // that sent its head and trickles the rest is cut at its share of what
    // is left, so that the domains after it keep theirs.
    struct Case {
        const char* what;
        zx::SampleFailure failure;
        // Each case leaves one limit that can act in time. With the head trickling, 60 and 75 are
        // far off and the 0.5 for the head cuts in. With the body trickling, the head has arrived
        // within its 5, and 60 exceeds the whole 8, so only the share of the remaining time can
        // end the attempt.
        weatherService::Timeouts timeouts;
    } cases[] = {
        { "the head trickles", zx::SampleFailure::Trickle, { .perDomain = 60, .overall = 75, .head = 0.5 } },
        { "the body trickles", zx::SampleFailure::TrickleBody, { .perDomain = 60, .overall = 8, .head = 5 } },
    };
    m_service.setNoAnswerLimit(60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The failures set in the previous case would otherwise still apply beside the new ones.
        m_service.clearBehaviours();
        m_service.clearRequests();
        m_service.fail("svc1.localhost", c.failure);
        m_service.fail("svc2.localhost", c.failure);
        zx::AppContext::Scope shorter(withTimeouts(c.timeouts));
        weatherService service;
        auto result = service.requestService(std::string("10001"), weatherService::kOptionDownload, 4);
        ASSERT_TRUE(result) << service.getLastErrorString();
        EXPECT_EQ(service.getLastErrorCode(), 0);
        EXPECT_TRUE(result->m_pCityCode()->holdsWeather());
        std::vector<std::string> hosts;
        for (const auto& request : forecastRequests())
            hosts.push_back(request.host);
        // The exact list says three things at once: both slow domains were tried once, in order,
        // and nobody asked the fourth after the third had answered.
        EXPECT_EQ(hosts,
            (std::vector<std::string> {
                "forecast.svc1.localhost", "forecast.svc2.localhost", "forecast.svc3.localhost" }));
    }
}

TEST_F(WeatherServiceTest, AfterADomainFailsTheObserverHearsWhichOneIsTriedNext)
{
    m_service.fail("svc1.localhost", zx::SampleFailure::Refuse);
    // This domain does answer over HTTP, but without a forecast, and that counts as a failure just
    // like a refused connection.
    m_service.fail("svc2.localhost", zx::SampleFailure::EmptyDocument);
    weatherService service;
    std::vector<std::string> statuses;
    service.setAttemptObserver([&](const std::string& status) { statuses.push_back(status); });
    ASSERT_TRUE(service.requestService(std::string("10001"), weatherService::kOptionDownload, 4));
    // Each message names the host about to be tried and not the one that failed, so two failures
    // give the second and the third host.
    EXPECT_EQ(statuses,
        (std::vector<std::string> { "trying forecast.svc2.localhost ...", "trying forecast.svc3.localhost ..." }));

    // A first domain that answers tells nothing.
    m_service.clearBehaviours();
    // The same client and observer go on being used, so the list has to be emptied for the next
    // check to mean anything.
    statuses.clear();
    ASSERT_TRUE(service.requestService(std::string("10001"), weatherService::kOptionDownload, 4));
    EXPECT_TRUE(statuses.empty());
}

// ---- Feed cache and expiry ---------------------------------------------------------------------

TEST_F(WeatherServiceTest, FreshCacheMakesNoRequestAndAnExpiredOneDownloads)
{
    // The manual clock makes the age of the copy exact to the second, which the boundary checks
    // below need.
    zx::ScopedManualClock clock(kStart);
    {
        weatherService service;
        // Option 0 lets the cache decide. With nothing stored yet, that means a download.
        auto result = service.requestService(std::string("10001"), 0, 4);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->m_pCityCode());
        EXPECT_FALSE(result->m_data()) << "a downloaded result carries no raw bytes";
    }
    ASSERT_EQ(forecastRequests().size(), 1u);
    // The index stores the fetch time as text, in seconds since 1970 with six decimals, and this
    // time decides later whether the copy is fresh.
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "time"), "1700000000.000000");
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "lasterror"), "0");

    // One second short of the 3600 s that expiry code 4 allows, so this is the last whole second
    // at which the copy counts as fresh.
    clock.advance(3599);
    {
        weatherService service;
        auto result = service.requestService(std::string("10001"), 0, 4);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->isFeedExpired());
    }
    EXPECT_EQ(forecastRequests().size(), 1u) << "fresh for 3599 s";

    // The copy is 3599 s old in the first round and brand new in the second, and both rounds still
    // download, which brings the total to three.
    for (int expiry : { 1, 0 }) {
        weatherService service;
        ASSERT_TRUE(service.requestService(std::string("10001"), 0, expiry));
    }
    EXPECT_EQ(forecastRequests().size(), 3u) << "expiry codes 1 and 0 are always stale";

    // The downloads above renewed the copy at this clock reading, so the age is now exactly 3600
    // s. Together with 3599 being fresh, that puts the boundary itself on the stale side.
    clock.advance(3600);
    weatherService service;
    ASSERT_TRUE(service.requestService(std::string("10001"), 0, 4));
    EXPECT_EQ(forecastRequests().size(), 4u) << "stale from 3600 s";
    // Option 1 keeps the stale copy.
    clock.advance(7200);
    ASSERT_TRUE(service.requestService(std::string("10001"), weatherService::kOptionStored, 4));
    EXPECT_EQ(forecastRequests().size(), 4u);
}

TEST_F(WeatherServiceTest, AFreshStoredCopyWithoutAForecastCountsAsNoneAndIsFetchedAtOnce)
{
    // None of these parses into a forecast, though some are well-formed files of another kind. The
    // explicit lengths keep the binary samples from being measured as C strings.
    const std::pair<std::string, std::string> corrupt[] = {
        { "garbage", std::string("\x01\x02 not a feed \xff\xfe", 17) },
        { "property list", zx::PropertyList::toXml(zx::PlistValue(zx::PlistDict { { "time", "1" } })) },
        { "binary property list", std::string("bplist00\xd1\x01\x02", 11) },
        { "portal page", "<?xml version=\"1.0\"?><html><body><h1>Sign in</h1></body></html>" },
    };
    for (const auto& [what, bytes] : corrupt) {
        SCOPED_TRACE(what);
        // Every sample starts from an empty cache, because the previous round ended with a good
        // forecast in place.
        clearDocuments();
        storeFirstCopy("10001");
        // Only the data is overwritten. The index still gives a recent time, so a client trusting
        // the index alone would show nothing useful until the copy expired.
        ASSERT_TRUE(zx::FileUtil::writeAtomically(cacheFile("10001"), bytes));
        m_service.clearRequests();

        // Asked for the stored index alone (the background reload's check), it is none.
        {
            weatherService service;
            auto stored = service.requestService(std::string("10001"), weatherService::kOptionStoredIndexOnly, 4);
            // Either form of "none" will do: no result at all, or one without a feed time.
            EXPECT_TRUE(!stored || !stored->getFeedTime());
        }
        weatherService service;
        // Option 0 would normally make no request this soon after the first copy, so the single
        // request counted below is due to the unusable data.
        auto result = service.requestService(std::string("10001"), 0, 4);
        ASSERT_TRUE(result);
        EXPECT_EQ(service.getLastErrorCode(), 0);
        EXPECT_TRUE(result->m_pCityCode()->holdsWeather());
        EXPECT_EQ(forecastRequests().size(), 1u) << "fetched within the update interval";
        EXPECT_NE(zx::FileUtil::readFile(cacheFile("10001")), bytes) << "the new forecast replaced it";
    }
    EXPECT_EQ(
        ForecastSummary::describe(*sLocation::init("10001", "New York"), 2).rfind("New York (10001) - updated now", 0),
        0u);
}

TEST_F(WeatherServiceTest, FeedOptionsMismatchDownloadsEvenAFreshStoredCopy)
{
    {
        weatherService service;
        service.setFeedDisableOptions(1);
        ASSERT_TRUE(service.requestService(std::string("10001"), weatherService::kOptionDownload, 4));
    }
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "feedoptions"), "1");
    weatherService service;
    service.setFeedDisableOptions(0);
    // This option keeps even an expired copy, so the second request can only come from the
    // options: the copy was fetched with 1 and the client now wants 0.
    auto result = service.requestService(std::string("10001"), weatherService::kOptionStored, 4);
    ASSERT_TRUE(result);
    EXPECT_EQ(forecastRequests().size(), 2u);
    // Options of 0 are stored by leaving the key out, so a missing key and 0 mean the same when
    // copies are compared.
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "feedoptions"), "<absent>");
}

TEST_F(WeatherServiceTest, StaleCacheIsAnsweredWithTheErrorWhenTheServiceIsDown)
{
    zx::ScopedManualClock clock(kStart);
    {
        weatherService service;
        ASSERT_TRUE(service.requestService(std::string("10001"), 0, 4));
    }
    // 4000 s is past the 3600 s of expiry code 4, so the client has to try the service before it
    // falls back on the copy.
    clock.advance(4000);
    m_service.stop();
    weatherService service;
    auto result = service.requestService(std::string("10001"), 0, 4);
    // A result and an error come back together here. Callers must look at the error code even when
    // they get a result, or they will take an old forecast for a new one.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isFeedExpired());
    EXPECT_NE(service.getLastErrorCode(), 0);
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "time"), "1700000000.000000") << "nothing saved";
}

TEST_F(WeatherServiceTest, AnUnreadableAnswerIsANamedErrorAndTheStoredCopyIsShownUnchanged)
{
    zx::ScopedManualClock clock(kStart);
    // The copy is remembered as it was first stored, so any rewriting by the failed requests below
    // shows up in the comparison.
    auto stored = storeFirstCopy("10001");
    for (auto failure : { zx::SampleFailure::Malformed, zx::SampleFailure::Doctype, zx::SampleFailure::CutDocument }) {
        SCOPED_TRACE(static_cast<int>(failure));
        clock.advance(4000);
        // Every domain sends the same unreadable answer, so the fallback from one domain to the
        // next cannot hide the error.
        m_service.fail("", failure);
        for (int option : { 0, weatherService::kOptionDownload }) {
            weatherService service;
            auto result = service.requestService(std::string("10001"), option, 4);
            ASSERT_TRUE(result) << "the stored copy is still shown";
            ASSERT_TRUE(result->m_pCityCode());
            // Having hourly entries shows that the stored copy was really parsed, not merely
            // found.
            EXPECT_GT(result->m_pCityCode()->getDayNumber(cityCode::kHour), 0);
            EXPECT_EQ(service.getLastErrorCode(), weatherService::kErrorUnreadableAnswer);
            EXPECT_EQ(service.getLastErrorString(), "The service sent an unreadable answer");
            EXPECT_TRUE(storedCopy("10001") == stored) << "the stored copy is unchanged";
        }
    }
    // Without a stored copy there is nothing to show, but the error is still named.
    weatherService service;
    // This code has never been fetched, so unlike above there is no copy to fall back on.
    EXPECT_FALSE(service.requestService(std::string("10002"), 0, 4));
    EXPECT_EQ(service.getLastErrorCode(), weatherService::kErrorUnreadableAnswer);
}

// ---- Answers that hold no forecast ------------------------------------------------------------

// The hollow answers of the sample service and the error each one is.
struct HollowAnswer {
    zx::SampleFailure failure;
    // The code left when every domain answers this way.
    int32_t error;
};
// Shared by the two tests on hollow answers. The first five are reported as holding no forecast,
// though they differ in kind; the last is reported as unreadable instead, so the two errors must
// be kept apart.
const HollowAnswer kHollowAnswers[] = {
    { zx::SampleFailure::Portal, weatherService::kErrorEmptyAnswer },
    { zx::SampleFailure::ErrorDocument, weatherService::kErrorEmptyAnswer },
    { zx::SampleFailure::EmptyDocument, weatherService::kErrorEmptyAnswer },
    { zx::SampleFailure::AbsurdValues, weatherService::kErrorEmptyAnswer },
    { zx::SampleFailure::Zeros, weatherService::kErrorEmptyAnswer },
    { zx::SampleFailure::Malformed, weatherService::kErrorUnreadableAnswer },
};

TEST_F(WeatherServiceTest, AnAnswerWithoutAForecastIsANamedErrorAndTheStoredCopyIsShownWithItsAge)
{
    zx::ScopedManualClock clock(kStart);
    auto stored = storeFirstCopy("10001");
    // The clock moves once and then stands still: 4000 s is a little over an hour, which is why
    // the summary below says "1 hour ago" in every round.
    clock.advance(4000);
    for (const auto& hollow : kHollowAnswers) {
        SCOPED_TRACE(static_cast<int>(hollow.failure));
        m_service.fail("", hollow.failure);
        for (int option : { 0, weatherService::kOptionDownload }) {
            m_service.clearRequests();
            weatherService service;
            auto result = service.requestService(std::string("10001"), option, 4);
            ASSERT_TRUE(result) << "the stored copy is shown";
            EXPECT_TRUE(result->m_pCityCode()->holdsWeather());
            // The time shown must be that of the copy. Taking the time of the failed request would
            // make an old forecast look new.
            EXPECT_EQ(result->getFeedTime()->timeIntervalSince1970(), kStart);
            EXPECT_TRUE(result->isFeedExpired());
            EXPECT_EQ(service.getLastErrorCode(), hollow.error);
            EXPECT_FALSE(service.getLastErrorString().empty());
            // A hollow answer does not end the search, so with every domain hollow the client
            // works through the whole list of four.
            EXPECT_EQ(forecastRequests().size(), 4u) << "every domain was asked";
            EXPECT_TRUE(storedCopy("10001") == stored) << "the stored copy is unchanged";
        }
        std::string summary = ForecastSummary::describe(*sLocation::init("10001", "New York"), 2);
        EXPECT_EQ(
            summary.rfind("New York (10001) - stored copy, updated 1 hour ago; the service's answer was no use: ", 0),
            0u)
            << summary;
        // The stored forecast itself is still listed below the heading with the error.
        EXPECT_NE(summary.find("\n  Now "), std::string::npos) << summary;
    }
    // The last error belongs to the client object, so a new client starts without one whatever
    // happened to earlier clients.
    EXPECT_EQ(weatherService().getLastErrorCode(), 0);
    m_service.fail("", zx::SampleFailure::EmptyDocument);
    weatherService service;
    service.requestService(std::string("10001"), 0, 4);
    EXPECT_EQ(service.getLastErrorString(), "The service sent no forecast");
}

TEST_F(WeatherServiceTest, AnAnswerWithoutAForecastOnTheFirstDomainMovesOnToTheSecond)
{
    for (const auto& hollow : kHollowAnswers) {
        SCOPED_TRACE(static_cast<int>(hollow.failure));
        clearDocuments();
        m_service.clearRequests();
        // The failure is set for one full host name, which leaves the second domain answering
        // normally.
        m_service.fail("forecast.svc1.localhost", hollow.failure);
        weatherService service;
        auto result = service.requestService(std::string("10001"), weatherService::kOptionDownload, 4);
        ASSERT_TRUE(result);
        EXPECT_EQ(service.getLastErrorCode(), 0);
        EXPECT_TRUE(result->m_pCityCode()->holdsWeather());
        auto requests = forecastRequests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].host, "forecast.svc2.localhost");
        auto stored = zx::FileUtil::readFile(cacheFile("10001"));
        ASSERT_TRUE(stored);
        // Reading the file itself shows that the hollow first answer was not what got stored.
        EXPECT_NE(stored->find("<LN>New York</LN>"), std::string::npos) << "the second domain's forecast is stored";
    }
    // Without a stored copy, every domain's hollow answer leaves nothing to show.
    clearDocuments();
    // The rule for the single host is still set from the loop and has to go before the rule for
    // every domain is tested.
    m_service.clearBehaviours();
    m_service.fail("", zx::SampleFailure::AbsurdValues);
    weatherService service;
    EXPECT_FALSE(service.requestService(std::string("10001"), weatherService::kOptionDownload, 4));
    EXPECT_EQ(service.getLastErrorCode(), weatherService::kErrorEmptyAnswer);
    EXPECT_FALSE(inCache("10001"));
}

TEST_F(WeatherServiceTest, AnswersThatOnlyHandOverPushSettingsNeedNoForecast)
{
    m_service.fail("", zx::SampleFailure::EmptyDocument);
    weatherService service;
    // The request type tells the client not to look for a forecast. The same empty document that
    // makes a forecast request move on is accepted here from the first domain, so one request is
    // enough.
    ASSERT_TRUE(service.requestServiceWithOptions(
        std::string("10001"), weatherService::kOptionDownload, 0, weatherService::kRequestPushSettings));
    EXPECT_EQ(service.getLastErrorCode(), 0);
    EXPECT_EQ(forecastRequests().size(), 1u);
    EXPECT_FALSE(inCache("10001")) << "push settings answers are never stored";
}

TEST_F(WeatherServiceTest, PositionMovesAt5KmOrSixMinutesTravelInPositionUpdates)
{
    // One degree of latitude on a sphere of radius 6367 km is about 111.13 km. The test moves due
    // north, so this factor alone turns kilometres into degrees: 5.1 km is about 0.0459 degrees.
    const double kmPerDegree = 6367.0 * M_PI / 180.0;
    {
        weatherService service;
        ASSERT_TRUE(service.requestServiceByCoordinates(
            std::string("GEOCACHE"), 50.0, 8.0, weatherService::kOptionDownload, 4));
    }
    // This stored position is what later requests are measured against.
    EXPECT_EQ(indexValue(cacheFile("GEOCACHE.idx"), "strpar"), "GEOLOC:50.000000;8.000000");
    ASSERT_EQ(forecastRequests().size(), 1u);

    // Two limits are at work. At 10 m/s six minutes cover 3.6 km, so in a position update 4.0 km
    // is a move and 3.5 km is not. Outside that mode the speed is ignored and 5 km applies, so 4.0
    // km is no move while 5.1 km is.
    struct Case {
        double km;
        uint32_t mode;
        double speed;
        bool moved;
    } cases[] = {
        { 4.9, 0, 0, false },
        { 5.1, 0, 0, true },
        { 4.0, weatherService::kServicePositionUpdate, 10.0, true },
        { 3.5, weatherService::kServicePositionUpdate, 10.0, false },
        { 4.0, 0, 10.0, false },
    };
    for (const auto& c : cases) {
        // Counted anew in each round, because the resets at the end of earlier rounds made
        // requests too.
        size_t before = forecastRequests().size();
        weatherService service;
        service.setM_ewsmMode(c.mode);
        sWxParams params;
        params.setM_type(sWxParams::kCoordinates);
        params.setM_coords({ 50.0 + c.km / kmPerDegree, 8.0 });
        params.setM_speed(c.speed);
        // This option keeps a copy however old it is, so a request in this loop is caused by the
        // move alone.
        auto result = service.requestServiceWithOptionsEx(
            std::string("GEOCACHE"), &params, weatherService::kOptionStored, 4, 0);
        ASSERT_TRUE(result) << c.km;
        // The load result is a set of bits, so the flag has to be masked out before it is compared
        // with a bool.
        EXPECT_EQ((result->m_FeedLoadResult() & feedInfo::kCoordinatesChanged) != 0, c.moved) << c.km;
        EXPECT_EQ(forecastRequests().size() - before, c.moved ? 1u : 0u) << c.km;
        if (c.moved) {
            // Put the stored position back for the next case.
            weatherService reset;
            ASSERT_TRUE(reset.requestServiceByCoordinates(
                std::string("GEOCACHE"), 50.0, 8.0, weatherService::kOptionDownload, 4));
        }
    }
    // Option 5 reports the move but keeps the stored copy.
    size_t before = forecastRequests().size();
    // 51.0 is a whole degree away, about 111 km, far beyond both limits, so the missing request is
    // due to the option.
    weatherService service;
    auto result = service.requestServiceByCoordinates(
        std::string("GEOCACHE"), 51.0, 8.0, weatherService::kOptionStoredIgnoreMove, 4);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->m_FeedLoadResult() & feedInfo::kCoordinatesChanged);
    EXPECT_EQ(forecastRequests().size(), before);
}

TEST_F(WeatherServiceTest, FollowMeLocationWithoutPositionIsAnErrorTheCallersRecognise)
{
    weatherService service;
    // Needs the shared settings to hold no last known position. Without one there is nothing to
    // ask for, and the client gives up before sending a request.
    EXPECT_FALSE(service.requestService(std::string("Current location Intellicast"), 0, 4));
    EXPECT_EQ(service.getLastErrorCode(), weatherService::WSERR_NOLASTKNOWNLOCATION);
    EXPECT_EQ(service.getLastErrorString(), "Error 3: Location services unavailable");
    EXPECT_TRUE(forecastRequests().empty());
}

TEST_F(WeatherServiceTest, CacheFileNamesInvalidationAndChecks)
{
    weatherService normal;
    weatherService map;
    map.setM_ewfmMode(weatherService::kFileModeMap);
    weatherService layers;
    layers.setM_ewfmMode(weatherService::kFileModeMap);
    // Map mode alone adds "-map" to the names. A client that fetches layers uses the plain name
    // even in map mode.
    layers.setFetchesLayers(true);
    EXPECT_EQ(layers.dataFileName("ridge1"), "ridge1");
    EXPECT_EQ(layers.indexFileName("ridge1"), "ridge1.idx");
    EXPECT_EQ(map.dataFileName("10001"), "10001-map");
    EXPECT_EQ(map.indexFileName("10001"), "10001-map.idx");
    EXPECT_EQ(map.dataFileName("ridge"), "ridge-map");
    EXPECT_EQ(normal.indexFileName("10001"), "10001.idx");

    // The return value tells whether there was a copy to invalidate: 0 here, 1 further down once
    // one has been stored.
    EXPECT_EQ(weatherService::invalidateLocation(std::string("10001")), 0);
    EXPECT_FALSE(inCache("10001.idx")) << "invalidation creates nothing";
    EXPECT_EQ(normal.checkLocation(std::nullopt), 0);
    // Saving does not judge the content, so a document without a forecast is good enough for
    // testing the file handling.
    normal.feedSave(std::string("10001"), std::string("<weather/>"));
    EXPECT_EQ(normal.checkLocation(std::string("10001")), 1);
    zx::FileUtil::remove(cacheFile("10001.idx"));
    // With the index gone the answer is 2, although the data file is still there. A data file
    // alone has no fetch time and does not count as a usable copy.
    EXPECT_EQ(normal.checkLocation(std::string("10001")), 2);
    normal.feedSave(std::string("10001"), std::string("<weather/>"));
    EXPECT_EQ(weatherService::invalidateLocation(std::string("10001")), 1);
    // Invalidation only sets the time back to zero and leaves the data, so the old forecast can
    // still be shown if the next download fails.
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "time"), "0.000000");
    EXPECT_EQ(zx::FileUtil::readFile(cacheFile("10001")), "<weather/>");

    map.feedSave(std::string("10001"), std::string("<weather/>"));
    EXPECT_TRUE(inCache("10001-map"));
    EXPECT_TRUE(inCache("10001-map.idx"));
}

TEST_F(WeatherServiceTest, ACodeThatReadsLikeAnotherLocationsFileNeverTouchesItsCache)
{
    auto newYork = storeFirstCopy("10001");
    // Each code looks like a name the cache builds for 10001 itself: its index, its map copy, an
    // index of the index, and a pending answer, which is named by location, dot and session.
    for (std::string code : { "10001.idx", "10001-map", "10001.idx.idx", "10001.x" }) {
        weatherService service;
        ASSERT_TRUE(service.requestService(code, weatherService::kOptionDownload, 4)) << code;
        // With "idx" as the session, the name of the pending file ends like that of an index,
        // which is where a clash would be likeliest.
        service.feedSaveEx(code, std::string("<weather dataPending=\"1\" sessionID=\"idx\"/>"), std::nullopt, 0);
        EXPECT_EQ(service.checkLocation(code), 1) << code << " has files of its own";
        EXPECT_EQ(storedCopy("10001"), newYork) << code;
    }
    weatherService map;
    map.setM_ewfmMode(weatherService::kFileModeMap);
    // The map copy of 10001 is the file that the code "10001-map" might be confused with, so it is
    // written as well.
    map.feedSave(std::string("10001"), std::string("<weather/>"));
    EXPECT_EQ(storedCopy("10001"), newYork);

    // Written the other way round: New York's new copy leaves the others alone.
    auto other = storedCopy("10001%2Eidx");
    ASSERT_TRUE(other.data && other.index);
    // Removing both files first makes the next call write New York's copy from nothing, and the
    // other location must come through unchanged.
    zx::FileUtil::remove(cacheFile("10001"));
    zx::FileUtil::remove(cacheFile("10001.idx"));
    storeFirstCopy("10001");
    EXPECT_EQ(storedCopy("10001%2Eidx"), other);
}

// On the map page a layer's feed and a place's forecast are told apart by
// the client that asks, not by the name: a place coded as a layer is named
// ("sst1", "quakes1_$10001") keeps a map copy of its own, and neither reads
// the other's. Ordinary codes keep the names they always had.
TEST_F(WeatherServiceTest, OnTheMapAPlaceCodedAsALayerSharesNoFileWithTheLayer)
{
    weatherService places;
    places.setM_ewfmMode(weatherService::kFileModeMap);
    weatherService layers;
    layers.setM_ewfmMode(weatherService::kFileModeMap);
    layers.setFetchesLayers(true);
    struct Case {
        std::string name;
        const char* placeData; // the place's map copy
        const char* layerData; // the layer's feed, when the name is a layer's
    };
    // For a place, the first letter of a layer word is escaped, as "s" to %73 in "sst1". The word
    // counts inside a code as well: "my-tide1" becomes "my-%74ide1-map". Ordinary codes get only
    // the ending.
    const Case cases[] = {
        { "10001", "10001-map", nullptr },
        { "USNY0996", "USNY0996-map", nullptr },
        { "sst1", "%73st1-map", "sst1" },
        { "ridge1", "%72idge1-map", "ridge1" },
        { "quakes1", "%71uakes1-map", "quakes1" },
        { "quakes1_$10001", "%71uakes1_$10001-map", "quakes1_$10001" },
        { "my-tide1", "my-%74ide1-map", "my-tide1" },
    };
    // Remembers who first claimed each file name. A second claim is not inserted, so the entry
    // still names the first owner, and the message can show both.
    std::map<std::string, std::string> owner;
    auto claim = [&](const std::string& file, const std::string& who) {
        auto [at, added] = owner.emplace(file, who);
        EXPECT_TRUE(added) << who << " and " << at->second << " share " << file;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(places.dataFileName(c.name), c.placeData);
        EXPECT_EQ(places.indexFileName(c.name), std::string(c.placeData) + ".idx");
        claim(places.dataFileName(c.name), "place " + c.name);
        claim(places.indexFileName(c.name), "place " + c.name);
        if (c.layerData) {
            EXPECT_EQ(layers.dataFileName(c.name), c.layerData);
            claim(layers.dataFileName(c.name), "layer " + c.name);
            claim(layers.indexFileName(c.name), "layer " + c.name);
        }
        // Everything is written before anything is read back. Reading right after each write would
        // miss a later entry overwriting an earlier one.
        ASSERT_TRUE(places.feedSave(c.name, "<weather>place " + c.name + "</weather>"));
        if (c.layerData)
            ASSERT_TRUE(layers.feedSave(c.name, "<list>layer " + c.name + "</list>"));
    }
    for (const Case& c : cases) {
        auto place = places.feedLoad(c.name);
        EXPECT_EQ(place->m_data(), "<weather>place " + c.name + "</weather>");
        if (c.layerData)
            EXPECT_EQ(layers.feedLoad(c.name)->m_data(), "<list>layer " + c.name + "</list>");
    }
}

// ---- The feed cache's own folder ---------------------------------------------------------------

TEST_F(WeatherServiceTest, NoLocationCodeNamesTheSettingsOrAnyFileBesideTheFeedCache)
{
    auto store = cfgService::sharedCfgService();
    store->loadPrefs();
    // Writes the settings file out, so that there is a real file for the codes below to collide
    // with.
    store->savePrefs();
    std::string settings = store->prefsFilePath();
    auto before = zx::FileUtil::readFile(settings);
    ASSERT_TRUE(before);
    // Taken literally as file names, these would hit the settings file, an index beside it, the
    // cache folder itself, or a path outside.
    for (std::string code : { "zxclockprefs.plist", "zxclockprefs.plist.idx", "Feeds", "..", "../Preferences" }) {
        weatherService service;
        ASSERT_TRUE(service.requestService(code, weatherService::kOptionDownload, 4)) << code;
        service.feedSaveEx(code, std::string("<weather dataPending=\"1\" sessionID=\"x\"/>"), std::nullopt, 0);
        EXPECT_EQ(zx::FileUtil::readFile(settings), before) << code;
        EXPECT_EQ(service.checkLocation(code), 1) << code << " has its own files in the cache folder";
    }
    // The full listing is compared, so a stray file under any name is noticed, not just the names
    // one might think of.
    EXPECT_EQ(
        zx::FileUtil::listFolder(zx::Paths::documents()), (std::vector<std::string> { "Feeds", "zxclockprefs.plist" }))
        << "nothing but the cache folder lands beside the settings";
    EXPECT_TRUE(zx::PropertyList::readFile(settings));
}

TEST_F(WeatherServiceTest, OldCachesBesideTheSettingsMoveIntoTheFeedFolderOnce)
{
    zx::ScopedManualClock clock(kStart);
    {
        // A real download supplies feed and index bytes in the current format, which are then laid
        // out in the old place.
        weatherService service;
        ASSERT_TRUE(service.requestService(std::string("10001"), weatherService::kOptionDownload, 4));
    }
    // The layout an older version left: the feeds beside the settings.
    auto feed = zx::FileUtil::readFile(cacheFile("10001"));
    auto index = zx::FileUtil::readFile(cacheFile("10001.idx"));
    ASSERT_TRUE(feed && index);
    // The cache folder must be gone, or its own copy of 10001 would answer the request below
    // instead of the moved one.
    zx::FileUtil::removeTree(weatherService::feedFolder());
    // The session named in this index is what ties the pending file "10002.s1" to its location, so
    // that the file is moved along.
    zx::PlistDict pendingIndex { { "time", zx::PlistValue(std::string("1700000000.000000")) },
        { "sessionID", zx::PlistValue(std::string("s1")) } };
    struct OldFile {
        std::string name;
        std::string bytes;
        // Whether the file is expected in the cache folder afterwards. A readable index moves, and
        // takes its data along where the names allow it. Data without an index stays, and so does
        // a file that merely ends like an index.
        bool moves;
    } files[] = {
        { "10001", *feed, true },
        { "10001.idx", *index, true },
        { "10002", *feed, true },
        { "10002.idx", zx::PropertyList::toXml(zx::PlistValue(pendingIndex)), true },
        { "10002.s1", "<weather dataPending=\"1\" sessionID=\"s1\"/>", true },
        // The data of a cache named like the settings would be the settings: it stays.
        { "zxclockprefs.plist.idx", *index, true },
        { "Feeds", *feed, false },
        { "Feeds.idx", *index, true },
        { "notes.idx", "not an index", false },
        { "10003", *feed, false },
    };
    auto store = cfgService::sharedCfgService();
    store->savePrefs();
    // Taken after saving, so any change found at the end must come from the move.
    auto settings = zx::FileUtil::readFile(store->prefsFilePath());
    for (const auto& file : files)
        ASSERT_TRUE(zx::FileUtil::writeAtomically(documentsFile(file.name), file.bytes));

    // The move is done once per process and remembered. This makes the client forget it, as if the
    // program had just started.
    weatherService::resetFeedFolderForTesting();
    weatherService service;
    // The stored option is used so that the answer comes from the moved copy and keeps its
    // original time.
    auto moved = service.requestService(std::string("10001"), weatherService::kOptionStored, 4);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->getFeedTime()->timeIntervalSince1970(), kStart);
    EXPECT_TRUE(moved->m_pCityCode()->holdsWeather());
    for (const auto& file : files) {
        EXPECT_EQ(inCache(file.name), file.moves) << file.name;
        if (file.moves) {
            EXPECT_EQ(zx::FileUtil::readFile(cacheFile(file.name)), file.bytes) << file.name;
        }
    }
    // A plain file named "Feeds" stood in the folder's place beforehand, so the move had to make
    // room for the folder.
    EXPECT_TRUE(zx::FileUtil::isDirectory(weatherService::feedFolder()));
    EXPECT_FALSE(inDocuments("Feeds.idx"));
    EXPECT_FALSE(inDocuments("10002.s1"));
    EXPECT_TRUE(inDocuments("notes.idx"));
    EXPECT_TRUE(inDocuments("10003")) << "data without an index is no cache";
    EXPECT_EQ(zx::FileUtil::readFile(store->prefsFilePath()), settings);

    // Once: a file that turns up beside the settings later stays there.
    ASSERT_TRUE(zx::FileUtil::writeAtomically(documentsFile("10004.idx"), *index));
    ASSERT_TRUE(zx::FileUtil::writeAtomically(documentsFile("10004"), *feed));
    // The code is looked up in the cache folder only, and since the late files were not moved
    // there is no index for it there.
    EXPECT_EQ(service.checkLocation(std::string("10004")), 2);
    EXPECT_TRUE(inDocuments("10004"));
}

// ---- Pending answers ---------------------------------------------------------------------------

TEST_F(WeatherServiceTest, PendingAnswerIsStoredBesideTheFeedAndCompletedByTheBackgroundSession)
{
    {
        weatherService service;
        ASSERT_TRUE(service.requestService(std::string("10001"), weatherService::kOptionDownload, 4));
    }
    // An older feed of the location, told apart from the late answer.
    std::optional<std::string> previous = std::string("<weather><LN>Earlier</LN></weather>");
    // The earlier feed gets a text of its own, because the sample service would send the same
    // forecast again and the two could not be told apart.
    ASSERT_TRUE(zx::FileUtil::writeAtomically(cacheFile("10001"), *previous));

    m_service.fail("forecast.svc1.localhost", zx::SampleFailure::DataPending);
    {
        weatherService service;
        auto result = service.requestService(std::string("10001"), weatherService::kOptionDownload, 4);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->m_FeedLoadResult() & feedInfo::kAnswerPending);
        EXPECT_EQ(result->getPendingSessionID(), "zx-sample-1");
    }
    EXPECT_EQ(zx::FileUtil::readFile(cacheFile("10001")), previous) << "the previous feed stays";
    // A pending answer goes into a file named after location and session, so the feed on show is
    // not replaced by a document without weather.
    ASSERT_TRUE(inCache("10001.zx-sample-1"));
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "sessionID"), "zx-sample-1");
    auto& pool = sharedSessionPool::sharedInstance();
    // The details of the request are kept in the pool under the session identifier, so that
    // whoever completes it later knows which location it was for.
    EXPECT_EQ(pool.getSessionInfo(std::string("zx-sample-1"), "pstrLocation0"), "10001");
    EXPECT_EQ(pool.getSessionInfo(std::string("zx-sample-1"), "pstrLocation_"), "10001");
    EXPECT_EQ(pool.getSessionInfo(std::string("zx-sample-1"), "blServiceRequested"), "1");
    EXPECT_EQ(pool.getSessionInfo(std::string("zx-sample-1"), "options"), "2");

    // The session reports a download task for the request; its values are
    // recorded under the task's identifier.
    m_service.clearBehaviours();
    auto session = pool.getSharedBackgroundSession();
    zx::HttpRequest request;
    request.url = m_service.url("forecast.svc1.localhost",
        "/wsi/wsiservices.aspx?url=http://xoap.localhost/weather/local/10001?cc=*&DailyFC=1&HourlyFC=1");
    auto task = session->downloadTaskWithRequest(request);
    std::string taskText = sharedSessionPool::taskIdentifierText(task->taskIdentifier());
    // The background session knows its download only by the task identifier, so the values are
    // copied from the server's session to that key. This has to happen before the task is resumed,
    // because its completion reads them.
    for (const char* key : { "pstrLocation_", "sessionT", "pstrLocation0", "params", "options", "expiretime",
             "requestOptions", "feedOptions", "blNoParse", "blFeedCoordinatesChanged", "blServiceRequested",
             "blRequestByGEO", "blFeedOptionsIncomplete" })
        pool.setSessionInfo(taskText, key, pool.getSessionInfo(std::string("zx-sample-1"), key));
    task->resume();
    ASSERT_TRUE(session->waitUntilIdle(20));

    EXPECT_TRUE(pool.getSessionInfo(taskText, "success"));
    EXPECT_TRUE(pool.getSessionInfo(taskText, "finishedt"));
    EXPECT_FALSE(inCache("10001.zx-sample-1")) << "the pending answer is removed";
    auto stored = zx::FileUtil::readFile(cacheFile("10001"));
    ASSERT_TRUE(stored);
    EXPECT_NE(*stored, *previous);
    EXPECT_NE(stored->find("<LN>New York</LN>"), std::string::npos);
    // The file now holds a finished forecast and not another promise of one.
    EXPECT_FALSE(sharedSessionPool::isDataPending(stored));
    // The index names the task that delivered the data, no longer the session that was pending.
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "sessionID"), taskText);
    EXPECT_NE(indexValue(cacheFile("10001.idx"), "sessionET"), "<absent>");
}

TEST_F(WeatherServiceTest, APendingAnswerKeepsTheStoredCopyShownWithItsOwnTime)
{
    zx::ScopedManualClock clock(kStart);
    storeFirstCopy("10001");
    // Five hours are far past the expiry, so option 0 does ask the service and meets the pending
    // answer.
    clock.advance(5 * 3600);
    m_service.fail("forecast.svc1.localhost", zx::SampleFailure::DataPending);
    weatherService service;
    auto result = service.requestService(std::string("10001"), 0, 4);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->m_FeedLoadResult() & feedInfo::kAnswerPending);
    EXPECT_EQ(result->getPendingSessionID(), "zx-sample-1");
    EXPECT_EQ(result->getFeedTime()->timeIntervalSince1970(), kStart) << "the stored copy's own time";
    EXPECT_TRUE(result->isFeedExpired());
    EXPECT_TRUE(result->m_pCityCode()->holdsWeather()) << "the stored forecast is what is shown";
    // The session is added to the index while the time stays as it was. A new time here would make
    // the old forecast count as fresh and hold back the next request.
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "time"), "1700000000.000000");
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "sessionID"), "zx-sample-1");

    std::string summary = ForecastSummary::describe(*sLocation::init("10001", "New York"), 2);
    EXPECT_EQ(summary.rfind("New York (10001) - stored copy, updated 5 hours ago", 0), 0u) << summary;
    EXPECT_EQ(summary.find("updated now"), std::string::npos) << summary;
}

// A forecast that cannot be stored (a full disk, "ulimit -f") leaves the
// stored copy and its index as they were, so that the old copy keeps its
// own time; with no copy before, no index is made without its data. The
// failure is logged as an error.
TEST_F(WeatherServiceTest, AFailedFeedWriteChangesNeitherFileAndIsReported)
{
    zx::ScopedManualClock clock(kStart);
    auto old = storeFirstCopy("10001");
    clock.advance(5 * 3600);
    {
        // The limit covers this block only. It is lifted before the checks, which then see the
        // files as the failed writes left them.
        zx::fixtures::FileSizeLimit fullDisk;
        weatherService service;
        // The result is of no interest here; what counts is what the failed write does to the
        // stored copy.
        service.requestService(std::string("10001"), 0, 4);
        // A direct save reports the failure by its return value. Nothing is stored for this code,
        // so it shows whether an index is left without data.
        EXPECT_FALSE(service.feedSave(std::string("60601"), std::string(4096, 'x')));
    }
    EXPECT_EQ(storedCopy("10001"), old);
    EXPECT_EQ(indexValue(cacheFile("10001.idx"), "time"), "1700000000.000000");
    EXPECT_FALSE(inCache("60601"));
    EXPECT_FALSE(inCache("60601.idx"));
    // The errors are copied first and then cleared, since they are expected here and should not
    // remain in the log.
    auto errors = m_errorLog.errors();
    m_errorLog.clear();
    for (const char* code : { "10001", "60601" }) {
        EXPECT_TRUE(std::ranges::any_of(errors, [&](const std::string& line) {
            // Only the start of the line is compared, because the reason after it comes from the
            // failed write.
            return line.starts_with(std::string("feed ") + code + " not stored: ");
        })) << code;
    }
}

// A FIFO put in a feed's place is neither waited on nor read: the forecast
// is fetched and stored in its place.
TEST_F(WeatherServiceTest, AFifoInAFeedsPlaceIsPassedOverAndReplaced)
{
    // No request has run yet in this test, so the folder has to be made before a file can be put
    // in it.
    ASSERT_TRUE(zx::FileUtil::createDirectories(weatherService::feedFolder()));
    // Opening a FIFO for reading normally blocks until somebody writes to it. A client that simply
    // opened the file would hang here instead of failing.
    ASSERT_EQ(::mkfifo(cacheFile("10001").c_str(), 0600), 0);
    weatherService service;
    EXPECT_TRUE(service.requestService(std::string("10001"), 0, 4));
    // The data can be read back, so an ordinary file now stands where the FIFO was.
    EXPECT_TRUE(storedCopy("10001").data);
}

TEST_F(WeatherServiceTest, CompletedTaskWithErrorStatusOnlyRecordsFailure)
{
    auto& pool = sharedSessionPool::sharedInstance();
    auto session = pool.getSharedBackgroundSession();
    m_service.fail("forecast.svc1.localhost", zx::SampleFailure::Status, 404);
    zx::HttpRequest request;
    request.url = m_service.url("forecast.svc1.localhost", "/wsi/wsiservices.aspx");
    auto task = session->downloadTaskWithRequest(request);
    std::string taskText = sharedSessionPool::taskIdentifierText(task->taskIdentifier());
    // The completion finds its location under the task's identifier, so these values are set
    // before the task starts. With them in place, the missing cache file below is due to the
    // status and not to an unknown location.
    pool.setSessionInfo(taskText, "pstrLocation_", std::string("10001"));
    pool.setSessionInfo(taskText, "sessionT", std::string("1"));
    pool.setSessionInfo(taskText, "pstrLocation0", std::string("10001"));
    task->resume();
    ASSERT_TRUE(session->waitUntilIdle(20));
    EXPECT_TRUE(pool.getSessionInfo(taskText, "fail"));
    EXPECT_FALSE(inCache("10001"));
    // Failures are also noted for the address, under host and path without scheme or query, apart
    // from the note for the single task.
    EXPECT_TRUE(
        pool.getDomainInfo(std::string("forecast.svc1.localhost/wsi/wsiservices.aspx"), std::string("wsi"), "fail"));
}

} // namespace
