#include "MapMultiPoint.h"
#include "MapTiles.h"
#include "MapView.h"
#include "OfflineBaseMap.h"
#include "PolygonRenderer.h"

#include <platform/base/Clock.h>
#include <platform/location/LocationServices.h>
#include <platform/location/ScriptedLocationSource.h>
#include <platform/runtime/RunLoop.h>
#include <platform/ui/OffscreenHost.h>
#include <platform/ui/Screen.h>
#include <platform/ui/Window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <set>

using namespace zx;

namespace {

class RecordingMapDelegate : public MapViewDelegate {
public:
    void mapViewRegionWillChangeAnimated(MapView&, bool animated) override
    {
        events.push_back(animated ? "will animated" : "will");
    }
    void mapViewRegionDidChangeAnimated(MapView&, bool animated) override
    {
        events.push_back(animated ? "did animated" : "did");
    }
    std::shared_ptr<AnnotationView> mapViewViewForAnnotation(
        MapView& map, const std::shared_ptr<MapAnnotation>& annotation) override
    {
        if (auto reused = map.dequeueReusableAnnotationViewWithIdentifier("current")) {
            ++reuses;
            reused->setAnnotation(annotation);
            return reused;
        }
        auto pin = std::make_shared<PinAnnotationView>(annotation, "current");
        created.push_back(pin);
        return pin;
    }
    void mapViewDidAddAnnotationViews(MapView&, const std::vector<std::shared_ptr<AnnotationView>>& views) override
    {
        added += views.size();
    }
    std::shared_ptr<OverlayRenderer> mapViewRendererForOverlay(
        MapView&, const std::shared_ptr<MapOverlay>& overlay) override
    {
        return renderers.count(overlay.get()) ? renderers[overlay.get()] : nullptr;
    }
    void mapViewDidSelectAnnotationView(MapView&, AnnotationView& view) override
    {
        events.push_back("select " + view.annotation()->title());
    }
    void mapViewDidDeselectAnnotationView(MapView&, AnnotationView& view) override
    {
        events.push_back("deselect " + view.annotation()->title());
    }
    void mapViewDidUpdateUserLocation(MapView&, UserLocation& location) override
    {
        events.push_back("user " + std::to_string(static_cast<int>(location.coordinate().latitude)));
    }

    std::vector<std::string> events;
    std::vector<std::shared_ptr<AnnotationView>> created;
    std::map<const MapOverlay*, std::shared_ptr<OverlayRenderer>> renderers;
    int reuses { 0 };
    std::size_t added { 0 };
};

// Keeps the map rects it was asked to draw.
class RecordingRenderer : public OverlayRenderer {
public:
    RecordingRenderer(std::shared_ptr<MapOverlay> overlay, bool worker)
        : OverlayRenderer(std::move(overlay))
        , m_worker(worker)
    { }
    bool drawsOnWorkerThreads() const override { return m_worker; }
    void drawMapRect(const MapRect& rect, double zoomScale, GraphicsContext& context) override
    {
        std::lock_guard lock(mutex);
        drawn.push_back(rect);
        scales.insert(zoomScale);
        offMainThread = offMainThread || !RunLoop::isMainThread();
        context.setFillColor(Color::green());
        context.fillRect(rectForMapRect(overlay()->boundingMapRect()));
    }
    std::mutex mutex;
    std::vector<MapRect> drawn;
    std::set<double> scales;
    bool offMainThread { false };

private:
    bool m_worker;
};

class WorldOverlay : public MapOverlay {
public:
    explicit WorldOverlay(MapRect rect)
        : m_rect(rect)
    { }
    MapRect boundingMapRect() const override { return m_rect; }

private:
    MapRect m_rect;
};

bool near(const Color& a, const Color& b)
{
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.08;
}

struct MapViewTest : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<MapView> map = std::make_shared<MapView>(Rect(0, 0, 320, 480));
    RecordingMapDelegate delegate;
    OffscreenHost host;

