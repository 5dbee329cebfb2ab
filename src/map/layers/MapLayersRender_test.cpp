// A map region as the map page will show it: radar pictures of the sample
// service, map points, a highlighted alert area and a storm track across the
// 180th meridian. Written to <build>/map-layers/map-layers.png.

#include "map/layers/HazardMapView.h"
#include "map/layers/HazardOverlay.h"
#include "map/layers/HazardTestSupport.h"
#include "map/layers/LayerStatusRecorder.h"
#include "map/layers/LayersTestHome.h"
#include "map/layers/LinePolygonAnnotationView.h"
#include "map/layers/cRidge.h"
#include "map/layers/sFrameIndex.h"
#include "map/layers/wxLocationAnnotation.h"
#include "map/layers/wxLocationAnnotationView.h"

#include "feeds/weatherMapItems.h"
#include "feeds/weatherRadarItems.h"
#include "settings/cfgService.h"

#include "platform/base/DeviceProfile.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sample-service/SampleService.h"

#include <gtest/gtest.h>

#include <filesystem>

using layerstest::alertArea;
using layerstest::alertFeed;
using layerstest::kHome;
using layerstest::LayerStatusRecorder;
using layerstest::trackPointXml;

namespace {

// Stands in for the map page's answers to the map.
class LayersDelegate final : public zx::MapViewDelegate {
public:
    explicit LayersDelegate(IRadarLayerStatus& page)
        : m_page(page)
    { }

    // The map calls this while an overlay is being added, so the lists below are filled by the
    // time `createAnnotations` or `addOverlay` returns. The test relies on that.
    std::shared_ptr<zx::OverlayView> mapViewViewForOverlay(
        zx::MapView&, const std::shared_ptr<zx::MapOverlay>& overlay) override
    {
        if (auto image = std::dynamic_pointer_cast<GeometryAnnotation>(overlay)) {
            auto cfg = cfgService::sharedCfgService();
            auto view = std::make_shared<LinePolygonAnnotationView>(image, cfg.get());
            // Comes before `setActive`, since it reads the transparency setting from which an
            // active view's alpha follows.
            view->loadOverlay(image, &m_page, cfg.get());
            view->setActive(true);
            imageViews.push_back(view);
            return view;
        }
        if (auto hazards = std::dynamic_pointer_cast<HazardOverlay>(overlay)) {
            hazardView = std::make_shared<HazardMapView>(hazards);
            return hazardView;
        }
        // An overlay of another kind gets no view.
        return nullptr;
    }

    std::shared_ptr<zx::AnnotationView> mapViewViewForAnnotation(
        zx::MapView&, const std::shared_ptr<zx::MapAnnotation>& annotation) override
    {
        // The cast also turns away annotations of other kinds, as the bubble needs the item type
        // and the closeness flag that only this class is known to have here.
        auto point = std::dynamic_pointer_cast<wxLocationAnnotation>(annotation);
        if (!point)
            return nullptr;
        auto bubble = std::make_shared<wxLocationAnnotationView>(
            annotation, &m_page, wxLocationAnnotationView::reuseIdentifierFor(point->m_itemType()));
        bubble->setM_blCloseToOtherAnnotation(point->m_blCloseToOtherAnnotation());
        bubble->setCanShowCallout(false);
        bubble->updateSize();
        return bubble;
    }

    // Kept because the test itself has to tell each radar view about the region; `hazardView`
    // holds only the view made last.
    std::vector<std::shared_ptr<LinePolygonAnnotationView>> imageViews;
    std::shared_ptr<HazardMapView> hazardView;

private:
    // A reference, so the page has to outlive the delegate.
    IRadarLayerStatus& m_page;
};

// Builds four city forecasts and one station on the water. The places lie inside the region the
// test shows, Denver at -104.99 being close to its eastern edge at -102.
std::vector<std::shared_ptr<wxLocationAnnotation>> cityPoints()
{
    weatherMapItems cities(weatherMapItem::kForecastPoint);
    cities.loadFromXML("<m>"
                       "<l lat=\"37.77\" lon=\"-122.42\" name=\"San Francisco\" tempC=\"14\" icon=\"30\"/>"
                       "<l lat=\"47.61\" lon=\"-122.33\" name=\"Seattle\" tempC=\"6\" icon=\"26\"/>"
                       "<l lat=\"21.31\" lon=\"-157.86\" name=\"Honolulu\" tempC=\"27\" icon=\"32\"/>"
                       "<l lat=\"39.74\" lon=\"-104.99\" name=\"Denver\" tempC=\"-3\" icon=\"16\"/>"
                       "</m>");
    weatherMapItems water(weatherMapItem::kStation);
    water.loadFromXML("<m><l lat=\"33\" lon=\"-130\" tempC=\"17\" src=\"2\"/></m>");
    std::vector<std::shared_ptr<wxLocationAnnotation>> points;
    for (int32_t k = 0; k < cities.getCount(); ++k) {
        auto item = cities.getByIndex(k);
        auto point = std::make_shared<wxLocationAnnotation>(item->getCoordinates());
        point->load(item, nullptr);
        point->setM_etuTempUnits(1);
        points.push_back(point);
    }
    auto buoy = std::make_shared<wxLocationAnnotation>(water.getByIndex(0)->getCoordinates());
    buoy->load(water.getByIndex(0), nullptr);
    points.push_back(buoy);
    return points;
}

} // namespace

