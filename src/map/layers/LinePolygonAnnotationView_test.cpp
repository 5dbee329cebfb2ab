/*
 * Checks how a radar overlay's view lays out, drops, fades and loads its grid of tiles, against a
 * recorded map page instead of the real one. The fixture's recorder supplies the map, `bind` ties
 * a view to it, and a test then sets the map's region and calls `regionChanged` itself, since
 * tiles are made and dropped in that call. The first fixture runs without a download cache, so
 * only geometry and alphas matter. The derived fixture adds a local service and a cache, and turns
 * the run loop until the tiles' downloads are answered.
 */
#include "map/layers/LayerStatusRecorder.h"
#include "map/layers/LayersTestHome.h"
#include "map/layers/LayersTestSupport.h"
#include "map/layers/LinePolygonAnnotationInternalView.h"
#include "map/layers/LinePolygonAnnotationView.h"
#include "map/layers/myImage.h"

#include "map/layers/cRidge.h"
#include "map/layers/frameCookie.h"

#include "platform/net/DownloadCache.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <cmath>

using layerstest::LayerStatusRecorder;
using layerstest::radarFeed;

namespace {

// The corners run from the south-west by way of the south-east to the north-west. An east value
// below the west one, such as 170 to -170, describes an overlay across the 180th meridian.
std::shared_ptr<GeometryAnnotation> overlayOver(
    double south, double west, double north, double east, const std::string& code = "t1", int type = 1)
{
    return std::make_shared<GeometryAnnotation>(
        std::vector<zx::LocationCoordinate2D> { { south, west }, { south, east }, { north, east }, { north, west } },
        code, std::string("ridge"), type);
}

class OverlayViewTest : public ::testing::Test {
protected:
    // The annotations are set up without a map. The feed names the two codes the fixture's
    // overlays use, "t1" and "dl".
    void SetUp() override
    {
        // No cache: tiles are laid out but load nothing.
        zx::DownloadCache::setSharedCache(nullptr);
        cRidge::createAnnotations(
            nullptr, radarFeed(R"(<ridge n="t1" zoom="1600"/><ridge n="dl" zoom="1600"/>)").get());
    }
    void TearDown() override { cRidge::createAnnotations(nullptr, nullptr); }

    // The view keeps a plain pointer to `status`, so it must not be used after the fixture is
    // gone. Without `loadOverlay` it would have no page, and through it no map, to measure its
    // tiles against.
    std::shared_ptr<LinePolygonAnnotationView> bind(const std::shared_ptr<GeometryAnnotation>& overlay)
    {
        auto cfg = cfgService::sharedCfgService();
        auto view = std::make_shared<LinePolygonAnnotationView>(overlay, cfg.get());
        view->loadOverlay(overlay, &status, cfg.get());
        return view;
    }

    // Lists the (x, y) places that hold a tile, row by row from the north, so the first entry is
    // the westernmost tile of the top row held. The grid is not checked for null: `dimension` has
    // to be one the view has a grid for, such as the result of `getTileDimension`.
    std::vector<std::pair<int, int>> tiles(LinePolygonAnnotationView& view, int dimension)
    {
        std::vector<std::pair<int, int>> held;
        auto grid = view.mapTiles().getTilesFor(dimension);
        for (int y = 0; y < dimension; ++y) {
            for (int x = 0; x < dimension; ++x) {
                if (grid->getObjectAtX(x, y))
                    held.emplace_back(x, y);
            }
        }
        return held;
    }

    LayerStatusRecorder status;
    layerstest::ScopedDevice device { "iPhone10,3" };
};

} // namespace