    MapViewTest()
    {
        map->setDelegate(&delegate);
        window->addSubview(map);
        window->makeKeyAndVisible();
    }
    ~MapViewTest() override
    {
        map->setDelegate(nullptr);
        LocationServices::shared().resetForTesting();
        RunLoop::main().reset();
    }
    Color colorAt(Point p)
    {
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
};

TEST_F(MapViewTest, ARegionSetReadsBack)
{
    CoordinateRegion wanted { { 48.85, 2.35 }, { 0.5, 0.5 } };
    map->setRegion(wanted);
    CoordinateRegion shown = map->region();
    EXPECT_NEAR(shown.center.latitude, 48.85, 1e-6);
    EXPECT_NEAR(shown.center.longitude, 2.35, 1e-6);
    // The region fits: one extent is as asked, the other at least as wide
    // (here the height limits, Mercator stretching latitudes at 49 degrees).
    EXPECT_NEAR(shown.span.latitudeDelta, 0.5, 1e-4);
    EXPECT_GT(shown.span.longitudeDelta, 0.5);
    CoordinateRegion fits = map->regionThatFits(wanted);
    EXPECT_NEAR(fits.span.latitudeDelta, shown.span.latitudeDelta, 1e-9);
    EXPECT_EQ(delegate.events, (std::vector<std::string> { "will", "did" }));

    // The centre of the view shows the centre coordinate, and back.
    Point middle = map->convertCoordinateToPoint({ 48.85, 2.35 }, map.get());
    EXPECT_NEAR(middle.x, 160, 1e-6);
    EXPECT_NEAR(middle.y, 240, 1e-6);
    LocationCoordinate2D corner = map->convertPointToCoordinate({ 0, 0 }, map.get());
    EXPECT_NEAR(corner.longitude, 2.35 - shown.span.longitudeDelta / 2, 1e-6);

    // The world never shrinks below the view's width, and never pans past the poles.
    map->setRegion({ { 80, 0 }, { 170, 360 } });
    EXPECT_NEAR(map->visibleMapRect().width(), kMapWorldSize, 1);
    EXPECT_NEAR(map->visibleMapRect().midY(), kMapWorldSize / 2, 1);
    map->setRegion({ { 84, 0 }, { 1, 1 } });
    EXPECT_GE(map->visibleMapRect().minY(), -1e-6);

    // Animated: the change arrives in steps and ends with one "did animated".
    delegate.events.clear();
    map->setCenterCoordinate({ 10, 20 }, true);
    EXPECT_EQ(delegate.events, std::vector<std::string> { "will animated" });
    RunLoop::main().advanceAndRun(1);
    EXPECT_EQ(delegate.events, (std::vector<std::string> { "will animated", "did animated" }));
    EXPECT_NEAR(map->centerCoordinate().longitude, 20, 1e-6);
}

TEST_F(MapViewTest, AnnotationsAreReusedByIdentifierAndSelectedByATap)
{
    map->setRegion({ { 45, 5 }, { 10, 10 } });
    auto lyon = std::make_shared<PointAnnotation>(LocationCoordinate2D { 45.76, 4.84 }, "Lyon");
    auto nice = std::make_shared<PointAnnotation>(LocationCoordinate2D { 43.70, 7.27 }, "Nice");
    map->addAnnotations({ lyon, nice });
    EXPECT_EQ(delegate.added, 2u);
    EXPECT_EQ(delegate.created.size(), 2u);
    EXPECT_EQ(map->annotations().size(), 2u);

    auto niceView = map->viewForAnnotation(nice.get());
    map->removeAnnotation(nice);
    EXPECT_FALSE(niceView->superview());
    auto geneva = std::make_shared<PointAnnotation>(LocationCoordinate2D { 46.2, 6.14 }, "Geneva");
    map->addAnnotation(geneva);
    EXPECT_EQ(delegate.reuses, 1);
    EXPECT_EQ(map->viewForAnnotation(geneva.get()), niceView) << "the removed pin came back for the new place";

    // A tap on Lyon's pin selects it; the observer and the delegate hear it.
    auto lyonView = map->viewForAnnotation(lyon.get());
    std::vector<bool> observed;
    lyonView->addSelectedObserver([&](bool selected) { observed.push_back(selected); });
    host.renderFrame();
    Point pinHead = lyonView->convertPointToView(Point(8, 8), nullptr);
    delegate.events.clear();
    host.tap(pinHead);
    host.advance(0.5);
    EXPECT_TRUE(lyonView->isSelected());
    EXPECT_EQ(map->selectedAnnotations(), std::vector<std::shared_ptr<MapAnnotation>> { lyon });

    // Selecting Geneva deselects Lyon; a tap on the open sea deselects everything.
    map->selectAnnotation(geneva, false);
    Point sea = map->convertCoordinateToPoint({ 41, 3 }, nullptr);
    host.tap(sea);
    host.advance(0.5);
    EXPECT_TRUE(map->selectedAnnotations().empty());
    EXPECT_EQ(observed, (std::vector<bool> { true, false }));
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "select Lyon"), 1);
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "deselect Geneva"), 1);
}

