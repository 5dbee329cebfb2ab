// One map frame with a full screen of radar tiles shown from the disk cache,
// timed beside the same map with its overlays hidden, in the same run.
// Goal: the radar frame costs at most twice the bare map frame
// (counter radar_to_bare, wall time; radar_to_bare_cpu in processor time).

#include "BenchFrame.h"

#include "map/layers/IRadarLayerStatus.h"
#include "map/layers/LinePolygonAnnotationView.h"
#include "map/layers/cRidge.h"

#include "feeds/weatherRadarItems.h"
#include "settings/cfgService.h"

#include "platform/base/DeviceProfile.h"
#include "platform/foundation/TestHome.h"
#include "platform/layers/Compositor.h"
#include "platform/map/MapView.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sample-service/SampleService.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace zx;

namespace {

class BenchPage final : public IRadarLayerStatus, public MapViewDelegate {
public:
    MapView* m_mapView() const override { return map.get(); }
    void loadEventsStarted(int) override { ++started; }
    void loadEventsFinished(int) override { ++ended; }
    void loadEventsFailed(int) override { ++ended; }
    void loadEventsCancelled(int) override { ++ended; }

    std::shared_ptr<OverlayView> mapViewViewForOverlay(MapView&, const std::shared_ptr<MapOverlay>& overlay) override
    {
        auto image = std::dynamic_pointer_cast<GeometryAnnotation>(overlay);
        if (!image)
            return nullptr;
        auto cfg = cfgService::sharedCfgService();
        auto view = std::make_shared<LinePolygonAnnotationView>(image, cfg.get());
        view->loadOverlay(image, this, cfg.get());
        view->setActive(true);
        views.push_back(view);
        return view;
    }

