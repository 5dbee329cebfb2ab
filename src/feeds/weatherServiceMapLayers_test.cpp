/*
 * Runs the map layer requests against a local test server and checks three things: the exact
 * addresses sent, the parsed items, and what is left in the cache. Most tests follow one pattern:
 * clear the recorded requests, make some domains fail where needed, call the service, then compare
 * the request list and the index file. Where age matters, a manual clock moves time on, so that a
 * stored feed can be told from a new one by its time. The cache carries over between calls within
 * a test, so the order of steps matters.
 */
#include "feeds/WeatherServiceTestSupport.h"

#include "feeds/feedInfo.h"
#include "feeds/geoAlerts.h"
#include "feeds/sWxMapParams.h"
#include "feeds/weatherGPSLocations.h"
#include "feeds/weatherMapItems.h"
#include "feeds/weatherRadarItems.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Numbers.h"

#include <functional>

namespace {

// A region with a forecast span of 24 in steps of 3, which shows up in the queries as
// "number=24&step=3". The time mode is the one value a caller chooses, so that a test can see
// which layers pass it on.
sWxMapParams timedRegion(int32_t timeMode = 0)
{
    sWxMapParams params;
    params.setM_dLLlt(50.5);
    params.setM_dLLln(10);
    params.setM_dURlt(49.5);
    params.setM_dURln(12);
    params.setM_dX(6);
    params.setM_dY(8);
    params.setM_zoomLevelRequest(7);
    params.setM_ewtmMode(timeMode);
    params.setM_iHourlyAmount(24);
    params.setM_iHourlyStep(3);
    return params;
}

// Gives each test a service in map file mode with layer fetching on. A test that makes its own
// weatherService, as the widget and place lookup checks do, gets neither setting.
class WeatherServiceMapLayersTest : public WeatherServiceTest {
protected:
    void SetUp() override
    {
        WeatherServiceTest::SetUp();
        m_layers.setM_ewfmMode(weatherService::kFileModeMap);
        m_layers.setFetchesLayers(true);
    }

    // "host target" of every request the service received, in order.
    std::vector<std::string> sent() const
    {
        // Comparing the whole list checks the number and order of the requests as well as their
        // text, so an extra attempt at another domain fails the test.
        std::vector<std::string> list;
        for (auto& request : m_service.requests())
            list.push_back(request.host + " " + request.target);
        return list;
    }

    // The "time" of a cached feed's index.
    double indexTime(const std::string& name) const
    {
        // Turned into a number so that it can be compared with a feed's seconds since 1970.
        return zx::doubleValue(indexValue(cacheFile(name + ".idx"), "time"));
    }

    weatherService m_layers;
};

// ---- Radar and satellite ------------------------------------------------------------------------

TEST_F(WeatherServiceMapLayersTest, RadarTimeOptionsGiveTheMinutesAndTheFuturePart)
{
    struct Case {
        int timeOption;
        std::string query;
    } cases[] = {
        { 0, "m=90&i=5&loc=ridge1&mask=usa,japan&usafuture=30" },
        { 1, "m=60&i=5&loc=ridge1&mask=usa,japan&usafuture=0" },
        { 2, "m=30&i=5&loc=ridge1&mask=usa,japan&usafuture=30" },
        { 3, "m=60&i=5&loc=ridge1&mask=usa,japan" },
    };
    // All cases share one cache name, so each run finds the loop of the case before it. The
    // download option and the differing "erto" value make each case ask the server again.
    for (const auto& c : cases) {
        m_service.clearRequests();
        auto result = m_layers.requestRadarService(
            std::string("ridge1"), weatherService::kOptionDownload, 4, 60, 5, 30, c.timeOption);
        ASSERT_TRUE(result) << c.timeOption << ": " << m_layers.getLastErrorString();
        ASSERT_TRUE(result->m_pRadarItems());
        EXPECT_EQ(result->m_pRadarItems()->itemType(), 1);
        EXPECT_GT(result->m_pRadarItems()->getCount(), 0);
        // One entry means that the first domain's answer was accepted and no other domain was
        // asked.
        EXPECT_EQ(sent(), std::vector<std::string> { "radar.svc1.localhost /ridge/radservices.aspx?v=1&" + c.query });
        EXPECT_EQ(
            indexValue(cacheFile("ridge1.idx"), "strpar"), "pred=30,mins=60,if=5,erto=" + std::to_string(c.timeOption));
    }
}

TEST_F(WeatherServiceMapLayersTest, RadarCachedOnlyFetchesAgainForOtherMinutesAndElseNeedsNoNetwork)
{
    zx::ScopedManualClock clock(kStart);
    ASSERT_TRUE(m_layers.requestRadarService(std::string("ridge1"), 3, 4, 60, 5, 30, 0));
    EXPECT_EQ(m_service.requestCount(), 1u);

    // One minute keeps the first loop fresh, so only the changed minutes can explain a second
    // request. It also gives the new loop its own time, kStart + 60.
    clock.advance(60);
    auto other = m_layers.requestRadarService(std::string("ridge1"), weatherService::kOptionStored, 4, 120, 5, 30, 0);
    ASSERT_TRUE(other);
    EXPECT_EQ(m_service.requestCount(), 2u) << "the fresh cached loop was made for other minutes";
    EXPECT_EQ(other->getFeedTime()->timeIntervalSince1970(), kStart + 60);
    EXPECT_EQ(indexValue(cacheFile("ridge1.idx"), "strpar"), "pred=30,mins=120,if=5,erto=0");

    // The same parameters need no network at all, even stale with option 1.
    m_service.stop();
    // Two hours make the loop stale. The unchanged feed time below shows that it came from the
    // cache, and the zero error code that no failed fetch lay behind it.
    clock.advance(7200);
    auto cached = m_layers.requestRadarService(std::string("ridge1"), weatherService::kOptionStored, 4, 120, 5, 30, 0);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->getFeedTime()->timeIntervalSince1970(), kStart + 60);
    EXPECT_GT(cached->m_pRadarItems()->getCount(), 0);
    EXPECT_EQ(m_layers.getLastErrorCode(), 0);