// Goes the way the page would: adding overlays makes the map ask the delegate for views,
// `regionChanged` starts the tiles' downloads, the recorder counts their progress, and the
// finished map is rendered off screen. The picture is written for viewing and not compared; the
// checks cover the loading and the hit area.
TEST(MapLayersRender, RadarPointsAlertAreaAndAStormAcrossTheDateLine)
{
    zx::ScopedDeviceProfile profile(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Pad9_7));
    // The screen takes up the new profile only on a refresh, and the window below gets its size
    // from the screen.
    zx::Screen::mainScreen().refresh();
    zx::SampleService service;
    ASSERT_TRUE(service.start());
    auto cache = std::make_shared<zx::DownloadCache>(kHome + "/render-cache");
    cache->setInvalidationAge(cRidge::kCacheAge);
    // Has to be in place before the region change below: without a shared cache the tiles are laid
    // out but load nothing.
    zx::DownloadCache::setSharedCache(cache);

    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    LayerStatusRecorder page(window->bounds());
    window->addSubview(page.map);
    LayersDelegate delegate(page);
    // Set before anything is added, or the map would have nobody to ask for the views.
    page.map->setDelegate(&delegate);
    // 90 degrees around -147 reach from -192, which is 168 E, to 102 W, so the view itself spans
    // the date line and the storm's track fits into it.
    page.map->setRegion({ { 33, -147 }, { 40, 90 } });

    // Radar: the sample service's answer and pictures.
    zx::HttpRequest request;
    request.url = service.url("radar.svc1.localhost", "/ridge/radservices.aspx?m=60&i=10");
    // Only the list of radars is fetched synchronously; the pictures come later through the cache
    // and need the run loop.
    auto answer = zx::HttpClient::sendSynchronousRequest(request);
    ASSERT_TRUE(answer.succeeded());
    auto radar = std::make_shared<weatherRadarItems>(weatherRadarItems::kRadar);
    ASSERT_TRUE(radar->loadFromXML(answer.body));
    cRidge::createAnnotations(page.map.get(), radar.get());
    ASSERT_FALSE(delegate.imageViews.empty());

    // An alert area over California and a storm from 170 E across the date line.
    std::string storm = "<track>" + trackPointXml(24, 168, 0, 110, "2026-12-10T00:00:00")
        + trackPointXml(26, 174, 0, 140, "2026-12-11T00:00:00") + trackPointXml(28, 179, 1, 180, "2026-12-12T00:00:00")
        + trackPointXml(30.5, -176, 2, 200, "2026-12-13T00:00:00")
        + trackPointXml(33, -170, 2, 150, "2026-12-14T00:00:00") + "</track>";
    auto hazards = std::make_shared<HazardOverlay>();
    // The first area has a polygon and no track, the second an empty polygon and the track, so
    // each way of drawing is used once.
    hazards->load(
        alertFeed(alertArea(1, "41,-124 41,-118 36,-114 35,-121", "E03C31") + alertArea(2, "", "FF0000", storm)).get(),
        60, false);
    page.map->addOverlay(hazards, zx::OverlayLevel::AboveLabels);
    ASSERT_TRUE(delegate.hazardView);
    // Both keys are active, yet only key 0 is expected among the hits at the end.
    delegate.hazardView->setActiveKeys({ 0, 1 });

    for (const auto& point : cityPoints())
        page.map->addAnnotation(point);

    // Makes the tiles on screen and starts their downloads; the region was set before these views
    // existed.
    for (const auto& view : delegate.imageViews)
        view->regionChanged(page.map.get(), false);
    // The first condition keeps the wait from ending at once, when both counts are still 0 and
    // therefore equal.
    ASSERT_TRUE(zx::RunLoop::main().runUntil(
        [&] { return page.count("started") > 0 && page.count("started") == page.count("finished"); }, 30));
    // Equal counts show only that the loads have ended; this asks for at least one picture to have
    // been put on show.
    EXPECT_GT(page.count("displaying"), 0u);

    zx::OffscreenHost host;
    host.renderFrame();
    // The second frame is the one written, after the first has taken the views through a full pass
    // of layout and drawing.
    auto image = host.renderFrame();
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "map-layers";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(host.writePNG((folder / "map-layers.png").string()));

    // The highlighted area was drawn hatched and so counts as hit.
    EXPECT_EQ(hazards->getHits(), (std::vector<int32_t> { 0 }));

    window->setHidden(true);
    // The map holds a plain pointer to `delegate`, which is destroyed before `page` and its map,
    // so it is cleared while still valid.
    page.map->setDelegate(nullptr);
    cRidge::cancelDownloadsExceptZoom(-1);
    // Lets cancelled downloads be answered while their views and the cache still exist; only then
    // are the annotations and the cache given up.
    zx::RunLoop::main().runUntilIdle();
    cRidge::createAnnotations(nullptr, nullptr);
    zx::DownloadCache::setSharedCache(nullptr);
    cache->clear();
    zx::Screen::mainScreen().refresh();
}