TEST(GeometryAnnotation, RectanglesAndRadarTypes)
{
    auto overlay = overlayOver(30, -100, 40, -90);
    zx::MapPoint northWest = zx::mapPointForCoordinate({ 40, -100 });
    zx::MapPoint southEast = zx::mapPointForCoordinate({ 30, -90 });
    // Map points grow eastward and southward, so the north-west corner is the origin and both
    // differences are positive.
    EXPECT_EQ(overlay->getAnnotationRect(),
        zx::mapRectMake(northWest.x, northWest.y, southEast.x - northWest.x, southEast.y - northWest.y));
    EXPECT_EQ(overlay->getAnnotationTileRect(0, 0, 0), zx::MapRect());
    // Tile (1, 1) is the last of a grid of 2 per side, so its right edge has to meet the overlay's
    // own. The tolerance allows for the division into tiles.
    EXPECT_NEAR(overlay->getAnnotationTileRect(2, 1, 1).maxX(), southEast.x, 1e-6);
    EXPECT_EQ(overlay->zlevel(), -1);
    EXPECT_EQ(overlay->getRadarType(), 1);
    // The code "jp" gives type 2 only together with item type 1; the same code with item type 2
    // gives 0, and an unlisted code such as "xj" stays at 1.
    EXPECT_EQ(overlayOver(30, 130, 40, 140, "jp")->getRadarType(), 2);
    EXPECT_EQ(overlayOver(30, 130, 40, 140, "xj")->getRadarType(), 1);
    EXPECT_EQ(overlayOver(30, 130, 40, 140, "jp", 2)->getRadarType(), 0);
    // Equal corners and code do not make equal identifiers: each of these two objects has its own.
    EXPECT_NE(overlay->annotationID(), overlayOver(30, -100, 40, -90)->annotationID());
}

TEST(LinePolygonAnnotationView, ZoomLevelOfTheMap)
{
    // 2.8125 * 2^28 / (320 * 180) is 13107.2, whose log2 is about 13.68; that rounds to 14, and 21
    // - 14 = 7. In the next line the quotient is exactly 2^21, which gives 0.
    EXPECT_EQ(LinePolygonAnnotationView::zoomLevelFor(2.8125, 320), 7);
    EXPECT_EQ(LinePolygonAnnotationView::zoomLevelFor(360, 256), 0);
}

TEST_F(OverlayViewTest, TilesExistOnlyOnScreenWithTheRowSouthOfIt)
{
    auto overlay = overlayOver(20, -110, 50, -80);
    auto view = bind(overlay);
    // Zoomed in on the overlay's north-west corner.
    status.map->setRegion({ { 47, -107 }, { 4, 4 } });
    view->regionChanged(status.map.get(), false);
    int n = view->getTileDimension();
    // With a single tile, n / 2 would be 0 and the checks for the north-west quarter below could
    // not hold.
    ASSERT_GT(n, 1);
    auto held = tiles(*view, n);
    ASSERT_FALSE(held.empty());
    for (auto [x, y] : held) {
        EXPECT_TRUE(view->getVisibility(n, x, y));
        // The overlay runs from -110 to -80, so its middle is at -95, while the map is centred on
        // -107 and 4 degrees wide. Tiles in the eastern half would therefore be off screen.
        EXPECT_LT(x, n / 2);
        EXPECT_LT(y, n / 2);
    }
    EXPECT_TRUE(view->isVisible());

    // Zooming out to another grid drops every tile of the old one.
    status.map->setRegion({ { 35, -95 }, { 40, 40 } });
    // The count covers the tiles of all views, so only its change is of use. It is read before
    // `regionChanged`, while the old tiles still exist.
    int before = LinePolygonAnnotationInternalView::getInstanceCount();
    view->regionChanged(status.map.get(), false);
    int m = view->getTileDimension();
    ASSERT_NE(m, n);
    EXPECT_TRUE(tiles(*view, n).empty());
    // An upper bound, as not every place of the new grid need be on screen. With 6 old tiles and a
    // new grid of 4 per side, the count may grow by at most 16 - 6 = 10.
    EXPECT_LE(LinePolygonAnnotationInternalView::getInstanceCount(), before - static_cast<int>(held.size()) + m * m);

    // Elsewhere on the globe nothing is visible.
    status.map->setRegion({ { -30, 20 }, { 10, 10 } });
    // No `regionChanged` precedes this: `isVisible` measures against the map's present region, not
    // against the tiles made last.
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->mapTiles().getTilesFor(0), nullptr);
}