    // Asked for other minutes while every domain is down, the cached loop is
    // still the best there is.
    auto fallback = m_layers.requestRadarService(std::string("ridge1"), weatherService::kOptionStored, 4, 30, 5, 30, 0);
    ASSERT_TRUE(fallback);
    // A result and an error can come together: the pointer alone does not tell a caller that the
    // loop is an old one, so the error code or the expired mark has to be looked at too.
    EXPECT_NE(m_layers.getLastErrorCode(), 0);
    EXPECT_TRUE(fallback->isFeedExpired());
}

TEST_F(WeatherServiceMapLayersTest, SatelliteSchemeMinutesAndStep)
{
    struct Case {
        int scheme;
        // Two values share "w" on purpose of the check: the colour cannot tell them apart, but the
        // index text can, and each case still makes exactly one request.
        std::string colour;
    } cases[] = { { 1, "b" }, { 2, "w" }, { 0, "w" } };
    for (const auto& c : cases) {
        m_service.clearRequests();
        auto result = m_layers.requestGoesService(std::string("goes1"), 3, 4, c.scheme, 120, 2);
        ASSERT_TRUE(result) << m_layers.getLastErrorString();
        ASSERT_TRUE(result->m_pRadarItems());
        EXPECT_EQ(result->m_pRadarItems()->itemType(), 2);
        EXPECT_EQ(sent(),
            std::vector<std::string> { "sat.svc1.localhost /goes/goesservice.aspx?v=1&clr=" + c.colour
                + "&m=120&i=2&loc=goes1&mask=mtsat,seviri,goes" });
        EXPECT_EQ(indexValue(cacheFile("goes1.idx"), "strpar"), "mins=120,if=2,scheme=" + std::to_string(c.scheme));
    }
    // The same scheme again is fresh.
    m_service.clearRequests();
    // Scheme 0 was the last case of the loop above, so it is the one the cache now holds.
    ASSERT_TRUE(m_layers.requestGoesService(std::string("goes1"), 3, 4, 0, 120, 2));
    EXPECT_EQ(m_service.requestCount(), 0u);
}

// A radar or a satellite loop of the map layers' default parameters.
struct LoopLayer {
    // The name serves as both the request name and the cache file name; the host is the part
    // before ".svc1.localhost".
    const char* name;
    const char* host;
    std::function<std::unique_ptr<feedInfo>(weatherService&, int options)> request;
};

// Everything but the options is fixed, so the parameter text stays the same from call to call and
// cannot be the cause of a new fetch.
const LoopLayer kLoopLayers[] = {
    { "ridge1", "radar",
        [](weatherService& service, int options) {
            return service.requestRadarService(std::string("ridge1"), options, 4, 60, 5, 30, 0);
        } },
    { "goes1", "sat",
        [](weatherService& service, int options) {
            return service.requestGoesService(std::string("goes1"), options, 4, 1, 120, 2);
        } },
};

