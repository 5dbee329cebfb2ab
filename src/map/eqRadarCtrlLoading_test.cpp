// The page's reload against the sample service: which layer jobs ask for
// what, stored copies and forced reloads.

#include "map/MapPageTestSupport.h"

#include "map/layers/cRidge.h"

#include "feeds/PageReloaderTestSupport.h"
#include "feeds/weatherService.h"

#include "platform/base/Format.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/map/MapView.h"
#include "sample-service/SampleService.h"

#include <algorithm>
#include <cstdlib>
#include <map>

using maptest::StatusRecorder;

namespace {

// Runs a real page against a sample service on this machine. Tests start a reload, wait with
// settle, then check the requests the service received and the statuses the page recorded.
class MapPageLoadingTest : public maptest::MapPageTest {
protected:
    void SetUp() override
    {
        MapPageTest::SetUp();
        // The service has to be running before its port can be published, and the port has to be
        // in the environment before a test makes its first request.
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        // Removes the copies stored by earlier tests, which would otherwise count as fresh and
        // keep a job from asking the service. The clock's preferences file is spared.
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
        weatherService::resetCountersForTesting();
    }

    void TearDown() override
    {
        // The order matters: the page goes first, then tile downloads are cancelled and the main
        // loop is drained, then running reloads are awaited. Only after that does the service
        // stop, so no job loses it halfway.
        MapPageTest::TearDown();
        cRidge::cancelDownloadsExceptZoom(-1);
        zx::RunLoop::main().runUntilIdle();
        cRidge::createAnnotations(nullptr, nullptr);
        waitForPageReloads();
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
    }

    std::shared_ptr<eqRadarCtrl> newYorkPage()
    {
        auto location = addLocation("10001", "New York");
        auto page = makePage(location->m_pGUID());
        // The map already shows the location, so no first zoom moves it.
        page->setFirstStartZoom(false);
        page->m_mapView()->setRegion({ { 40.7, -74.0 }, { 8, 8 } });
        // The requested region is read back from the view and the zoom level worked out from it,
        // so the view's region has to be set first.
        page->setM_regionRequest(page->m_mapView()->region());
        page->setM_zoomLevelRequest(page->Mapzoomlevel());
        page->setStatusDelegate(&m_status);
        return page;
    }

    // The layer requests the service received, by layer.
    std::map<std::string, int> layerRequests() const
    {
        std::map<std::string, int> counts;
        for (const auto& request : m_service.requests()) {
            if (request.path.find(".png") != std::string::npos)
                continue; // a picture of a frame, not a layer's feed
            // Only the first label of the host counts, so radar.svc1.localhost and
            // radar.svc4.localhost both add to "radar", and a layer that tries several domains is
            // counted once for each.
            std::string host = request.host.substr(0, request.host.find('.'));
            if (host == "radar" || host == "sat" || host == "sst" || host == "tide" || host == "alert")
                ++counts[host];
            else if (request.target.find("aqi=2") != std::string::npos)
                ++counts["air"];
            else if (request.target.find("regionfind") != std::string::npos)
                ++counts["wxmap"];
            else if (request.path.find("wsiservices.aspx") != std::string::npos)
                ++counts["forecast"];
        }
        // A layer that was never asked for has no key at all. Tests therefore use count to check
        // for silence and compare whole maps to rule out unexpected requests.
        return counts;
    }

    zx::SampleService m_service;
    StatusRecorder m_status;
};

} // namespace

// With all bits off the eight layer jobs end at once. The status map stays empty because the
// location job reports without a layer bit.
TEST_F(MapPageLoadingTest, WithNoLayersOnlyTheLocationIsAskedFor)
{
    cfg->setAlertAppFeatures(0);
    auto page = newYorkPage();
    page->reloadDataBack();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(layerRequests(), (std::map<std::string, int> { { "forecast", 1 } }));
    EXPECT_TRUE(page->m_pmapStatus().empty());
}

