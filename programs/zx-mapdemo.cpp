// Shows the platform's map: the offline base map of each type (standard
// land and sea, satellite imagery, hybrid imagery with the graticule and
// labels), pins for a few places that drop in (tap one for its callout, and
// the callout's button for its details), a polygon and a route drawn by
// overlay renderers. Drag to scroll; pinch, turn the wheel, double-click
// (zoom in) or tap with two fingers (zoom out) to zoom; the buttons at the top
// or the keys 1, 2 and 3 choose the map type. Run without arguments for a
// window, or with --png <file> for screenshots: <file> shows the standard
// map, <file> with "-satellite" and "-hybrid" before its extension the other
// two types.

#include "DemoScreenshot.h"

#include "platform/base/Clock.h"
#include "platform/hosts/SdlHost.h"
#include "platform/map/MapMultiPoint.h"
#include "platform/map/MapView.h"
#include "platform/map/PolygonRenderer.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramOptions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace zx;

namespace {

// Builds one map screen and either runs it in a window or writes it as three pictures. The
// controller puts the map and the type buttons in its view, adds the overlays and places, and
// then, as the map's delegate, supplies their pin views and renderers when the map asks. The
// buttons, the number keys and the screenshot loop all change the type through showMapType, which
// needs the view to be loaded first. The headless run uses a manual clock, so the pictures do not
// depend on real time.
struct Place {
    const char* name;
    const char* country;
    LocationCoordinate2D coordinate;
};

// The order matters: viewDidLoad picks the annotation to select by index.
const Place kPlaces[] = {
    { "Paris", "France", { 48.85, 2.35 } },
    { "Lyon", "France", { 45.76, 4.84 } },
    { "Geneva", "Switzerland", { 46.2, 6.14 } },
    { "Milan", "Italy", { 45.46, 9.19 } },
    { "Venice", "Italy", { 45.44, 12.33 } },
    { "Munich", "Germany", { 48.14, 11.58 } },
};

// Stands in the order of the MapType values, because a segment's index is cast straight to a
// MapType and back.
const char* const kMapTypeNames[] = { "Standard", "Satellite", "Hybrid" };

class MapDemoController : public ViewController, public MapViewDelegate {
public:
    void viewDidLoad() override
    {
        m_map = std::make_shared<MapView>(view()->bounds());
        m_map->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        // Set before any overlay or annotation is added, so that requests for their views and
        // renderers reach this controller.
        m_map->setDelegate(this);
        view()->addSubview(m_map);
        // Centre and span in degrees: 18 degrees round 46.5, 8.0 asks for latitudes 37.5 to 55.5
        // and longitudes -1 to 17, which takes in all of kPlaces.
        m_map->setRegion({ { 46.5, 8.0 }, { 18, 18 } });

        m_types = SegmentedControl::create({ kMapTypeNames[0], kMapTypeNames[1], kMapTypeNames[2] });
        // Half the width of 240 is taken from the middle to centre the bar; the two flexible
        // margins keep it centred when the view's width changes.
        m_types->setFrame(Rect(view()->bounds().midX() - 120, 28, 240, 30));
        m_types->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
        m_types->setBackgroundColor(Color(1, 1, 1, 0.85));
        m_types->setSelectedSegmentIndex(0);
        // Captures a plain this, since a shared pointer would make a cycle: the controller owns
        // the control, which holds the action.
        m_types->addAction(
            [this](Control&, ControlEvents) { showMapType(static_cast<MapType>(m_types->selectedSegmentIndex())); },
            ControlEventValueChanged);
        view()->addSubview(m_types);

        m_area = std::make_shared<MapPolygon>(std::vector<LocationCoordinate2D> {
            { 47.8, 5.9 }, { 47.6, 10.5 }, { 46.4, 10.4 }, { 45.8, 7.0 }, { 46.2, 6.0 } });
        // The points repeat the coordinates of the first five places, Paris to Venice, so a place
        // moved in kPlaces must be moved here too.
        m_route = std::make_shared<MapPolyline>(std::vector<LocationCoordinate2D> {
            { 48.85, 2.35 }, { 45.76, 4.84 }, { 46.2, 6.14 }, { 45.46, 9.19 }, { 45.44, 12.33 } });
        // Both members are filled before this call because the renderer callback compares against
        // m_area.
        m_map->addOverlay(m_area);
        m_map->addOverlay(m_route, OverlayLevel::AboveRoads);

        for (const auto& place : kPlaces)
            m_map->addAnnotation(std::make_shared<PointAnnotation>(place.coordinate, place.name, place.country));
        // Opens one callout from the start, without animation; index 2 is Geneva as long as the
        // map keeps the order of adding.
        m_map->selectAnnotation(m_map->annotations()[2], false);
    }

    MapView& map() const { return *m_map; }

    // Also sets the selected segment, so the buttons stay in step when the type comes from a key
    // or the screenshot loop.
    void showMapType(MapType type)
    {
        m_map->setMapType(type);
        m_types->setSelectedSegmentIndex(static_cast<int>(type));
    }