TEST_F(WeatherServiceMapLayersTest, ALoopAnswerWithoutFramesMovesOnAndElseTheStoredLoopIsShown)
{
    zx::ScopedManualClock clock(kStart);
    // Three ways for a domain to answer without giving a loop, as opposed to refusing the
    // connection or sending an error status.
    const zx::SampleFailure hollow[]
        = { zx::SampleFailure::Malformed, zx::SampleFailure::Portal, zx::SampleFailure::EmptyDocument };
    for (const auto& layer : kLoopLayers) {
        // Stores a good loop first; the later steps need one to fall back on.
        ASSERT_TRUE(layer.request(m_layers, weatherService::kOptionDownload)) << layer.name;
        auto data = zx::FileUtil::readFile(cacheFile(layer.name));
        for (auto failure : hollow) {
            SCOPED_TRACE(std::string(layer.name) + " " + std::to_string(static_cast<int>(failure)));
            // The first domain's answer is no loop: the second one's is taken.
            m_service.clearRequests();
            // Only the first domain is spoilt, so exactly two requests are expected and the second
            // must go to svc2.
            m_service.fail(std::string(layer.host) + ".svc1.localhost", failure);
            auto next = layer.request(m_layers, weatherService::kOptionDownload);
            ASSERT_TRUE(next);
            EXPECT_GT(next->m_pRadarItems()->getCount(), 0);
            EXPECT_EQ(m_layers.getLastErrorCode(), 0);
            ASSERT_EQ(m_service.requestCount(), 2u);
            EXPECT_EQ(m_service.requests()[1].host, std::string(layer.host) + ".svc2.localhost");
            // Read again after the good answer from the second domain, because that download is
            // now the stored loop. The comparison at the end of the round is against this state.
            data = zx::FileUtil::readFile(cacheFile(layer.name));
            auto index = zx::FileUtil::readFile(cacheFile(std::string(layer.name) + ".idx"));

            // No domain's answer is a loop: the stored one is shown, whatever the option.
            clock.advance(4000);
            // Drops the failure set for the first domain alone before the wider one is put in
            // place.
            m_service.clearBehaviours();
            m_service.fail("", failure);
            for (int options : { 3, weatherService::kOptionDownload }) {
                auto stored = layer.request(m_layers, options);
                ASSERT_TRUE(stored) << options;
                EXPECT_GT(stored->m_pRadarItems()->getCount(), 0);
                // The feed carries the time of the stored index, not the clock's, which is 4000
                // seconds further on.
                EXPECT_EQ(stored->getFeedTime()->timeIntervalSince1970(), indexTime(layer.name));
                EXPECT_NE(m_layers.getLastErrorCode(), 0);
                EXPECT_FALSE(m_layers.getLastErrorString().empty());
            }
            // Neither the data nor the index may change after a failed round. A new index time
            // over old data would make the old loop look fresh.
            EXPECT_EQ(zx::FileUtil::readFile(cacheFile(layer.name)), data);
            EXPECT_EQ(zx::FileUtil::readFile(cacheFile(std::string(layer.name) + ".idx")), index);
            // The next failure kind starts with a first domain that fails and a second that works,
            // so the server must be whole again.
            m_service.clearBehaviours();
        }
    }
}

// ---- Region points --------------------------------------------------------------------------------