TEST_F(MapPageLoadingTest, WithEveryLayerAllNineJobsAskAndEachLayerCompletes)
{
    cfg->setAlertAppFeatures(kAllMapLayerBits);
    auto page = newYorkPage();
    page->reloadDataBack();
    ASSERT_TRUE(settle(page));
    // Quakes have no key of their own: their job uses requestService as the location job does, so
    // the two add up to 2 under "forecast". The other seven layers count 1 each, which makes nine
    // requests.
    std::map<std::string, int> expected { { "radar", 1 }, { "sat", 1 }, { "sst", 1 }, { "tide", 1 }, { "alert", 1 },
        { "air", 1 }, { "wxmap", 1 }, { "forecast", 2 } };
    EXPECT_EQ(layerRequests(), expected);
    // Eight entries for nine jobs, as only the layers report under a bit.
    ASSERT_EQ(page->m_pmapStatus().size(), 8u);
    for (const auto& [layer, status] : page->m_pmapStatus())
        EXPECT_EQ(status, eqRadarCtrl::kStatusCompleted) << layer;
    EXPECT_TRUE(page->m_pmapStatusErrors().empty());
    // The status line counts the frame tiles down and tells the frame's time
    // once the first frame shows, which may come a moment after the last tile.
    zx::RunLoop::main().runUntil([&] { return m_status.lastText() == "Now"; }, 30);
    EXPECT_EQ(m_status.lastStatus(), eqRadarCtrl::kStatusCompleted);
    EXPECT_EQ(m_status.lastText(), "Now");
    EXPECT_GT(page->m_dFeedTime(), 0);
    // The results reached the map: radar and satellite pictures, points.
    EXPECT_FALSE(page->m_mapView()->overlays().empty());
    EXPECT_FALSE(page->goesClasses().empty());
}

// The first reload fills the store, the second must be content with it, and the forced one must
// ignore it although it is still fresh.
TEST_F(MapPageLoadingTest, AFreshStoredCopyIsShownAndAForcedReloadDownloadsEveryLayerAgain)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar) | mapLayerBit(MapLayer::kAlerts));
    auto page = newYorkPage();
    page->setExpiredTime(4); // an hour
    page->reloadDataBack();
    ASSERT_TRUE(settle(page));
    // Cleared between reloads, so that the counts below belong to the next reload alone.
    m_service.clearRequests();

    page->reloadDataBack();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(layerRequests().count("radar"), 0u) << "the stored radar copy is fresh";
    EXPECT_EQ(layerRequests().count("alert"), 0u);

    m_service.clearRequests();
    page->reloadDataBackForced();
    ASSERT_TRUE(settle(page));
    auto counts = layerRequests();
    EXPECT_EQ(counts["radar"], 1);
    EXPECT_EQ(counts["alert"], 1);
    // The location job skips its stored copy in a forced reload too, so the forecast is asked for
    // again.
    EXPECT_EQ(counts["forecast"], 1);
}

TEST_F(MapPageLoadingTest, ARegionReloadAsksOnlyForTheRegionLayers)
{
    cfg->setAlertAppFeatures(kAllMapLayerBits);
    auto page = newYorkPage();
    page->reloadDataBackForcedMapOnly();
    ASSERT_TRUE(settle(page));
    auto counts = layerRequests();
    EXPECT_EQ(counts.count("radar"), 0u);
    EXPECT_EQ(counts.count("sat"), 0u);
    EXPECT_EQ(counts.count("alert"), 0u);
    // A quakes request would raise this to 2, so the 1 also shows that the quakes job stayed
    // silent.
    EXPECT_EQ(counts["forecast"], 1) << "the location only";
    EXPECT_EQ(counts["wxmap"], 1);
    EXPECT_EQ(counts["sst"], 1);
    EXPECT_EQ(counts["tide"], 1);
    EXPECT_EQ(counts["air"], 1);
}