    std::shared_ptr<AnnotationView> mapViewViewForAnnotation(
        MapView& map, const std::shared_ptr<MapAnnotation>& annotation) override
    {
        auto view
            = std::dynamic_pointer_cast<PinAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier("place"));
        if (!view) {
            view = std::make_shared<PinAnnotationView>(annotation, "place");
            view->setAnimatesDrop(true);
            view->setCanShowCallout(true);
            view->setRightCalloutAccessoryView(Button::create(ButtonType::DetailDisclosure, Rect(0, 0, 28, 28)));
            // The view keeps this observer, so it holds the view weakly; a shared pointer here
            // would keep the view alive for good.
            view->addSelectedObserver([weak = std::weak_ptr<PinAnnotationView>(view)](bool selected) {
                if (auto pin = weak.lock())
                    pin->setPinColor(selected ? PinColor::Green : PinColor::Red);
            });
        }
        // Needed for a reused view, which still carries the place it showed before; the set-up
        // above runs just once per view.
        view->setAnnotation(annotation);
        return view;
    }

    void mapViewAnnotationViewCalloutAccessoryControlTapped(MapView&, AnnotationView& view, Control&) override
    {
        LocationCoordinate2D at = view.annotation()->coordinate();
        std::printf("zx-mapdemo: %s, %s at %.2f, %.2f\n", view.annotation()->title().c_str(),
            view.annotation()->subtitle().c_str(), at.latitude, at.longitude);
        // Flushed so that the line appears at once even when the output goes to a pipe or file.
        std::fflush(stdout);
    }

    std::shared_ptr<OverlayRenderer> mapViewRendererForOverlay(
        MapView&, const std::shared_ptr<MapOverlay>& overlay) override
    {
        // Compares identity, not shape. Whatever is not m_area is drawn as m_route, so a further
        // overlay needs a branch of its own.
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
    std::shared_ptr<SegmentedControl> m_types;
    std::shared_ptr<MapPolygon> m_area;
    std::shared_ptr<MapPolyline> m_route;
};

// Puts the suffix before the extension: "out/map.png" gives "out/map-satellite.png" for satellite,
// while the standard map keeps the name unchanged.
std::string pngForType(const std::string& png, MapType type)
{
    if (type == MapType::Standard)
        return png;
    std::string suffix = type == MapType::Satellite ? "-satellite" : "-hybrid";
    auto dot = png.rfind('.');
    auto slash = png.rfind('/');
    // A dot before the last slash belongs to a folder: in "out.d/map" the dot is at 3 and the
    // slash at 5, so the result is "out.d/map-hybrid".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return png + suffix;
    return png.substr(0, dot) + suffix + png.substr(dot);
}

const zx::ProgramOptions kOptions("zx-mapdemo", "zx-mapdemo [--png FILE]",
    "The offline base map of each type with pins, a polygon and a route.\n\n  --png FILE   write screenshots instead "
    "of opening a window (also without a display)");

} // namespace

int main(int argc, char** argv)
{
    zx::ProcessSetup::prepare();
    if (auto answered = kOptions.answerStandard(argc, argv))
        return *answered;
    std::string png;
    for (int i = 1; i < argc; ++i) {
        // A --png with no file after it fails this test and is refused like an unknown argument.
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else
            return kOptions.refuseArgument(argv[i]);
    }
    bool headless = !png.empty() || !SdlHost::isDisplayAvailable();
    if (headless && png.empty())
        png = "zx-mapdemo.png";

    // Made before the controller and window, so their animations start on the manual clock, and
    // destroyed after them.
    std::unique_ptr<ScopedManualClock> clock;
    if (headless)
        clock = std::make_unique<ScopedManualClock>();

    auto controller = std::make_shared<MapDemoController>();
    auto window = Window::create(Screen::mainScreen().bounds());
    window->setRootViewController(controller);
    window->makeKeyAndVisible();

    if (headless) {
        for (MapType type : { MapType::Standard, MapType::Satellite, MapType::Hybrid }) {
            // A failed picture ends the loop with its status, leaving the remaining types
            // unwritten.
            controller->showMapType(type);
            // Long enough for the pins to land and the callout to show.
            if (int status = writeDemoScreenshot("zx-mapdemo", pngForType(png, type), 1.0))
                return status;
        }
        return 0;
    }

    SdlHost host;
    if (!host.open("Zephyrix map demo")) {
        std::fprintf(stderr, "zx-mapdemo: no window could be opened\n");
        return 1;
    }
    host.setKeyHandler([&](const SdlHost::KeyEvent& key) {
        // Takes presses of a single character from 1 to 3; '3' - '1' gives 2, the hybrid map.
        // Releases and other keys return false as not handled.
        if (!key.down || key.key.size() != 1 || key.key[0] < '1' || key.key[0] > '3')
            return false;
        controller->showMapType(static_cast<MapType>(key.key[0] - '1'));
        return true;
    });
    return host.run();
}
