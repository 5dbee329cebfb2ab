/*
 * Checks the air-quality and tide requests from the query they send to the files they leave in the
 * cache. The fixture's m_service records each request and can be told to fail for chosen hosts,
 * while cacheFile and indexValue read what was saved. Tests that depend on a feed's age hold a
 * manual clock at kStart and advance it by hand. Request counts then show whether an answer came
 * from the cache or from a download.
 */
#include "feeds/WeatherServiceTestSupport.h"

#include "feeds/airMapLocations.h"
#include "feeds/feedInfo.h"
#include "feeds/sWxMapParams.h"
#include "feeds/tideParser.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"

namespace {

// The default corners give the query text kRegion. Another `top` changes that text, which makes a
// cached feed count as one for another region.
sWxMapParams region(double top = 50.5)
{
    sWxMapParams params;
    params.setM_dLLlt(top);
    params.setM_dLLln(10);
    params.setM_dURlt(49.5);
    params.setM_dURln(12);
    params.setM_dX(6);
    params.setM_dY(8);
    params.setM_zoomLevelRequest(7);
    return params;
}

// A tide date range of 2020-03-09 to 2020-03-18.
sWxMapParams tideDays(int32_t options)
{
    sWxMapParams params;
    params.setM_dDateFrom(1'583'798'400.0); // 2020-03-10 00:00:00 GMT
    params.setM_iDaysAmount(9);
    params.setM_etroOptions(options);
    return params;
}

// The text expected for tideDays: the date set there is 10 March, while the range runs from the
// 9th to the 18th, nine days apart.
const std::string kTideRange = "start=2020-03-09T00:00:00&end=2020-03-18T00:00:00";

// Holds the service object shared by most tests. Tests that build their own weatherService get one
// without the map file mode set below.
class WeatherServiceLayersTest : public WeatherServiceTest {
protected:
    // The base class is set up first, then the layer service is switched to the map file mode.
    void SetUp() override
    {
        WeatherServiceTest::SetUp();
        m_layers.setM_ewfmMode(weatherService::kFileModeMap);
        m_layers.setFetchesLayers(true);
    }

    // "host target" of every request the service received, in order.
    std::vector<std::string> sent() const
    {
        std::vector<std::string> list;
        for (auto& request : m_service.requests())
            list.push_back(request.host + " " + request.target);
        return list;
    }

    // Only the hosts, for tests about the order in which domains are tried.
    std::vector<std::string> hosts() const
    {
        std::vector<std::string> list;
        for (auto& request : m_service.requests())
            list.push_back(request.host);
        return list;
    }

    weatherService m_layers;
};

// ---- Air-quality stations ------------------------------------------------------------------------

TEST_F(WeatherServiceLayersTest, AirQualityStartsOnTheSecondDomainAndReusesTheCacheForTheSameRegion)
{
    // Fixes the time, so the saved "time" and the feed's age are exact.
    zx::ScopedManualClock clock(kStart);
    auto params = region();
    auto result = m_layers.requestAirMapService(std::string("air1"), 3, 4, &params);
    ASSERT_TRUE(result) << m_layers.getLastErrorString();
    ASSERT_TRUE(result->m_pAirMapLocations());
    EXPECT_EQ(result->m_pAirMapLocations()->getCount(), 48);
    // The answer carries the parsed stations only; the raw bytes went to the cache.
    EXPECT_FALSE(result->m_data());
    EXPECT_EQ(result->getFeedTime()->timeIntervalSince1970(), kStart);
    // A single request to svc2 shows that the list starts at the second domain and stops at the
    // first good answer.
    EXPECT_EQ(sent(),
        std::vector<std::string> { "forecast.svc2.localhost /wsi/wsiservices.aspx?url=regionfind&" + kRegion
            + "&Population=2&aqi=2&weather=0" });
    EXPECT_EQ(indexValue(cacheFile("air1.idx"), "strpar"), kRegion);
    EXPECT_EQ(indexValue(cacheFile("air1.idx"), "lasterror"), "0");

    // With expiry code 4 a feed 600 seconds old is still fresh, so the count stays at one.
    clock.advance(600);
    auto again = m_layers.requestAirMapService(std::string("air1"), 3, 4, &params);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->m_pAirMapLocations()->getCount(), 48);
    EXPECT_EQ(again->getFeedTime()->timeIntervalSince1970(), kStart) << "the cached feed";
    EXPECT_EQ(m_service.requestCount(), 1u);

    // The cached feed is still young enough, but its "strpar" was made for 50.5 and not 51.5, so
    // it is downloaded again and saved with the new text.
    auto moved = region(51.5);
    ASSERT_TRUE(m_layers.requestAirMapService(std::string("air1"), 3, 4, &moved));
    EXPECT_EQ(m_service.requestCount(), 2u) << "another region downloads";
    EXPECT_EQ(indexValue(cacheFile("air1.idx"), "strpar"), moved.toString());
}

TEST_F(WeatherServiceLayersTest, EveryDomainFailingAnswersTheCachedFeedWithItsOldTime)
{
    zx::ScopedManualClock clock(kStart);
    auto params = region();
    ASSERT_TRUE(m_layers.requestAirMapService(std::string("air1"), 3, 4, &params));
    // Past the limit of expiry code 4, so the cached feed is no longer fresh and the domains are
    // asked.
    clock.advance(4000);
    m_service.clearRequests();
    // Three different failures, none of which gives an answer to parse. The request therefore
    // falls back to the cached feed instead of ending with none.
    m_service.fail("svc2.localhost", zx::SampleFailure::Refuse);
    m_service.fail("svc3.localhost", zx::SampleFailure::Status, 503);
    m_service.fail("svc4.localhost", zx::SampleFailure::Status, 502);

    auto result = m_layers.requestAirMapService(std::string("air1"), 3, 4, &params);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->getFeedTime()->timeIntervalSince1970(), kStart);
    EXPECT_TRUE(result->isFeedExpired());
    EXPECT_EQ(result->m_pAirMapLocations()->getCount(), 48);
    // The last domain's failure is the one reported, 502 and not 503, and answering from the cache
    // does not clear it.
    EXPECT_EQ(m_layers.getLastErrorCode(), weatherService::kErrorHttpStatus);
    EXPECT_EQ(m_layers.getLastErrorString(), "Server http error (502)");
    EXPECT_EQ(hosts(),
        (std::vector<std::string> { "forecast.svc2.localhost", "forecast.svc3.localhost", "forecast.svc4.localhost" }));
    EXPECT_EQ(indexValue(cacheFile("air1.idx"), "time"), "1700000000.000000") << "nothing saved";

