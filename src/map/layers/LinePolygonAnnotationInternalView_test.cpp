/*
 * Runs a one-tile radar overlay against a local sample web service and checks the load states, the
 * cached files and the order of status events. The fixture feeds a three-frame item into the
 * registry, installs a shared cache and puts the tile in the view's 1 x 1 grid, because answers
 * travel from the request through the view to the tile. Registry and shared cache outlive a test,
 * so the teardown empties both. The tests at the end use a cache of their own without the fixture.
 */
#include "map/layers/LayerStatusRecorder.h"
#include "map/layers/LayersTestHome.h"
#include "map/layers/LayersTestSupport.h"
#include "map/layers/LinePolygonAnnotationInternalView.h"
#include "map/layers/LinePolygonAnnotationView.h"
#include "map/layers/cRidge.h"
#include "map/layers/frameCookie.h"
#include "map/layers/myImage.h"

#include "platform/base/Clock.h"
#include "platform/net/DownloadCache.h"
#include "platform/runtime/RunLoop.h"
#include "sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <filesystem>

using layerstest::kHome;
using layerstest::LayerStatusRecorder;
using layerstest::radarFeed;
using State = LinePolygonAnnotationInternalView;

namespace {

const char* kHost = "radar.svc1.localhost";

class TileLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        // 100 and 99 bytes lie on the two sides of kMinimumPictureBytes: the first frame is a
        // picture, the second is not.
        service.serveText("/img/t1_2014-05-01T10-00-00.png", std::string(100, 'P'), "", 200, "image/png");
        service.serveText("/img/t1_2014-05-01T10-05-00.png", std::string(99, 'P'), "", 200, "image/png");
        // The third frame is not served: the service answers 404.
        std::string body = "<ridge n=\"t1\" ullt=\"30\" ulln=\"-100\" rblt=\"40\" rbln=\"-90\" zoom=\"400\"/>";
        for (const char* stamp : { "2014-05-01T10-00-00", "2014-05-01T10-05-00", "2014-05-01T10-10-00" })
            body += "<f>" + service.url(kHost, std::string("/img/t1_") + stamp + ".png") + "</f>";
        feed = radarFeed(body);
        cRidge::createAnnotations(nullptr, feed.get());

        // A folder per test, so that a picture cached by one test cannot spare another its
        // download.
        cache = std::make_shared<zx::DownloadCache>(kHome + "/tiles-" + testName());
        cache->setInvalidationAge(cRidge::kCacheAge);
        zx::DownloadCache::setSharedCache(cache);

        overlay = std::make_shared<GeometryAnnotation>(
            std::vector<zx::LocationCoordinate2D> { { 30, -100 }, { 30, -90 }, { 40, -90 }, { 40, -100 } }, "t1",
            std::string("ridge"), GeometryAnnotation::kRadar);
        auto cfg = cfgService::sharedCfgService();
        view = std::make_shared<LinePolygonAnnotationView>(overlay, cfg.get());
        // loadOverlay does nothing without a status receiver, so the recorder has to be handed
        // over here before the view can report or find its item.
        view->loadOverlay(overlay, &status, cfg.get());
        tile = std::make_shared<LinePolygonAnnotationInternalView>(view.get());
        tile->setM_iDimension(1);
        tile->setM_iPositionX(0);
        tile->setM_iPositionY(0);
        tile->setM_pstrURL(std::string("t1"));
        tile->setM_sClass(std::string("ridge"));
        tile->setM_itemType(1);
        // The view finds the tile of an answer by the dimension, x and y in the cookie, so the
        // slot must agree with the values set above.
        view->mapTiles().getTilesFor(1)->setObjectAtX(0, 0, tile);
    }

    void TearDown() override
    {
        // Downloads are cancelled and the loop is drained first, while the tile, view and recorder
        // still exist to take the answers. Only then do the registry and the shared cache go.
        cRidge::cancelDownloadsExceptZoom(-1);
        cRidge::cancelAllPreLoadDownloadsExceptZoom(-1);
        zx::RunLoop::main().runUntilIdle();
        cRidge::createAnnotations(nullptr, nullptr);
        zx::DownloadCache::setSharedCache(nullptr);
        cache->clear();
    }

    static std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    // Shows a frame and waits until its download (if any) has been answered.
    void show(int frame)
    {
        // Counted before the load, so that only an answer arriving after it ends the wait.
        // Finished, failed and cancelled all count as answers.
        std::size_t ends = status.count("finished") + status.count("failed") + status.count("cancelled");
        std::size_t starts = status.count("started");
        tile->setFrame(frame);
        tile->load(100);
        // Nothing was started: the frame came from the cache or was not asked for, and waiting
        // would only run into the time limit.
        if (status.count("started") == starts)
            return;
        ASSERT_TRUE(zx::RunLoop::main().runUntil(
            [&] { return status.count("finished") + status.count("failed") + status.count("cancelled") > ends; }, 10));
    }

    // Agrees with what show() loads: dimension 1, tile (0, 0), size 100. Any other value would
    // name a different download.
    std::int64_t cookie(int frame) const { return frameCookie::makeCookie(frame, 1, 0, 0, 100, false); }
    std::string address(const char* stamp) const
    {
        return service.url(kHost, std::string("/img/t1_") + stamp + ".png");
    }

    // Members are destroyed in reverse order, so the tile and the view go before the recorder they
    // reach by a plain pointer and before the service.
    zx::SampleService service;
    std::shared_ptr<weatherRadarItems> feed;
    std::shared_ptr<zx::DownloadCache> cache;
    LayerStatusRecorder status;
    std::shared_ptr<GeometryAnnotation> overlay;
    std::shared_ptr<LinePolygonAnnotationView> view;
    std::shared_ptr<LinePolygonAnnotationInternalView> tile;
};

} // namespace

