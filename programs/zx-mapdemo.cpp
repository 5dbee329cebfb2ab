// Shows the platform's map: the offline base map with its graticule, pins
// for a few places (tap one to select it), a polygon and a route drawn by
// overlay renderers, scrolled by dragging and zoomed by pinching (or the
// wheel). Run without arguments for a window, or with --png <file> for a
// screenshot.

#include "platform/base/Clock.h"
#include "platform/map/MapMultiPoint.h"
#include "platform/map/MapView.h"
#include "platform/map/PolygonRenderer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/OffscreenHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace zx;

namespace {

class MapDemoController : public ViewController, public MapViewDelegate {
public:
    void viewDidLoad() override
    {
        m_map = std::make_shared<MapView>(view()->bounds());
        m_map->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        m_map->setDelegate(this);
        view()->addSubview(m_map);
        m_map->setRegion({ { 46.5, 8.0 }, { 18, 18 } });

        m_area = std::make_shared<MapPolygon>(std::vector<LocationCoordinate2D> {
            { 47.8, 5.9 }, { 47.6, 10.5 }, { 46.4, 10.4 }, { 45.8, 7.0 }, { 46.2, 6.0 } });
        m_route = std::make_shared<MapPolyline>(std::vector<LocationCoordinate2D> {
            { 48.85, 2.35 }, { 45.76, 4.84 }, { 46.2, 6.14 }, { 45.46, 9.19 }, { 45.44, 12.33 } });
        m_map->addOverlay(m_area);
        m_map->addOverlay(m_route, OverlayLevel::AboveRoads);

        const std::pair<const char*, LocationCoordinate2D> places[] = {
            { "Paris", { 48.85, 2.35 } },
            { "Lyon", { 45.76, 4.84 } },
            { "Geneva", { 46.2, 6.14 } },
            { "Milan", { 45.46, 9.19 } },
            { "Venice", { 45.44, 12.33 } },
            { "Munich", { 48.14, 11.58 } },
        };
        for (const auto& [name, coordinate] : places)
            m_map->addAnnotation(std::make_shared<PointAnnotation>(coordinate, name));
        m_map->selectAnnotation(m_map->annotations()[2], false);
    }

    std::shared_ptr<AnnotationView> mapViewViewForAnnotation(
        MapView& map, const std::shared_ptr<MapAnnotation>& annotation) override
    {
        auto view
            = std::dynamic_pointer_cast<PinAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier("place"));
        if (!view)
            view = std::make_shared<PinAnnotationView>(annotation, "place");
        view->setAnnotation(annotation);
        view->addSelectedObserver([weak = std::weak_ptr<PinAnnotationView>(view)](bool selected) {
            if (auto pin = weak.lock())
                pin->setPinColor(selected ? PinColor::Green : PinColor::Red);
        });
        return view;
    }

    std::shared_ptr<OverlayRenderer> mapViewRendererForOverlay(
        MapView&, const std::shared_ptr<MapOverlay>& overlay) override
    {
        if (overlay == m_area) {
            auto renderer = std::make_shared<PolygonRenderer>(m_area);
            renderer->setFillColor(Color(0.85, 0.2, 0.15, 0.35));
            renderer->setStrokeColor(Color(0.7, 0.1, 0.1, 0.9));
            renderer->setLineWidth(2);
            return renderer;
        }
        auto renderer = std::make_shared<PolylineRenderer>(m_route);
        renderer->setStrokeColor(Color(0.15, 0.3, 0.8, 0.85));
        renderer->setLineWidth(3);
        renderer->setLineDashPattern({ 8, 5 });
        return renderer;
    }

private:
    std::shared_ptr<MapView> m_map;
    std::shared_ptr<MapPolygon> m_area;
    std::shared_ptr<MapPolyline> m_route;
};

int usage()
{
    std::fprintf(stderr, "usage: zx-mapdemo [--png <file>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string png;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else
            return usage();
    }
    bool headless = !png.empty() || !SdlHost::isDisplayAvailable();
    if (headless && png.empty())
        png = "zx-mapdemo.png";

    std::unique_ptr<ScopedManualClock> clock;
    if (headless)
        clock = std::make_unique<ScopedManualClock>();

    auto window = Window::create(Screen::mainScreen().bounds());
    window->setRootViewController(std::make_shared<MapDemoController>());
    window->makeKeyAndVisible();

    if (headless) {
        OffscreenHost host;
        host.renderFrame();
        RunLoop::main().advanceAndRun(0.5);
        host.renderFrame();
        if (!host.writePNG(png)) {
            std::fprintf(stderr, "zx-mapdemo: could not write %s\n", png.c_str());
            return 1;
        }
        std::printf("zx-mapdemo: wrote %s\n", png.c_str());
        return 0;
    }

    SdlHost host;
    if (!host.open("Zephyrix map demo")) {
        std::fprintf(stderr, "zx-mapdemo: no window could be opened\n");
        return 1;
    }
    return host.run();
}