TEST_F(MapViewTest, OverlayRenderersDrawTheVisibleTiles)
{
    map->setVisibleMapRect(mapRectMake(kMapWorldSize / 2, kMapWorldSize / 2, kMapWorldSize / 64, kMapWorldSize / 64));
    MapRect visible = map->visibleMapRect();
    auto overlay = std::make_shared<WorldOverlay>(mapRectWorld());
    auto background = std::make_shared<RecordingRenderer>(overlay, false);
    auto tiled = std::make_shared<WorldOverlay>(visible.insetBy(visible.width() / 4, visible.height() / 4));
    auto workers = std::make_shared<RecordingRenderer>(tiled, true);
    workers->setAlpha(1);
    delegate.renderers[overlay.get()] = background;
    delegate.renderers[tiled.get()] = workers;
    map->addOverlay(overlay, OverlayLevel::AboveRoads);
    map->addOverlay(tiled);
    EXPECT_EQ(map->overlays().size(), 2u);
    EXPECT_EQ(map->rendererForOverlay(tiled.get()), workers);

    host.renderFrame();
    background->drawn.clear();
    workers->drawn.clear();
    map->setNeedsDisplay();
    host.renderFrame();
    auto tiles = MapTiles::tilesForMapRect(visible, map->zoomScale());
    EXPECT_EQ(background->drawn.size(), tiles.size());
    EXPECT_EQ(std::set<double>(background->scales), std::set<double> { map->zoomScale() });
    for (const auto& rect : background->drawn)
        EXPECT_TRUE(std::find(tiles.begin(), tiles.end(), rect) != tiles.end());
    EXPECT_FALSE(background->offMainThread);
    EXPECT_FALSE(workers->drawn.empty());
    EXPECT_LT(workers->drawn.size(), tiles.size()) << "only the tiles the overlay touches";
    EXPECT_TRUE(workers->offMainThread);
    EXPECT_TRUE(near(colorAt(map->convertPointToView(map->bounds().center(), nullptr)), Color::green()));

    map->removeOverlay(overlay);
    map->removeOverlay(tiled);
    EXPECT_TRUE(map->overlays().empty());
}

TEST_F(MapViewTest, OfflineBaseMapAndPolygonShowOnScreen)
{
    map->setRegion({ { 20, 10 }, { 60, 60 } });
    auto polygon = std::make_shared<MapPolygon>(
        std::vector<LocationCoordinate2D> { { 30, -20 }, { 30, -10 }, { 20, -10 }, { 20, -20 } });
    auto renderer = std::make_shared<PolygonRenderer>(polygon);
    renderer->setFillColor(Color::red());
    delegate.renderers[polygon.get()] = renderer;
    map->addOverlay(polygon);
    EXPECT_TRUE(near(colorAt(map->convertCoordinateToPoint({ 5, 21 }, nullptr)), OfflineBaseMap::kLandColor));
    EXPECT_TRUE(near(colorAt(map->convertCoordinateToPoint({ 25, -15 }, nullptr)), Color::red()));
    EXPECT_TRUE(near(colorAt(map->convertCoordinateToPoint({ 35, -17 }, nullptr)), OfflineBaseMap::kSeaColor));
}

TEST_F(MapViewTest, PanAndPinchMoveTheMap)
{
    map->setRegion({ { 0, 0 }, { 20, 20 } });
    host.renderFrame();
    LocationCoordinate2D before = map->centerCoordinate();
    delegate.events.clear();
    host.drag(Point(200, 240), Point(100, 240), 10, 0.3);
    host.advance(0.1);
    EXPECT_GT(map->centerCoordinate().longitude, before.longitude + 3) << "dragging left shows what lies east";
    EXPECT_NEAR(map->centerCoordinate().latitude, before.latitude, 0.5);
    ASSERT_FALSE(delegate.events.empty());
    EXPECT_EQ(delegate.events.front(), "will");
    EXPECT_EQ(delegate.events.back(), "did");

    double scale = map->zoomScale();
    host.pinch(Point(160, 240), 40, 160, 10, 0.3);
    host.advance(0.1);
    EXPECT_GT(map->zoomScale(), scale * 2);

    map->setZoomEnabled(false);
    map->setScrollEnabled(false);
    scale = map->zoomScale();
    before = map->centerCoordinate();
    host.drag(Point(200, 240), Point(100, 240), 10, 0.3);
    host.pinch(Point(160, 240), 40, 160, 10, 0.3);
    host.advance(0.1);
    EXPECT_EQ(map->zoomScale(), scale);
    EXPECT_EQ(map->centerCoordinate(), before);
}

TEST_F(MapViewTest, UserLocationFollowsTheLocationSource)
{
    auto source = std::make_shared<ScriptedLocationSource>();
    LocationServices::shared().resetForTesting(source);
    map->setShowsUserLocation(true);
    RunLoop::main().runUntilIdle();
    source->emitLocations({ Location({ 45.5, 4.8 }, 0, 20, 20, Clock::timeNow()) });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.events.back(), "user 45");
    ASSERT_TRUE(map->userLocation()->location());
    EXPECT_TRUE(map->viewForAnnotation(map->userLocation().get()));
    map->setRegion({ { 45.5, 4.8 }, { 1, 1 } });
    EXPECT_TRUE(map->isUserLocationVisible());
    map->setShowsUserLocation(false);
    EXPECT_FALSE(map->viewForAnnotation(map->userLocation().get()));
    EXPECT_FALSE(source->isRunning());
}

} // namespace