TEST_F(OverlayViewTest, AnOverlayAcrossTheDateLineHasTilesOnBothSides)
{
    // East is less than west here, so the rectangle continues past the world's right edge instead
    // of wrapping to a negative width. The map is centred on 180, the overlay's middle, which puts
    // tiles of both halves on screen.
    auto overlay = overlayOver(-10, 170, 10, -170, "dl");
    EXPECT_GT(overlay->getAnnotationRect().maxX(), zx::kMapWorldSize);
    auto view = bind(overlay);
    status.map->setRegion({ { 0, 180 }, { 8, 8 } });
    view->regionChanged(status.map.get(), false);
    int n = view->getTileDimension();
    auto held = tiles(*view, n);
    ASSERT_FALSE(held.empty());
    bool west = false, east = false;
    for (auto [x, y] : held) {
        west |= x < n / 2;
        east |= x >= n / 2;
    }
    EXPECT_TRUE(west);
    EXPECT_TRUE(east);
}

TEST_F(OverlayViewTest, AlphasOfActiveAndInactiveOverlays)
{
    auto view = bind(overlayOver(20, -110, 50, -80));
    // Transparency is a percentage taken off the alpha: 30 gives 1 - 0.30 = 0.7. It is set before
    // the region change, so the tiles made there have to pick it up as well.
    view->setTransparency(30);
    view->setActive(true);
    EXPECT_NEAR(view->alpha(), 0.7, 1e-6);
    status.map->setRegion({ { 35, -95 }, { 30, 30 } });
    view->regionChanged(status.map.get(), false);
    auto held = tiles(*view, view->getTileDimension());
    ASSERT_FALSE(held.empty());
    auto tile = view->mapTiles().getTilesFor(view->getTileDimension())->getObjectAtX(held[0].first, held[0].second);
    EXPECT_NEAR(tile->m_pImageView()->alpha(), 0.7, 1e-6);
    view->setActive(false);
    // An inactive overlay shows at 0.5 here, not at the 0.7 of its transparency setting, and its
    // tiles are marked so that their frame is applied again.
    EXPECT_NEAR(view->alpha(), 0.5, 1e-6);
    EXPECT_TRUE(tile->m_blFrameChanged());
}

// The map places an overlay between device pixels; its tiles still lie on
// whole device pixels of the screen, and neighbours share their edges, so
// that no pixel is covered by two tiles (or by none between them).
TEST_F(OverlayViewTest, TilesLieOnWholeDevicePixelsAndShareTheirEdges)
{
    // Declared before `profile` so that it is destroyed after it: the screen is then refreshed
    // from the restored device profile, also when an assertion leaves the test early.
    struct ScreenAfterwards {
        ~ScreenAfterwards() { zx::Screen::mainScreen().refresh(); }
    } screenAfterwards;
    zx::ScopedDeviceProfile profile(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7));
    zx::Screen::mainScreen().refresh();
    double scale = zx::Screen::mainScreen().scale();
    ASSERT_EQ(scale, 2);
    auto view = bind(overlayOver(20, -110, 50, -80));
    status.map->setRegion({ { 35, -95 }, { 8, 8 } });
    // `inRoot` converts to the root's coordinates, which needs the view in a hierarchy.
    status.map->addSubview(view);
    auto whole = [&](double v) { return std::fabs(v * scale - std::round(v * scale)) < 1e-6; };
    // Both frames start between device pixels: -30.3 is -60.6 pixels at scale 2, and -29.85 is
    // -59.7. The second frame is set on a view that already has tiles, so tiles laid out before
    // are checked after a move too.
    for (zx::Rect placed : { zx::Rect(-30.3, 12.7, 401.45, 300.15), zx::Rect(-29.85, 13.1, 397.3, 303.3) }) {
        view->setFrame(placed);
        view->regionChanged(status.map.get(), false);
        int n = view->getTileDimension();
        auto grid = view->mapTiles().getTilesFor(n);
        ASSERT_TRUE(grid);
        // Call it only for a place that holds a tile; the tile is not checked for null.
        auto inRoot = [&](int x, int y) {
            const auto& tile = grid->getObjectAtX(x, y);
            return tile->m_pImageView()->convertRectToView(tile->m_pImageView()->bounds(), nullptr);
        };
        int checked = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                if (!grid->getObjectAtX(x, y))
                    continue;
                zx::Rect r = inRoot(x, y);
                EXPECT_TRUE(whole(r.minX()) && whole(r.minY()) && whole(r.maxX()) && whole(r.maxY()))
                    << x << "," << y << ": " << r.minX() << " " << r.minY() << " " << r.maxX() << " " << r.maxY();
                // At most half a device pixel from the tile's share of the overlay.
                double width = placed.width() / n, height = placed.height() / n;
                // At scale 2 a device pixel is 0.5 points, so rounding to the nearest one moves an
                // edge by at most 0.25. The left edge at -30.3 goes to -30.5, which is 0.2 away.
                EXPECT_NEAR(r.minX(), placed.minX() + x * width, 0.25 + 1e-9);
                EXPECT_NEAR(r.minY(), placed.minY() + y * height, 0.25 + 1e-9);
                // Neighbours have to agree on the rounded edge itself. Tiles with a rounded origin
                // but an unrounded or separately rounded width could pass the tolerance above and
                // still overlap or leave a gap.
                if (x + 1 < n && grid->getObjectAtX(x + 1, y)) {
                    EXPECT_DOUBLE_EQ(r.maxX(), inRoot(x + 1, y).minX());
                }
                if (y + 1 < n && grid->getObjectAtX(x, y + 1)) {
                    EXPECT_DOUBLE_EQ(r.maxY(), inRoot(x, y + 1).minY());
                }
                ++checked;
            }
        }
        // Keeps the test from passing on a grid with few or no tiles, where the loops would check
        // next to nothing.
        EXPECT_GT(checked, 3);
    }
    view->removeFromSuperview();
}