TEST_F(WeatherServiceMapLayersTest, RegionLayersAskTheirHostsWithTheRegionQuery)
{
    // The kind picks the method to call and is also the item type expected in the parsed points.
    struct Case {
        std::string layer;
        std::string expected;
        int32_t kind;
    } cases[] = {
        { "wxmap1",
            "forecast.svc1.localhost /wsi/wsiservices.aspx?url=regionfind&" + kRegion
                + "&hour=0&number=24&step=3&Population=2",
            1 },
        { "sst1",
            "sst.svc1.localhost /tessalysst/getsst.aspx?url=regionfind&" + kRegion
                + "&hour=0&number=24&step=3&full=1&onlyNDBS=0",
            2 },
        { "tide1", "tide.svc1.localhost /tide/tideservices.aspx?" + kRegion + "&hour=0&number=24&step=3", 5 },
    };
    // A time mode other than 0 is needed here: with 0, a layer that passed the mode on could not
    // be told from one that did not.
    auto params = timedRegion(2);
    for (const auto& c : cases) {
        m_service.clearRequests();
        std::unique_ptr<feedInfo> result;
        if (c.kind == 1)
            result = m_layers.requestWxMapService(c.layer, 3, 4, &params);
        else if (c.kind == 2)
            result = m_layers.requestSSTMapService(c.layer, 3, 4, &params);
        else
            result = m_layers.requestTideService(c.layer, 3, 4, &params);
        ASSERT_TRUE(result) << c.layer << ": " << m_layers.getLastErrorString();
        EXPECT_EQ(sent(), std::vector<std::string> { c.expected });
        auto points = result->m_pWeatherMapItems();
        ASSERT_TRUE(points) << c.layer;
        EXPECT_EQ(points->getCount(), 48) << c.layer;
        EXPECT_EQ(points->m_itemType(), c.kind);
        EXPECT_EQ(points->m_ewtmMode(), c.kind == 1 ? 2 : 0) << "only forecast points take the time mode";
        // All three layers store the same region text, although their addresses add different
        // parts to it.
        EXPECT_EQ(indexValue(cacheFile(c.layer + ".idx"), "strpar"), params.toString()) << c.layer;

        // Fresh and for the same region: no second download.
        m_service.clearRequests();
        if (c.kind == 1)
            result = m_layers.requestWxMapService(c.layer, 3, 4, &params);
        else if (c.kind == 2)
            result = m_layers.requestSSTMapService(c.layer, 3, 4, &params);
        else
            result = m_layers.requestTideService(c.layer, 3, 4, &params);
        ASSERT_TRUE(result);
        EXPECT_EQ(m_service.requestCount(), 0u) << c.layer;
    }

    // The tide stations get the option prefix too.
    params.setM_etroOptions(weatherService::kTideOptionMinMax);
    ASSERT_TRUE(m_layers.requestTideService(std::string("tide1"), 3, 4, &params));
    EXPECT_TRUE(inCache("mm_tide1"));
}

TEST_F(WeatherServiceMapLayersTest, RegionRequestsWithoutParametersAnswerNoneAndFallBackThroughTheDomains)
{
    // Without a region or a name the answer is null before anything is sent, and no index file is
    // left behind.
    EXPECT_FALSE(m_layers.requestWxMapService(std::string("wxmap1"), 3, 4, nullptr));
    EXPECT_FALSE(m_layers.requestSSTMapService(std::string("sst1"), 3, 4, nullptr));
    EXPECT_FALSE(m_layers.requestWxMapService(std::nullopt, 3, 4, nullptr));
    EXPECT_EQ(m_service.requestCount(), 0u);
    EXPECT_FALSE(inCache("wxmap1.idx"));

    // A refused connection and an error status both have to move the request on, so the two
    // domains fail in different ways and the third one answers.
    m_service.fail("svc1.localhost", zx::SampleFailure::Refuse);
    m_service.fail("svc2.localhost", zx::SampleFailure::Status, 500);
    auto params = timedRegion();
    auto result = m_layers.requestSSTMapService(std::string("sst1"), 3, 4, &params);
    ASSERT_TRUE(result);
    std::vector<std::string> hosts;
    for (auto& request : m_service.requests())
        hosts.push_back(request.host);
    EXPECT_EQ(hosts, (std::vector<std::string> { "sst.svc1.localhost", "sst.svc2.localhost", "sst.svc3.localhost" }));
    // Earlier failures leave no error behind once a later domain has answered.
    EXPECT_EQ(m_layers.getLastErrorCode(), 0);
}

// ---- Alert map ------------------------------------------------------------------------------------

TEST_F(WeatherServiceMapLayersTest, AlertMapFourthAttemptUsesTheLowerCaseFolder)
{
    // Three failing domains are needed to reach the fourth, the only one whose path is written in
    // lower case.
    for (int domain = 1; domain <= 3; ++domain)
        m_service.fail(zx::format("svc%d.localhost", domain), zx::SampleFailure::Status, 503);
    auto result = m_layers.requestAlertMapService(std::string("alerts1"), 3, 4);
    ASSERT_TRUE(result) << m_layers.getLastErrorString();
    std::string query = "/getalert.aspx?model=ios&type=2&euro=1&usa=1";
    EXPECT_EQ(sent(),
        (std::vector<std::string> { "alert.svc1.localhost /TessalyAlertAsp" + query,
            "alert.svc2.localhost /TessalyAlertAsp" + query, "alert.svc3.localhost /TessalyAlertAsp" + query,
            "alert.svc4.localhost /tessalyalertasp" + query }));
    ASSERT_TRUE(result->m_pAlertMapItems());
    EXPECT_GT(result->m_pAlertMapItems()->getCount(), 0);
    // The alert request sets no parameter, so its index has no such entry at all, not an empty
    // one.
    EXPECT_EQ(indexValue(cacheFile("alerts1.idx"), "strpar"), "<absent>");

    // Without a parameter text the fresh cached map is used as it stands.
    m_service.clearRequests();
    ASSERT_TRUE(m_layers.requestAlertMapService(std::string("alerts1"), 3, 4));
    EXPECT_EQ(m_service.requestCount(), 0u);

    // The widget type is set through a static call and outlives this service, so it is put back
    // below. The check between the two uses EXPECT, not ASSERT, so that a failure there does not
    // skip the reset.
    cfgService::setWidgetType(ewtDayWidget);
    weatherService widget;
    EXPECT_FALSE(widget.requestAlertMapService(std::string("alerts1"), weatherService::kOptionDownload, 4));
    cfgService::setWidgetType(ewtApplication);
    EXPECT_EQ(m_service.requestCount(), 0u);
}