TEST(TileLoadingRules, PicturesOfFewerThan100BytesAreNoPictures)
{
    EXPECT_FALSE(State::checkImageData(std::string(99, 'x'), std::nullopt));
    EXPECT_TRUE(State::checkImageData(std::string(100, 'x'), std::nullopt));
    EXPECT_FALSE(State::checkImageData(std::nullopt, std::nullopt));
}

TEST_F(TileLoading, DownloadsCachesAndShowsAFrameOnce)
{
    show(0);
    EXPECT_EQ(tile->getLoadState(cookie(0)), State::kStateDone);
    EXPECT_EQ(status.events, (std::vector<std::string> { "started 100", "finished 100", "displaying 0 of 3" }));
    // The stamp in the first file name read as UTC: 16191 days x 86400 + 36000 seconds for ten
    // o'clock = 1398938400.
    EXPECT_EQ(status.frameTimes.back(), 1398938400.0);
    EXPECT_EQ(tile->m_pImageView()->m_pstrImagePath(), cache->pathToCachedDataForURL(address("2014-05-01T10-00-00")));

    // Cached, done and unchanged: nothing is sent or requested.
    status.events.clear();
    show(0);
    EXPECT_TRUE(status.events.empty());

    // Shown again after the overlay is made active.
    tile->setActive(true);
    show(0);
    EXPECT_EQ(status.events, (std::vector<std::string> { "displaying 0 of 3" }));
}

TEST_F(TileLoading, A99BytePictureShowsNothingAndA404IsRememberedEmpty)
{
    show(1);
    // The download itself succeeded, so the state is done; the 99 bytes are turned down only as a
    // picture, which leaves the image path unset.
    EXPECT_EQ(tile->getLoadState(cookie(1)), State::kStateDone);
    EXPECT_EQ(tile->m_pImageView()->m_pstrImagePath(), std::nullopt);

    show(2);
    EXPECT_EQ(tile->getLoadState(cookie(2)), State::kStateMissing);
    // One for the short picture and one for the 404, which ends as finished and not as failed.
    EXPECT_EQ(status.count("finished 100"), 2u);
    auto remembered = cache->cachedDataForURL(address("2014-05-01T10-10-00"));
    // An entry that exists but is empty means a known absence; no entry at all would mean the
    // address was never answered.
    ASSERT_TRUE(remembered);
    EXPECT_TRUE(remembered->empty());

    // The next load of that frame sends nothing.
    status.events.clear();
    // Marks the frame as changed, so the silence below comes from the missing state and not from
    // the frame being the same.
    tile->setActive(true);
    show(2);
    EXPECT_TRUE(status.events.empty());
}