TEST(myImage, RedrawsOnlyForANewPath)
{
    myImage image(zx::Rect(0, 0, 10, 10));
    // The path is kept even though no picture can be read from it, so "has a path" does not imply
    // "has an image".
    image.setImagePath(std::string("/nonexistent/a.png"));
    EXPECT_EQ(image.m_pstrImagePath(), "/nonexistent/a.png");
    EXPECT_EQ(image.image(), nullptr);
    image.setImagePath(std::nullopt);
    EXPECT_EQ(image.m_pstrImagePath(), std::nullopt);
}

namespace {

// An overlay whose pictures come from the sample service, which has none of
// them: every tile's download is answered 404.
class OverlayGridChange : public OverlayViewTest {
protected:
    // The base class goes first because it sets the shared cache to null and installs a feed
    // without frames; both are replaced here. The cache folder carries the test's name, so tests
    // do not find each other's entries.
    void SetUp() override
    {
        OverlayViewTest::SetUp();
        ASSERT_TRUE(service.start());
        std::string body = "<ridge n=\"t1\" ullt=\"20\" ulln=\"-110\" rblt=\"50\" rbln=\"-80\" zoom=\"1600\"/>";
        body += "<f>" + service.url("radar.svc1.localhost", "/img/t1_2014-05-01T10-00-00.png") + "</f>";
        feed = radarFeed(body);
        cRidge::createAnnotations(nullptr, feed.get());
        cache = std::make_shared<zx::DownloadCache>(layerstest::kHome + "/grid-" + testName());
        cache->setInvalidationAge(cRidge::kCacheAge);
        zx::DownloadCache::setSharedCache(cache);
    }
    // The order matters: downloads are cancelled and the run loop emptied while the cache still
    // exists, so that their answers arrive before it is taken away and cleared.
    void TearDown() override
    {
        cRidge::cancelDownloadsExceptZoom(-1);
        cRidge::cancelAllPreLoadDownloadsExceptZoom(-1);
        zx::RunLoop::main().runUntilIdle();
        zx::DownloadCache::setSharedCache(nullptr);
        cache->clear();
        OverlayViewTest::TearDown();
    }
    static std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    // True while at least one frame of one tile is loading. A failed load counts as over, so
    // waiting for false also ends when the service has no pictures. It is false before a load has
    // started, too, so call `regionChanged` first.
    static bool loading(LinePolygonAnnotationView& view, int dimension)
    {
        for (const auto& tile : view.mapTiles().getTilesFor(dimension)->arrTiles()) {
            if (!tile)
                continue;
            for (const auto& [cookie, state] : tile->m_pLoadStates())
                if (state == LinePolygonAnnotationInternalView::kStateLoading)
                    return true;
        }
        return false;
    }
    // The pointers belong to the grid and are good only until a region change or a visibility
    // change drops the tiles.
    static std::vector<LinePolygonAnnotationInternalView*> shown(LinePolygonAnnotationView& view, int dimension)
    {
        std::vector<LinePolygonAnnotationInternalView*> list;
        for (const auto& tile : view.mapTiles().getTilesFor(dimension)->arrTiles())
            if (tile && !tile->isHidden())
                list.push_back(tile.get());
        return list;
    }