TEST_F(MapPageLoadingTest, EachLayerReportsTheErrorOfItsOwnRequest)
{
    cfg->setAlertAppFeatures(
        mapLayerBit(MapLayer::kRadar) | mapLayerBit(MapLayer::kAlerts) | mapLayerBit(MapLayer::kSatellite));
    // All four domains have to fail, since an answer from any one of them would give the layer its
    // feed and no error.
    for (int domain = 1; domain <= 4; ++domain)
        m_service.fail(zx::format("alert.svc%d.localhost", domain), zx::SampleFailure::Status, 503);
    auto page = newYorkPage();
    page->reloadDataBack();
    ASSERT_TRUE(settle(page));
    const auto& errors = page->m_pmapStatusErrors();
    EXPECT_EQ(errors.count(mapLayerBit(MapLayer::kAlerts)), 1u);
    EXPECT_EQ(errors.count(mapLayerBit(MapLayer::kRadar)), 0u);
    EXPECT_EQ(errors.count(mapLayerBit(MapLayer::kSatellite)), 0u);
    EXPECT_EQ(m_status.lastStatus(), eqRadarCtrl::kStatusCompleted);
    // The expectations above don't stop the test when they fail, and at() throws on a missing key,
    // so the text is compared only if the error is there.
    if (errors.count(mapLayerBit(MapLayer::kAlerts))) {
        EXPECT_EQ(m_status.lastText(), errors.at(mapLayerBit(MapLayer::kAlerts)));
    }

    // With the service answering again, a successful reload has to take away the error the last
    // one left behind.
    m_service.clearBehaviours();
    page->reloadDataBackForced();
    ASSERT_TRUE(settle(page));
    EXPECT_TRUE(page->m_pmapStatusErrors().empty());
}

// The page is made without newYorkPage, which would place the map itself and hide whether the
// station's coordinates moved it. The location job ends at once for a station, hence no forecast
// request.
TEST_F(MapPageLoadingTest, AWaterStationGetsItsPointFromItsOwnCoordinatesBeforeAnyJob)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kWater));
    auto buoy = addLocation("46026", "San Francisco Buoy", 1, 37.75, -122.84);
    auto page = makePage(buoy->m_pGUID());
    page->reloadDataBack();
    ASSERT_TRUE(settle(page));
    zx::LocationCoordinate2D centre = page->m_mapView()->centerCoordinate();
    EXPECT_NEAR(centre.latitude, 37.75, 0.01);
    EXPECT_NEAR(centre.longitude, -122.84, 0.01);
    EXPECT_EQ(layerRequests().count("forecast"), 0u) << "a station has no forecast of its own";
}

// The store is empty and every radar domain refuses, so the job ends with no feed. The layer must
// still reach Completed, with its error kept and nothing drawn.
TEST_F(MapPageLoadingTest, ARadarDownloadThatBringsNothingStillCompletesTheLayer)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    for (int domain = 1; domain <= 4; ++domain)
        m_service.fail(zx::format("radar.svc%d.localhost", domain), zx::SampleFailure::Refuse);
    auto page = newYorkPage();
    page->reloadDataBack();
    ASSERT_TRUE(settle(page));
    ASSERT_EQ(page->m_pmapStatus().count(mapLayerBit(MapLayer::kRadar)), 1u);
    EXPECT_EQ(page->m_pmapStatus().at(mapLayerBit(MapLayer::kRadar)), eqRadarCtrl::kStatusCompleted);
    EXPECT_EQ(page->m_pmapStatusErrors().count(mapLayerBit(MapLayer::kRadar)), 1u);
    EXPECT_EQ(m_status.lastStatus(), eqRadarCtrl::kStatusCompleted);
    EXPECT_TRUE(page->goesClasses().empty()) << "nothing was shown";
}