    std::shared_ptr<MapView> map;
    std::vector<std::shared_ptr<LinePolygonAnnotationView>> views;
    int started { 0 };
    int ended { 0 };
};

void markAll(View& view)
{
    view.setNeedsDisplay();
    for (const auto& child : view.subviews())
        markAll(*child);
}

void BM_RadarMapFrame(benchmark::State& state)
{
    useProgramTestHome("zx-bench-maplayers");
    ScopedDeviceProfile profile(DeviceProfile(DeviceProfile::ScreenClass::Phone4_7));
    Screen::mainScreen().refresh();
    SampleService service;
    if (!service.start()) {
        state.SkipWithError("no sample service");
        return;
    }
    auto cache = DownloadCache::named(cRidge::kCacheName);
    cache->setInvalidationAge(cRidge::kCacheAge);
    DownloadCache::setSharedCache(cache);

    Rect bounds = Screen::mainScreen().bounds();
    auto window = Window::create(bounds);
    BenchPage page;
    page.map = std::make_shared<MapView>(bounds);
    page.map->setDelegate(&page);
    window->addSubview(page.map);
    window->makeKeyAndVisible();
    // The eastern U.S. at zoom level 6: 4 x 4 tiles per radar picture.
    page.map->setRegion({ { 39, -90 }, { 9, 9 } });

    HttpRequest request;
    request.url = service.url("radar.svc1.localhost", "/ridge/radservices.aspx?m=30&i=10");
    auto answer = HttpClient::sendSynchronousRequest(request);
    auto radar = std::make_shared<weatherRadarItems>(weatherRadarItems::kRadar);
    radar->loadFromXML(answer.body);
    cRidge::createAnnotations(page.map.get(), radar.get());
    for (const auto& view : page.views)
        view->regionChanged(page.map.get(), false);
    RunLoop::main().runUntil([&] { return page.started > 0 && page.started == page.ended; }, 60);
    // Shown again from the cache now that every picture is there.
    for (const auto& view : page.views) {
        view->setActive(true);
        view->regionChanged(page.map.get(), false);
    }

    double scale = 2;
    int width = int(bounds.width() * scale), height = int(bounds.height() * scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    Compositor compositor(Window::rootLayers);
    using Seconds = std::chrono::duration<double>;
    // Both frames are drawn anew: every view is marked for display, which
    // also changes every layer, so no kept picture fits (counted below).
    auto frameWithRadar = [&](bool shown) {
        for (const auto& view : page.views)
            view->setHidden(!shown);
        markAll(*window);
        benchframe::drawFrame(compositor, surface, scale);
    };
    // A few untimed frames first: the first frames drawn size the heap.
    for (int i = 0; i < 5; ++i)
        frameWithRadar(i % 2 == 0);
    double radarTotal = 0, bareTotal = 0;
    // Processor time of the drawing thread beside the wall time: the machine may be shared.
    std::vector<double> radarCpu, bareCpu;
    int keptPainted = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        double cpu = benchframe::threadSeconds();
        frameWithRadar(true);
        radarCpu.push_back(benchframe::threadSeconds() - cpu);
        double radar = Seconds(std::chrono::steady_clock::now() - begin).count();
        keptPainted += compositor.lastFrameStats().paintedParts;

        begin = std::chrono::steady_clock::now();
        cpu = benchframe::threadSeconds();
        frameWithRadar(false);
        bareCpu.push_back(benchframe::threadSeconds() - cpu);
        double bare = Seconds(std::chrono::steady_clock::now() - begin).count();
        keptPainted += compositor.lastFrameStats().paintedParts;

        radarTotal += radar;
        bareTotal += bare;
        state.SetIterationTime(radar);
    }
    double n = double(state.iterations());
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["radar_frame_ms"] = radarTotal / n * 1000;
    state.counters["bare_map_frame_ms"] = bareTotal / n * 1000;
    state.counters["radar_to_bare"] = ratio(radarTotal, bareTotal);
    double radarMedian = benchframe::median(radarCpu), bareMedian = benchframe::median(bareCpu);
    double radarMin = benchframe::smallest(radarCpu), bareMin = benchframe::smallest(bareCpu);
    state.counters["radar_cpu_ms"] = radarMedian * 1000;
    state.counters["bare_cpu_ms"] = bareMedian * 1000;
    state.counters["radar_to_bare_cpu"] = ratio(radarMedian, bareMedian);
    state.counters["radar_to_bare_cpu_min"] = ratio(radarMin, bareMin);
    state.counters["kept_pictures_painted"] = keptPainted;
    std::printf("radar frame %.2f ms (min %.2f), bare map frame %.2f ms (min %.2f), processor time: %.2fx (min over "
                "min %.2fx); wall time means %.2fx; kept pictures painted: %d; goal <= 2x\n",
        radarMedian * 1000, radarMin * 1000, bareMedian * 1000, bareMin * 1000, ratio(radarMedian, bareMedian),
        ratio(radarMin, bareMin), ratio(radarTotal, bareTotal), keptPainted);
    state.counters["tiles"] = page.started;

    // Beside the goal, for the record: the same two screens held still, as a
    // user sees a map he does not touch, where both frames are painted from
    // the compositor's kept pictures (made on the untimed frames before).
    std::vector<double> radarKept, bareKept;
    int keptRadarPainted = 0, keptBarePainted = 0;
    for (int round = 0; round < 20; ++round) {
        for (bool shown : { true, false }) {
            for (const auto& view : page.views)
                view->setHidden(!shown);
            for (int i = 0; i < 3; ++i)
                benchframe::drawFrame(compositor, surface, scale);
            double cpu = benchframe::threadSeconds();
            benchframe::drawFrame(compositor, surface, scale);
            (shown ? radarKept : bareKept).push_back(benchframe::threadSeconds() - cpu);
            (shown ? keptRadarPainted : keptBarePainted) += compositor.lastFrameStats().paintedParts;
        }
    }
    double radarKeptMedian = benchframe::median(radarKept), bareKeptMedian = benchframe::median(bareKept);
    state.counters["still_radar_to_bare_kept"] = ratio(radarKeptMedian, bareKeptMedian);
    std::printf("held still, from kept pictures (%d and %d painted): radar frame %.2f ms, bare map frame %.2f ms, "
                "processor time: %.2fx\n",
        keptRadarPainted, keptBarePainted, radarKeptMedian * 1000, bareKeptMedian * 1000,
        ratio(radarKeptMedian, bareKeptMedian));

    cairo_surface_destroy(surface);
    window->setHidden(true);
    page.map->setDelegate(nullptr);
    cRidge::createAnnotations(nullptr, nullptr);
    DownloadCache::setSharedCache(nullptr);
}

} // namespace

BENCHMARK(BM_RadarMapFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