    // Without a cached feed there is nothing to answer.
    weatherService fresh;
    EXPECT_FALSE(fresh.requestAirMapService(std::string("air2"), 3, 4, &params));
}

TEST_F(WeatherServiceLayersTest, CachedFeedOptionsAndTheParameterText)
{
    zx::ScopedManualClock clock(kStart);
    auto params = region();
    // Option 1 never downloads: without a cached feed it answers none.
    EXPECT_FALSE(m_layers.requestAirMapService(std::string("air1"), weatherService::kOptionStored, 4, &params));
    EXPECT_EQ(m_service.requestCount(), 0u);

    // A cached feed without "strpar" is not for this region.
    auto stations = zx::FileUtil::readFile(std::string(ZX_TESTDATA_DIR) + "/feeds/air-quality-map.xml");
    ASSERT_TRUE(stations);
    // Saved without a parameter text, so the feed is new but matches no region, and the request
    // below has to download.
    m_layers.feedSave(std::string("air1"), stations);
    auto result = m_layers.requestAirMapService(std::string("air1"), 3, 4, &params);
    ASSERT_TRUE(result);
    EXPECT_EQ(m_service.requestCount(), 1u);
    EXPECT_EQ(result->m_pAirMapLocations()->getCount(), 48);

    // Stale, option 1 answers the cached feed; option 2 downloads a fresh one.
    clock.advance(3600);
    // At 3600 seconds code 4 counts the feed as expired, yet kOptionStored answers it without a
    // request.
    result = m_layers.requestAirMapService(std::string("air1"), weatherService::kOptionStored, 4, &params);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isFeedExpired());
    EXPECT_EQ(m_service.requestCount(), 1u);
    // The same feed at the same age is still fresh under code 5: the limit comes from each request
    // and is not stored with the feed.
    result = m_layers.requestAirMapService(std::string("air1"), 3, 5, &params);
    EXPECT_EQ(m_service.requestCount(), 1u) << "a longer interval keeps it fresh";
    // kOptionDownload does not look at the cache, so even a feed that is fresh under code 5 is
    // fetched again.
    result = m_layers.requestAirMapService(std::string("air1"), weatherService::kOptionDownload, 5, &params);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->isFeedExpired());
    EXPECT_EQ(m_service.requestCount(), 2u);
    // Expiry code 1 is always stale.
    ASSERT_TRUE(m_layers.requestAirMapService(std::string("air1"), 3, 1, &params));
    EXPECT_EQ(m_service.requestCount(), 3u);

    // Without parameters a region request answers none and leaves the cache alone.
    auto before = zx::FileUtil::readFile(cacheFile("air1.idx"));
    // The missing parameters are noticed before the cache or the service is touched, so even
    // kOptionDownload sends nothing.
    EXPECT_FALSE(m_layers.requestAirMapService(std::string("air1"), weatherService::kOptionDownload, 4, nullptr));
    EXPECT_FALSE(m_layers.requestAirMapService(std::nullopt, 3, 4, &params));
    EXPECT_FALSE(m_layers.requestAirMapService(std::string(), 3, 4, &params));
    EXPECT_EQ(m_service.requestCount(), 3u);
    EXPECT_EQ(zx::FileUtil::readFile(cacheFile("air1.idx")), before);
}