TEST_F(MapPageLoadingTest, AnExpiredStoredRadarCopyIsShownAtOnceAndReplacedByTheDownload)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    auto page = newYorkPage();
    page->setExpiredTime(4);
    page->reloadDataBack();
    ASSERT_TRUE(settle(page));
    m_service.clearRequests();
    // An update interval of "always" makes the stored copy stale.
    page->setExpiredTime(0);
    // Drops the statuses of the first reload, so that the search below sees only those of the
    // second.
    m_status.statuses.clear();
    page->reloadDataBack();
    ASSERT_TRUE(settle(page));
    auto counts = layerRequests();
    EXPECT_EQ(counts["radar"], 1) << "the stale copy is downloaded again";
    // The layer went through loading its stored copy (2) before the download (1).
    auto loading = std::find(m_status.statuses.begin(), m_status.statuses.end(), eqRadarCtrl::kStatusLoading);
    // The search starts where Loading was found, so it proves the order as well as the presence.
    // If Loading is missing, the range is empty and both checks fail.
    auto downloading = std::find(loading, m_status.statuses.end(), eqRadarCtrl::kStatusDownloading);
    EXPECT_NE(loading, m_status.statuses.end());
    EXPECT_NE(downloading, m_status.statuses.end());
    EXPECT_FALSE(page->goesClasses().empty());
}

TEST_F(MapPageLoadingTest, ARadarAnswerWithoutFramesShowsTheStoredFramesAndNamesTheError)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    // This page's reload stores the good frames on which the loop below relies.
    auto first = newYorkPage();
    first->reloadDataBack();
    ASSERT_TRUE(settle(first));
    ASSERT_FALSE(first->goesClasses().empty());
    for (auto failure : { zx::SampleFailure::Malformed, zx::SampleFailure::Portal, zx::SampleFailure::EmptyDocument }) {
        SCOPED_TRACE(static_cast<int>(failure));
        for (int domain = 1; domain <= 4; ++domain)
            m_service.fail(zx::format("radar.svc%d.localhost", domain), failure);
        m_service.clearRequests();
        // A page of its own shows only what this reload gave it.
        auto page = newYorkPage();
        // A forced reload skips the job's own stored step, so the frames seen here can only come
        // from the download request, which falls back on the stored ones.
        page->reloadDataBackForced();
        ASSERT_TRUE(settle(page));
        EXPECT_EQ(layerRequests()["radar"], 4) << "every domain was asked";
        EXPECT_FALSE(page->goesClasses().empty()) << "the stored frames are shown";
        ASSERT_EQ(page->m_pmapStatusErrors().count(mapLayerBit(MapLayer::kRadar)), 1u);
        EXPECT_EQ(m_status.lastStatus(), eqRadarCtrl::kStatusCompleted);
        EXPECT_EQ(m_status.lastText(), page->m_pmapStatusErrors().at(mapLayerBit(MapLayer::kRadar)));
        // rfind with position 0 looks only at the start of the text, so this checks the prefix and
        // leaves the rest of the message open.
        EXPECT_EQ(m_status.lastText().rfind("The service sent ", 0), 0u) << m_status.lastText();
    }
}

// The page is unloaded right after its reload was submitted, so jobs may still be waiting or
// running when the last reference in the test goes at the end of the block.
TEST_F(MapPageLoadingTest, APageUnloadedWhileItsJobsRunLetsThemEndQuietly)
{
    cfg->setAlertAppFeatures(kAllMapLayerBits);
    std::weak_ptr<eqRadarCtrl> weak;
    {
        auto location = addLocation("10001", "New York");
        auto page = eqRadarCtrl::create({ 0, 0, 375, 667 }, location->m_pGUID(), std::nullopt, cfg);
        page->setStatusDelegate(&m_status);
        page->reloadDataBack();
        page->prepareForUnload();
        page->setStatusDelegate(nullptr);
        weak = page;
    }
    // The weak pointer expires only when no job holds the page any more. A job that kept a strong
    // reference for good would run into the 60 second limit.
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return weak.expired(); }, 60)) << "the jobs let the page go";
    // Runs whatever the jobs still posted to the main thread, which must do no harm now that the
    // page is gone.
    zx::RunLoop::main().runUntilIdle();
}