TEST_F(WeatherServiceMapLayersTest, MalformedAlertMapIsNotSavedOverTheCachedOne)
{
    zx::ScopedManualClock clock(kStart);
    ASSERT_TRUE(m_layers.requestAlertMapService(std::string("alerts1"), 3, 4));
    auto data = zx::FileUtil::readFile(cacheFile("alerts1"));
    clock.advance(3600);
    // Only the first domain gives a malformed map, and still the result is null. Unlike the loops,
    // the alert map here takes neither another domain's answer nor the stored copy.
    m_service.fail("alert.svc1.localhost", zx::SampleFailure::Malformed);
    EXPECT_FALSE(m_layers.requestAlertMapService(std::string("alerts1"), 3, 4));
    EXPECT_EQ(zx::FileUtil::readFile(cacheFile("alerts1")), data);
    // The time of the first download. Had the index been written again an hour later, it would
    // read 1700003600.000000.
    EXPECT_EQ(indexValue(cacheFile("alerts1.idx"), "time"), "1700000000.000000");
}

// ---- Place lookup -------------------------------------------------------------------------------

TEST_F(WeatherServiceMapLayersTest, PlaceLookupAsksDomainOneThenTheSpareDomainThenDomainThree)
{
    // A plain service is enough: the lookup needs neither the map file mode nor layer fetching.
    weatherService service;
    auto places = service.requestFindLocations(47.4, 8.5);
    ASSERT_TRUE(places);
    // Stops the test here if the list is too short, since the first place is read next.
    ASSERT_GE(places->getCount(), 2);
    auto first = places->getByIndex(0);
    EXPECT_EQ(first->m_strName(), "Zurich");
    EXPECT_EQ(first->m_strCode(), "SZXX0033");
    EXPECT_EQ(first->m_strCodeForeca(), "100002657896");
    EXPECT_EQ(first->m_strCountry(), "Switzerland");
    // The distance is checked as a range, so the test does not hang on an exact figure.
    EXPECT_GT(first->m_dDistance(), 0);
    EXPECT_LT(first->m_dDistance(), 10);
    // The coordinates appear with six decimals, as the %f in the path writes them.
    const std::string target = "/wsi/wsiservices.aspx?url=locfind&lat=47.400000&lon=8.500000&foreca=1";
    EXPECT_EQ(sent(), std::vector<std::string> { "forecast.svc1.localhost " + target });

    m_service.clearRequests();
    // With domain 1 and the first spare both failing, one call has to go through the whole order:
    // 1, 5, 3.
    m_service.fail("svc1.localhost", zx::SampleFailure::Refuse);
    m_service.fail("svc5.localhost", zx::SampleFailure::Status, 500);
    places = service.requestFindLocations(47.4, 8.5);
    ASSERT_TRUE(places);
    EXPECT_GE(places->getCount(), 2);
    EXPECT_EQ(sent(),
        (std::vector<std::string> { "forecast.svc1.localhost " + target, "forecast.svc5.localhost " + target,
            "forecast.svc3.localhost " + target }));

    // The failures add up: domains 1 and 5 are still down, so refusing domain 3 leaves none to
    // answer.
    m_service.fail("svc3.localhost", zx::SampleFailure::Refuse);
    EXPECT_FALSE(service.requestFindLocations(47.4, 8.5));
    EXPECT_NE(service.getLastErrorCode(), 0);
    // With backup off only domain 1 is asked, and it still refuses.
    EXPECT_FALSE(service.requestFindLocations(47.4, 8.5, false));
}

} // namespace