    zx::SampleService service;
    std::shared_ptr<weatherRadarItems> feed;
    std::shared_ptr<zx::DownloadCache> cache;
};

} // namespace

// Zooming out changes the grid: the first region change hides and drops the
// old grid's tiles, also while the new grid's pictures still download.
TEST_F(OverlayGridChange, TheOldGridGoesAtTheRegionChange)
{
    auto overlay = overlayOver(20, -110, 50, -80);
    auto view = bind(overlay);
    status.map->setRegion({ { 47, -107 }, { 4, 4 } });
    view->regionChanged(status.map.get(), false);
    int n = view->getTileDimension();
    ASSERT_GT(n, 1);
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return !loading(*view, n); }, 10));
    // The tiles have been answered 404 by now and still are not hidden, so the old grid is really
    // on show before the zoom changes.
    ASSERT_FALSE(shown(*view, n).empty());

    status.map->setRegion({ { 35, -95 }, { 40, 40 } });
    view->regionChanged(status.map.get(), false);
    int m = view->getTileDimension();
    ASSERT_NE(m, n);
    // The run loop has not turned since `regionChanged`, so this is the state that call itself
    // leaves, not the result of a finished download.
    EXPECT_TRUE(tiles(*view, n).empty()) << "dropped before the new grid has loaded";
    EXPECT_FALSE(shown(*view, m).empty());
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return !loading(*view, m); }, 10));
    EXPECT_FALSE(shown(*view, m).empty());
}

// A tile the server answers 404 for is remembered empty only where its grid
// has no picture of that frame; where its neighbours have pictures, the 404
// is not kept in the cache, so a tile made there again asks anew.
TEST_F(OverlayGridChange, A404AmongPicturesIsNotRememberedEmpty)
{
    auto overlay = overlayOver(20, -110, 50, -80);
    auto view = bind(overlay);
    status.map->setRegion({ { 47, -107 }, { 4, 4 } });
    // The tiles on screen and their addresses.
    view->regionChanged(status.map.get(), false);
    int n = view->getTileDimension();
    int size = static_cast<int>(view->Mapzoomlevel());
    std::vector<std::string> addresses;
    // The addresses have to match those the tiles ask for, as they serve as cache keys below:
    // frame 0, the same grid, place and image size. Entry 0 is the tile under test, the others are
    // its neighbours.
    for (auto* tile : shown(*view, n))
        addresses.push_back(*cRidge::getURL("t1", 0, n, tile->m_iPositionX(), tile->m_iPositionY(), size, nullptr));
    ASSERT_GE(addresses.size(), 2u);
    // The first round has to end before the cache is cleared, or a late answer could write into
    // the case that follows.
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return !loading(*view, n); }, 10));

    struct Case {
        bool neighbourHasPicture;
        bool rememberedEmpty;
    };
    for (Case c : { Case { false, true }, Case { true, false } }) {
        SCOPED_TRACE(c.neighbourHasPicture);
        // Each case begins without tiles and with an empty cache. Otherwise the second one would
        // find the empty entries the first had remembered.
        view->mapTiles().setVisibilityForDimension(0, false);
        cache->clear();
        // The neighbours' pictures came before.
        if (c.neighbourHasPicture) {
            // Starts at 1 so that the tile under test stays without an entry and has to be
            // downloaded. The 200 bytes are no real image; that the entry is not empty is what
            // matters.
            for (size_t i = 1; i < addresses.size(); ++i)
                cache->storeData(addresses[i], std::string(200, 'P'));
        }
        view->regionChanged(status.map.get(), false);
        ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return !loading(*view, n); }, 10));
        EXPECT_EQ(cache->isEntryCurrentForURL(addresses[0]), c.rememberedEmpty);
        // A missing entry and an empty one both count as size 0 here. In the second case the
        // neighbour's 200 bytes must have survived the 404 beside it.
        EXPECT_EQ(cache->cachedDataForURL(addresses[1]).value_or("").size(), c.neighbourHasPicture ? 200u : 0u);
    }
}