TEST_F(TileLoading, AFailedDownloadIsTriedAgainAtTheNextLoad)
{
    service.fail(kHost, zx::SampleFailure::Refuse);
    show(0);
    EXPECT_EQ(status.count("failed 100"), 1u);
    // Back to none rather than missing, which is what lets the next load ask again.
    EXPECT_EQ(tile->getLoadState(cookie(0)), State::kStateNone);

    service.clearBehaviours();
    show(0);
    EXPECT_EQ(tile->getLoadState(cookie(0)), State::kStateDone);
    EXPECT_EQ(status.count("started 100"), 2u);
}

TEST_F(TileLoading, AFinishedDownloadForAnotherFrameKeepsThePicture)
{
    show(0);
    auto shown = tile->m_pImageView()->m_pstrImagePath();
    tile->load(100, 1); // a preload of frame 1
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return status.count("preload finished") == 1; }, 10));
    EXPECT_EQ(tile->m_pImageView()->m_pstrImagePath(), shown);
    EXPECT_EQ(status.events.back(), "preload displaying 0 of 3");
}

TEST_F(TileLoading, ADroppedTileCancelsItsDownloadsInFlight)
{
    // The states are set by hand, with no request behind them. Two are loading and one is done, so
    // unloading must report exactly two cancellations.
    tile->setLoadState(State::kStateLoading, frameCookie::makeCookie(0, 1, 0, 0, 400, false));
    tile->setLoadState(State::kStateLoading, frameCookie::makeCookie(1, 1, 0, 0, 400, false));
    tile->setLoadState(State::kStateDone, frameCookie::makeCookie(2, 1, 0, 0, 400, false));
    view->mapTiles().getTilesFor(1)->unloadTile(tile.get());
    EXPECT_EQ(status.count("cancelled 400"), 2u);
    EXPECT_EQ(view->mapTiles().getTilesFor(1)->getObjectAtX(0, 0), nullptr);
}

TEST_F(TileLoading, OnlyWebAddressesAreFetched)
{
    // A feed frame naming a local file keeps no address at all.
    auto local = radarFeed("<ridge n=\"t1\" zoom=\"400\"/><f>file:///etc/t1_2014-05-01T10-00-00.png</f>");
    cRidge::createAnnotations(nullptr, local.get());
    EXPECT_EQ(cRidge::items()[0]->getFrameCount(), 0);
    show(0);
    EXPECT_TRUE(status.events.empty());

    // Nor is one fetched when it reaches the registry some other way.
    cRidge::items()[0]->m_pFrames().emplace_back("file:///etc/t1_2014-05-01T10-00-00.png", false);
    show(0);
    EXPECT_TRUE(status.events.empty());
    // The load gives up before any state is set, so the frame is neither loading nor marked as
    // missing.
    EXPECT_EQ(tile->getLoadState(cookie(0)), State::kStateNone);
}

TEST(TileCache, RemovesExpiredEntriesInBatches)
{
    zx::ScopedManualClock clock;
    auto cache = std::make_shared<zx::DownloadCache>(kHome + "/expiry");
    cache->setInvalidationAge(cRidge::kCacheAge);
    for (int k = 0; k < 300; ++k)
        cache->storeData("http://radar.example/" + std::to_string(k) + ".png", "x");
    // One second past the age expires all 300 entries at once without waiting.
    clock.advance(cRidge::kCacheAge + 1);
    // A limit of 200 takes away 201 entries here, which leaves 300 - 201 = 99 files for the count
    // below.
    EXPECT_EQ(cache->removeAllExpired(200), 201);
    std::size_t left = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(cache->folder()))
        ++left;
    EXPECT_EQ(left, 99u);
    cache->clear();
}

TEST(TileCache, OneNamedCacheKeepsEntriesSixHours)
{
    cRidge::initCache();
    auto cache = zx::DownloadCache::sharedCache();
    ASSERT_TRUE(cache);
    // 6 hours x 3600 seconds.
    EXPECT_EQ(cache->invalidationAge(), 21600);
    EXPECT_NE(cache->folder().find("VuvozEruzo"), std::string::npos);
    // Files are named by digest, never by the address.
    std::string path = cache->pathForURL("http://radar.example/../../x.png");
    EXPECT_EQ(std::filesystem::path(path).filename().string().size(), 32u);
    // initCache installed a cache for the whole process; later tests must not inherit it.
    zx::DownloadCache::setSharedCache(nullptr);
}