// ---- Tides -----------------------------------------------------------------------------------

TEST_F(WeatherServiceLayersTest, TideOptionsChooseTheCachePrefixAndTheModeLetters)
{
    // The mode column is the letters of tideOptionPrefix followed by "s": "" gives "s", "g" gives
    // "gs" and "ga" gives "gas". The third row sets both bits to show that the range wins.
    struct Case {
        int32_t options;
        std::string cacheName;
        std::string mode;
    } cases[] = {
        { weatherService::kTideOptionMinMax, "mm_USNY0996", "s" },
        { weatherService::kTideOptionRange, "rr_USNY0996", "gs" },
        { weatherService::kTideOptionRange | weatherService::kTideOptionMinMax, "rr_USNY0996", "gs" },
        { 0, "USNY0996", "gas" },
    };
    for (const auto& c : cases) {
        // The second and third rows share the name "rr_USNY0996" and the same date range. Without
        // clearing, the third would be answered from the cache and send nothing.
        clearDocuments();
        m_service.clearRequests();
        weatherService service;
        auto params = tideDays(c.options);
        auto result = service.requestTideService(std::string("USNY0996"), 3, 4, &params);
        ASSERT_TRUE(result) << c.cacheName << ": " << service.getLastErrorString();
        ASSERT_TRUE(result->m_tideItems());
        EXPECT_FALSE(result->m_tideItems()->isEmpty());
        EXPECT_EQ(sent(),
            std::vector<std::string> {
                "tide.svc1.localhost /tide/tideservices.aspx?mode=" + c.mode + "&loc=USNY0996&" + kTideRange })
            << c.cacheName;
        EXPECT_TRUE(inCache(c.cacheName)) << c.cacheName;
        EXPECT_EQ(indexValue(cacheFile(c.cacheName + ".idx"), "strpar"), kTideRange);
    }
    // The min-max kind has a prefix but no letters of its own, which is why its mode above is only
    // "s".
    EXPECT_EQ(weatherService::tideOptionPrefix(2), (std::pair<std::string, std::string> { "mm_", "" }));
}

TEST_F(WeatherServiceLayersTest, TideSeriesOfASavedLocationAndOfAHostileCode)
{
    auto store = cfgService::sharedCfgService();
    store->loadPrefs();
    // The request below gets the location's GUID, and both the cache name and "loc" must show its
    // code instead.
    auto city = sLocation::init("USNY0996", "New York");
    store->addLocation(city);
    auto params = tideDays(0);
    weatherService service;
    ASSERT_TRUE(service.requestTideService(city->m_pGUID(), 3, 4, &params));
    EXPECT_TRUE(inCache("USNY0996"));
    ASSERT_EQ(m_service.requestCount(), 1u);
    EXPECT_EQ(m_service.requests()[0].parameter("loc"), "USNY0996");
    // The store is shared, so the added location is taken out again.
    store->deleteLocation(store->getLocationIndex(city->m_pGUID()));

    // The code cannot add keys to the query or leave Documents.
    m_service.clearRequests();
    service.requestTideService(std::string("../a&mode=x"), 3, 4, &params);
    ASSERT_EQ(m_service.requestCount(), 1u);
    auto request = m_service.requests()[0];
    // The target holds the code in encoded form, while parameter() gives the decoded text: "loc"
    // comes back whole and "mode" keeps the letters for options 0.
    EXPECT_EQ(request.target.find("&mode=x"), std::string::npos) << request.target;
    EXPECT_EQ(request.parameter("loc"), "../a&mode=x");
    EXPECT_EQ(request.parameter("mode"), "gas");
    std::string parent = zx::FileUtil::join(zx::Paths::documents(), "..");
    EXPECT_FALSE(zx::FileUtil::exists(zx::FileUtil::join(parent, "a&mode=x")));

    // Without parameters the series is asked for without a date range.
    m_service.clearRequests();
    service.requestTideService(std::string("USNY0996"), weatherService::kOptionDownload, 4, nullptr);
    ASSERT_EQ(m_service.requestCount(), 1u);
    // The "&" before the empty date range stays at the end of the target.
    EXPECT_EQ(m_service.requests()[0].target, "/tide/tideservices.aspx?mode=gas&loc=USNY0996&");
}

TEST_F(WeatherServiceLayersTest, MalformedDownloadAnswersNoneAndLeavesTheCachedCopy)
{
    zx::ScopedManualClock clock(kStart);
    auto params = tideDays(0);
    ASSERT_TRUE(m_layers.requestTideService(std::string("USNY0996"), 3, 4, &params));
    // This service's tide copy is kept under the name with "-map". Bytes and index are read now to
    // compare them after the failed download.
    auto data = zx::FileUtil::readFile(cacheFile("USNY0996-map"));
    auto index = zx::FileUtil::readFile(cacheFile("USNY0996-map.idx"));
    ASSERT_TRUE(data);
    ASSERT_TRUE(index);

    clock.advance(60);
    // Only the first domain is malformed. The others would answer, so the count below shows that
    // they were not asked.
    m_service.fail("tide.svc1.localhost", zx::SampleFailure::Malformed);
    EXPECT_FALSE(m_layers.requestTideService(std::string("USNY0996"), weatherService::kOptionDownload, 4, &params));
    EXPECT_EQ(m_service.requestCount(), 2u) << "the malformed answer was an answer: no other domain is tried";
    EXPECT_EQ(zx::FileUtil::readFile(cacheFile("USNY0996-map")), data);
    EXPECT_EQ(zx::FileUtil::readFile(cacheFile("USNY0996-map.idx")), index);

    // The cached copy is still there for the next request.
    auto cached = m_layers.requestTideService(std::string("USNY0996"), weatherService::kOptionStored, 4, &params);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->getFeedTime()->timeIntervalSince1970(), kStart);
}

TEST_F(WeatherServiceLayersTest, WidgetBuildsHaveNoTideRequests)
{
    // The widget type is a static setting that outlives this test, so it is put back before the
    // end. The check in between is an EXPECT, because a failing ASSERT would return before that
    // line.
    cfgService::setWidgetType(ewtClockWidget);
    auto params = tideDays(0);
    weatherService service;
    EXPECT_FALSE(service.requestTideService(std::string("USNY0996"), weatherService::kOptionDownload, 4, &params));
    cfgService::setWidgetType(ewtApplication);
    // The widget type is checked before anything else, so not even kOptionDownload reaches the
    // service.
    EXPECT_EQ(m_service.requestCount(), 0u);
}

} // namespace
