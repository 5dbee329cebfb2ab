#include "platform/map/ImageryBaseMap.h"
#include "platform/map/MapLabels.h"
#include "platform/map/MapMultiPoint.h"
#include "platform/map/MapTestSupport.h"
#include "platform/map/MapTiles.h"
#include "platform/map/MapView.h"
#include "platform/map/OfflineBaseMap.h"
#include "platform/map/PolygonRenderer.h"

#include <platform/base/Clock.h>
#include <platform/hosts/OffscreenHost.h>
#include <platform/hosts/SdlHost.h>
#include <platform/location/LocationServices.h>
#include <platform/location/ScriptedLocationSource.h>
#include <platform/runtime/Application.h>
#include <platform/runtime/RunLoop.h>
#include <platform/sdl/SdlLibrary.h>
#include <platform/ui/Button.h>
#include <platform/ui/Screen.h>
#include <platform/ui/ViewActivation.h>
#include <platform/ui/Window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <set>

using namespace zx;

namespace {

// Answers the map's questions from settings and tables that a test fills in beforehand, and logs
// the notices as short strings in one list, so that a test can compare the order of notices of
// different kinds.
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
        // The identifier is the one given to new pins below, so a pin the map has taken back is
        // found here. It needs the new annotation set, and it keeps the drop and callout settings
        // it was made with, since those are applied to new pins only.
        if (auto reused = map.dequeueReusableAnnotationViewWithIdentifier("current")) {
            ++reuses;
            reused->setAnnotation(annotation);
            return reused;
        }
        auto pin = std::make_shared<PinAnnotationView>(annotation, "current");
        pin->setAnimatesDrop(drops);
        // Read when the pin is made: a test that wants callouts sets the flag before it adds its
        // annotations.
        if (callouts) {
            pin->setCanShowCallout(true);
            pin->setRightCalloutAccessoryView(Button::create(ButtonType::DetailDisclosure, Rect(0, 0, 28, 28)));
        }
        created.push_back(pin);
        return pin;
    }
    std::shared_ptr<OverlayView> mapViewViewForOverlay(MapView&, const std::shared_ptr<MapOverlay>& overlay) override
    {
        // An overlay without an entry gives nullptr, and the map then asks for a renderer instead.
        // The count comes first so that the lookup does not insert an empty entry.
        return overlayViews.count(overlay.get()) ? overlayViews[overlay.get()] : nullptr;
    }
    void mapViewAnnotationViewCalloutAccessoryControlTapped(MapView&, AnnotationView& view, Control&) override
    {
        events.push_back("accessory " + view.annotation()->title());
    }
    void mapViewDidAddAnnotationViews(MapView&, const std::vector<std::shared_ptr<AnnotationView>>& views) override
    {
        // Adds up over the calls, so two annotations count as 2 whether the map reports them
        // together or one by one.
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
        // The cast cuts the fraction off, so a latitude of 46.5 is logged as "user 46".
        events.push_back("user " + std::to_string(static_cast<int>(location.coordinate().latitude)));
    }

    std::vector<std::string> events;
    std::vector<std::shared_ptr<AnnotationView>> created;
    std::map<const MapOverlay*, std::shared_ptr<OverlayRenderer>> renderers;
    std::map<const MapOverlay*, std::shared_ptr<OverlayView>> overlayViews;
    bool callouts { false };
    bool drops { false };
    int reuses { 0 };
    std::size_t added { 0 };
};

// Keeps the map rects it was asked to draw.
class RecordingRenderer : public OverlayRenderer {
public:
    // With worker true the renderer allows the map to call it away from the main thread; the
    // choice is fixed for the renderer's life.
    RecordingRenderer(std::shared_ptr<MapOverlay> overlay, bool worker)
        : OverlayRenderer(std::move(overlay))
        , m_worker(worker)
    { }
    bool drawsOnWorkerThreads() const override { return m_worker; }
    void drawMapRect(const MapRect& rect, double zoomScale, GraphicsContext& context) override
    {
        // Guards the records below, because a renderer that allows worker threads may be called
        // from several of them at once.
        std::lock_guard lock(mutex);
        drawn.push_back(rect);
        scales.insert(zoomScale);
        // Stays true once a single call has come from another thread; clearing the drawn rects
        // does not reset it.
        offMainThread = offMainThread || !RunLoop::isMainThread();
        context.setFillColor(Color::green());
        // Fills the overlay's whole rectangle on each call, not just the part in the tile, so the
        // green shows wherever the overlay and a drawn tile meet.
        context.fillRect(rectForMapRect(overlay()->boundingMapRect()));
    }
    std::mutex mutex;
    std::vector<MapRect> drawn;
    std::set<double> scales;
    bool offMainThread { false };

private:
    bool m_worker;
};

// An overlay that is nothing but a rectangle. It need not be the whole world: tests also use it
// for the middle part of the visible map.
class WorldOverlay : public MapOverlay {
public:
    explicit WorldOverlay(MapRect rect)
        : m_rect(rect)
    { }
    MapRect boundingMapRect() const override { return m_rect; }

private:
    MapRect m_rect;
};

// An overlay view with one marker subview at its middle, drawing its tiles in a colour.
class MarkedOverlayView : public OverlayView {
public:
    explicit MarkedOverlayView(std::shared_ptr<MapOverlay> overlay)
        : OverlayView(std::move(overlay))
        , marker(View::create(Rect(0, 0, 10, 10)))
    {
        marker->setBackgroundColor(Color::blue());
        addSubview(marker);
    }
    void drawMapRect(const MapRect& rect, double, GraphicsContext& context) override
    {
        drawn.push_back(rect);
        context.setFillColor(Color::yellow());
        context.fillRect(rectForMapRect(overlay()->boundingMapRect()));
    }
    std::shared_ptr<View> marker;
    std::vector<MapRect> drawn;

protected:
    // Recentred at each layout, so the marker stays in the middle when the map gives the view a
    // new size.
    void layoutSubviews() override { marker->setCenter(bounds().center()); }
};

using maptest::near;

// The mean of the three colour channels, without weights and without regard to alpha: pure red
// gives a third, and white gives 1.
double brightness(const Color& c)
{
    return (c.r + c.g + c.b) / 3;
}

struct MapViewTest : ::testing::Test {
    // Declared first, so the manual clock is in place before the window and the map are made and
    // goes only after they are destroyed.
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<MapView> map = std::make_shared<MapView>(Rect(0, 0, 320, 480));
    // The map holds this as a plain pointer. As a later member it is destroyed before the map,
    // which is why the destructor takes it off the map first.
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
        // The location services and the main run loop are shared by the whole process, so both are
        // put back here; a scripted source or a pending timer would otherwise reach the next test.
        LocationServices::shared().resetForTesting();
        RunLoop::main().reset();
    }
    Color colorAt(Point p)
    {
        // Renders a frame on each call, so pending layout and drawing happen here too. The point
        // is in window coordinates and is cut to a whole pixel: at scale 2, (10.3, 5) reads pixel
        // (20, 10).
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
    // Pixels of a window rectangle that pass a test.
    int countPixels(const Rect& rect, const std::function<bool(const Color&)>& test)
    {
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        int count = 0;
        // One frame serves the whole rectangle. The first row and column are counted and the last
        // edge is not, so rectangles that share an edge do not count a pixel twice.
        for (int y = int(rect.minY() * s); y < int(rect.maxY() * s); ++y) {
            for (int x = int(rect.minX() * s); x < int(rect.maxX() * s); ++x)
                count += test(image->pixel(x, y));
        }
        return count;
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
    // In numbers: the cosine of 48.85 degrees is about 0.658, so half a degree of latitude takes
    // as much map as 0.76 degrees of longitude. Height then allows about 632 points a degree and
    // width 640; the smaller wins, and 320 points show about 0.506 degrees.
    EXPECT_GT(shown.span.longitudeDelta, 0.5);
    CoordinateRegion fits = map->regionThatFits(wanted);
    EXPECT_NEAR(fits.span.latitudeDelta, shown.span.latitudeDelta, 1e-9);
    // Exactly one pair of notices, already there without running the loop. Reading the region and
    // asking what fits, both done before this check, send none.
    EXPECT_EQ(delegate.events, (std::vector<std::string> { "will", "did" }));

    // The centre of the view shows the centre coordinate, and back.
    Point middle = map->convertCoordinateToPoint({ 48.85, 2.35 }, map.get());
    EXPECT_NEAR(middle.x, 160, 1e-6);
    EXPECT_NEAR(middle.y, 240, 1e-6);
    LocationCoordinate2D corner = map->convertPointToCoordinate({ 0, 0 }, map.get());
    // Longitude runs evenly across the view, so the left edge lies half the span from the centre.
    // Latitude does not run evenly, so the corner's latitude is not checked this way.
    EXPECT_NEAR(corner.longitude, 2.35 - shown.span.longitudeDelta / 2, 1e-6);

    // The world never shrinks below the view's width, and never pans past the poles.
    map->setRegion({ { 80, 0 }, { 170, 360 } });
    // At the smallest scale the square world is 320 points wide and so 320 high in a view of 480.
    // There is no room to scroll up or down, and the latitude of 80 asked for gives way to the
    // world's middle.
    EXPECT_NEAR(map->visibleMapRect().width(), kMapWorldSize, 1);
    EXPECT_NEAR(map->visibleMapRect().midY(), kMapWorldSize / 2, 1);
    map->setRegion({ { 84, 0 }, { 1, 1 } });
    EXPECT_GE(map->visibleMapRect().minY(), -1e-6);

    // Animated: the change arrives in steps and ends with one "did animated".
    delegate.events.clear();
    map->setCenterCoordinate({ 10, 20 }, true);
    // Only the first notice is there, because the steps of the animation wait for the run loop.
    // Advancing it by 1 is enough to reach the end.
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

    // Held across the removal, so that the comparison further down is with the same live view.
    auto niceView = map->viewForAnnotation(nice.get());
    map->removeAnnotation(nice);
    EXPECT_FALSE(niceView->superview());
    auto geneva = std::make_shared<PointAnnotation>(LocationCoordinate2D { 46.2, 6.14 }, "Geneva");
    map->addAnnotation(geneva);
    // The first two requests found nothing to reuse and made new pins; only this third one is
    // served by the view that Nice left behind.
    EXPECT_EQ(delegate.reuses, 1);
    EXPECT_EQ(map->viewForAnnotation(geneva.get()), niceView) << "the removed pin came back for the new place";

    // A tap on Lyon's pin selects it; the observer and the delegate hear it.
    auto lyonView = map->viewForAnnotation(lyon.get());
    std::vector<bool> observed;
    lyonView->addSelectedObserver([&](bool selected) { observed.push_back(selected); });
    host.renderFrame();
    // A place inside the pin's head in the pin's own coordinates, turned into window coordinates
    // because the host's touches are given in those.
    Point pinHead = lyonView->convertPointToView(Point(8, 8), nullptr);
    delegate.events.clear();
    host.tap(pinHead);
    // The manual clock stands still until it is advanced, so whatever the map leaves to a timer
    // after a tap happens here.
    host.advance(0.5);
    EXPECT_TRUE(lyonView->isSelected());
    EXPECT_EQ(map->selectedAnnotations(), std::vector<std::shared_ptr<MapAnnotation>> { lyon });

    // Selecting Geneva deselects Lyon; a tap on the open sea deselects everything.
    map->selectAnnotation(geneva, false);
    // The view is 32 points a degree wide here and shows longitudes 0 to 10, so this place is on
    // screen, about 96 points from the left edge and well away from both pins.
    Point sea = map->convertCoordinateToPoint({ 41, 3 }, nullptr);
    host.tap(sea);
    host.advance(0.5);
    EXPECT_TRUE(map->selectedAnnotations().empty());
    // Lyon was deselected when Geneva was selected. The tap on the sea does not tell its observer
    // a second time.
    EXPECT_EQ(observed, (std::vector<bool> { true, false }));
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "select Lyon"), 1);
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "deselect Geneva"), 1);
}

TEST_F(MapViewTest, AMarkerReadsAsItsPlaceAndEnterSelectsItAsATapWould)
{
    map->setRegion({ { 45, 5 }, { 10, 10 } });
    struct Case {
        const char* title;
        const char* subtitle;
        const char* name;
    };
    const Case cases[] = {
        { "Lyon", "12°, light rain", "Lyon, 12°, light rain" },
        { "Lyon", "", "Lyon" },
        { "", "12°", "12°" },
        { "", "", "" },
    };
    // Title and subtitle are joined by a comma only when both have text; an empty one drops out
    // together with the comma.
    for (const auto& c : cases) {
        auto place = std::make_shared<PointAnnotation>(LocationCoordinate2D { 45.76, 4.84 }, c.title, c.subtitle);
        map->addAnnotation(place);
        auto marker = map->viewForAnnotation(place.get());
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->accessibilityRole(), AccessibilityRole::PushButton);
        EXPECT_EQ(marker->accessibilityName(), c.name) << c.title << " / " << c.subtitle;
        // Hands the pin back, so the next case gets the same view with another annotation: the
        // name has to follow the annotation now set, not the one the view was made with.
        map->removeAnnotation(place);
    }

    auto lyon = std::make_shared<PointAnnotation>(LocationCoordinate2D { 45.76, 4.84 }, "Lyon");
    map->addAnnotation(lyon);
    host.renderFrame();
    auto marker = map->viewForAnnotation(lyon.get());
    EXPECT_TRUE(marker->isAccessibilityFocusable());
    // Goes through the activation path instead of a touch, and must end in the same selection as a
    // tap.
    EXPECT_TRUE(ViewActivation::activate(*marker));
    host.advance(0.5);
    EXPECT_TRUE(marker->isAccessibilitySelected());
    EXPECT_EQ(map->selectedAnnotations(), std::vector<std::shared_ptr<MapAnnotation>> { lyon });
}

// Stations that share a spot stand on a small circle about it, each one a
// tap can reach; they gather again when one goes, and the coordinates stay.
TEST_F(MapViewTest, CrowdedAnnotationsAreSpreadSoThatATapReachesEach)
{
    map->setRegion({ { 45, 5 }, { 10, 10 } });
    map->setSpreadsCrowdedAnnotations(true);
    LocationCoordinate2D spot { 44.5, 5.5 };
    std::vector<std::shared_ptr<MapAnnotation>> stations;
    for (const char* name : { "Tide", "Buoy", "Air" })
        stations.push_back(std::make_shared<PointAnnotation>(spot, name));
    auto lone = std::make_shared<PointAnnotation>(LocationCoordinate2D { 46.5, 3.0 }, "Lone");
    map->addAnnotations(stations);
    map->addAnnotation(lone);
    // The lone pin gets the flag too, so that it stays on its place because nothing stands near
    // it, not because it is left out.
    for (const auto& annotation : map->annotations())
        map->viewForAnnotation(annotation.get())->setSpreadsWhenCrowded(true);
    // The flags were set after the map had placed the views, so a new layout is asked for before
    // the frame is rendered.
    map->setNeedsLayout();
    host.renderFrame();

    Point natural = map->convertCoordinateToPoint(spot, map.get());
    std::vector<Rect> targets;
    for (const auto& station : stations) {
        auto view = map->viewForAnnotation(station.get());
        targets.push_back(view->frame());
        // A pin's centre normally stands off from its coordinate by the centre offset, so the
        // offset is added before measuring how far the spread moved it.
        EXPECT_LT(view->center().distanceTo(natural + view->centerOffset()), 40) << "a few points from its spot";
        EXPECT_EQ(station->coordinate().latitude, spot.latitude);
    }
    // Compares each pair once, since j starts behind i.
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j)
            EXPECT_FALSE(targets[i].intersects(targets[j])) << i << " and " << j;
    auto loneView = map->viewForAnnotation(lone.get());
    Point lonePoint = map->convertCoordinateToPoint(lone->coordinate(), map.get());
    EXPECT_EQ(loneView->center(), lonePoint + loneView->centerOffset()) << "a lone pin stays on its place";

    // The frames noted before the first tap serve for all three, so selecting one pin must not
    // move the others. Each tap also has to replace the selection the last one left.
    for (size_t i = 0; i < stations.size(); ++i) {
        host.tap(map->convertPointToView(targets[i].center(), nullptr));
        host.advance(0.5);
        EXPECT_EQ(map->selectedAnnotations(), std::vector<std::shared_ptr<MapAnnotation>> { stations[i] });
    }

    // Zoomed in or out the group keeps its size in points.
    map->setRegion({ { 45, 5 }, { 2, 2 } });
    host.renderFrame();
    for (size_t i = 0; i < stations.size(); ++i)
        EXPECT_EQ(map->viewForAnnotation(stations[i].get())->frame().size, targets[i].size);
    Rect first = map->viewForAnnotation(stations[0].get())->frame();
    Rect second = map->viewForAnnotation(stations[1].get())->frame();
    // Going from a span of 10 degrees to one of 2 makes the map about five times larger. A spread
    // kept in map units would have grown as much; this one is in points and keeps its distances.
    EXPECT_NEAR(first.center().distanceTo(second.center()), targets[0].center().distanceTo(targets[1].center()), 0.01);

    // With two left they stand side by side; with one it is back on its place.
    map->removeAnnotation(stations[2]);
    host.renderFrame();
    EXPECT_FALSE(map->viewForAnnotation(stations[0].get())
                     ->frame()
                     .intersects(map->viewForAnnotation(stations[1].get())->frame()));
    map->removeAnnotation(stations[1]);
    host.renderFrame();
    auto last = map->viewForAnnotation(stations[0].get());
    EXPECT_EQ(last->center(), map->convertCoordinateToPoint(spot, map.get()) + last->centerOffset());
}

TEST_F(MapViewTest, OverlayRenderersDrawTheVisibleTiles)
{
    // Starts at the middle of the world and asks for a 64th of its width, so the view shows a
    // small part of the map with no edge of the world in it.
    map->setVisibleMapRect(mapRectMake(kMapWorldSize / 2, kMapWorldSize / 2, kMapWorldSize / 64, kMapWorldSize / 64));
    MapRect visible = map->visibleMapRect();
    auto overlay = std::make_shared<WorldOverlay>(mapRectWorld());
    auto background = std::make_shared<RecordingRenderer>(overlay, false);
    // A quarter is taken off each side, which leaves the middle half of the visible map in each
    // direction: fewer tiles than the whole view, but the centre still inside.
    auto tiled = std::make_shared<WorldOverlay>(visible.insetBy(visible.width() / 4, visible.height() / 4));
    auto workers = std::make_shared<RecordingRenderer>(tiled, true);
    workers->setAlpha(1);
    // Entered before the overlays are added, because adding an overlay makes the map ask the
    // delegate how to show it.
    delegate.renderers[overlay.get()] = background;
    delegate.renderers[tiled.get()] = workers;
    map->addOverlay(overlay, OverlayLevel::AboveRoads);
    map->addOverlay(tiled);
    EXPECT_EQ(map->overlays().size(), 2u);
    EXPECT_EQ(map->rendererForOverlay(tiled.get()), workers);

    host.renderFrame();
    // The first frame may include work that belongs to the start. Its records are dropped, and the
    // redraw asked for below is counted alone, one call for each visible tile.
    background->drawn.clear();
    workers->drawn.clear();
    map->setNeedsDisplay();
    host.renderFrame();
    auto tiles = MapTiles::tilesForMapRect(visible, map->zoomScale());
    EXPECT_EQ(background->drawn.size(), tiles.size());
    // The scales were not cleared with the rects, so this covers both frames: the renderer has
    // been given the map's own scale and no other.
    EXPECT_EQ(std::set<double>(background->scales), std::set<double> { map->zoomScale() });
    for (const auto& rect : background->drawn)
        EXPECT_TRUE(std::find(tiles.begin(), tiles.end(), rect) != tiles.end());
    EXPECT_FALSE(background->offMainThread);
    EXPECT_FALSE(workers->drawn.empty());
    EXPECT_LT(workers->drawn.size(), tiles.size()) << "only the tiles the overlay touches";
    // True as soon as one tile was drawn away from the main thread; tiles drawn on the main thread
    // as well would not matter.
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
    // Three samples: land away from the polygon, the middle of the polygon, which spans 20 to 30
    // north and 10 to 20 west, and sea five degrees above its upper edge, where the fill must not
    // reach.
    EXPECT_TRUE(near(colorAt(map->convertCoordinateToPoint({ 5, 21 }, nullptr)), OfflineBaseMap::kLandColor));
    EXPECT_TRUE(near(colorAt(map->convertCoordinateToPoint({ 25, -15 }, nullptr)), Color::red()));
    EXPECT_TRUE(near(colorAt(map->convertCoordinateToPoint({ 35, -17 }, nullptr)), OfflineBaseMap::kSeaColor));
}

// A frame drawn while the wheel zooms (which lands the map at a new scale on
// each frame) shows what the map shows drawn again standing still there, and
// again from the pictures it keeps of its tiles: land, sea and coast, an
// overlay above them, and the copy of the world beyond the date line.
TEST_F(MapViewTest, AFrameWhileTheWheelZoomsShowsWhatTheStillMapShows)
{
    map->setRegion({ { 50, 175 }, { 70, 70 } });
    auto polygon = std::make_shared<MapPolygon>(
        std::vector<LocationCoordinate2D> { { 55, 170 }, { 55, 178 }, { 45, 178 }, { 45, 170 } });
    auto renderer = std::make_shared<PolygonRenderer>(polygon);
    renderer->setFillColor(Color::red());
    delegate.renderers[polygon.get()] = renderer;
    map->addOverlay(polygon);
    host.renderFrame();
    // Counts the pixels that differ by more than the comparison allows. Both images must be of the
    // same size, as the loops run over the first one's.
    auto unlike = [](const ImagePtr& a, const ImagePtr& b) {
        int count = 0;
        for (int y = 0; y < a->pixelHeight(); ++y)
            for (int x = 0; x < a->pixelWidth(); ++x)
                count += !near(a->pixel(x, y), b->pixel(x, y));
        return count;
    };
    // Off the centre on purpose, so that a wheel turn moves the map's centre as well as its scale.
    Point at = map->bounds().center() + Point(37, -51);
    // One notch is a factor of 1.25, so the map stands at 1.25, then 1.5625 and then 0.8 times its
    // first scale: both directions are covered.
    for (double notches : { 1.0, 1.0, -3.0 }) {
        SCOPED_TRACE(notches);
        map->scrollWheel(at, notches);
        auto zooming = host.renderFrame();
        map->setNeedsDisplay();
        auto still = host.renderFrame();
        map->setNeedsDisplay();
        auto kept = host.renderFrame();
        EXPECT_EQ(unlike(zooming, still), 0);
        EXPECT_EQ(unlike(kept, still), 0);
    }
    // Three empty frames would agree as well, so this makes sure that the overlay and the land
    // were really in the pictures compared.
    EXPECT_GT(countPixels(map->frame(), [](const Color& c) { return near(c, Color::red()); }), 100);
    EXPECT_GT(countPixels(map->frame(), [](const Color& c) { return near(c, OfflineBaseMap::kLandColor); }), 100);
}

// The offline tiles drawn for the first time are drawn as they are; once the
// map has held still a moment their pictures are made, and a pan paints what
// drawing shows. Short of memory, the pictures go.
TEST_F(MapViewTest, OfflineTilesGetTheirPicturesWhileStillAndLoseThemShortOfMemory)
{
    map->setRegion({ { 20, 10 }, { 60, 60 } });
    host.renderFrame();
    // Rendering a frame does not move the clock, so the map has not yet held still for any time
    // and no picture has been made.
    EXPECT_EQ(map->keptTilePictures(), 0u);
    host.renderAfter(1);
    size_t kept = map->keptTilePictures();
    EXPECT_GT(kept, 0u);
    // Panned by whole pixels: the tiles in view are painted from their
    // pictures, and the pan's frame makes none.
    map->setCenterCoordinate(map->convertPointToCoordinate(Point(170, 240), map.get()));
    // Both points are worked out after the pan, which moved the map by 10 points sideways, from
    // (160, 240) to (170, 240) as the new centre.
    Point sea = map->convertCoordinateToPoint({ 35, -17 }, nullptr);
    Point land = map->convertCoordinateToPoint({ 5, 21 }, nullptr);
    EXPECT_TRUE(near(colorAt(sea), OfflineBaseMap::kSeaColor));
    // Must follow the colour check above, which renders the first frame after the pan; before it
    // the count would say nothing about that frame.
    EXPECT_EQ(map->keptTilePictures(), kept);
    EXPECT_TRUE(near(colorAt(land), OfflineBaseMap::kLandColor));
    Application::shared().dispatchDidReceiveMemoryWarning();
    EXPECT_EQ(map->keptTilePictures(), 0u);
    // With the pictures gone the tiles are drawn directly again, so the map looks the same as
    // before.
    EXPECT_TRUE(near(colorAt(land), OfflineBaseMap::kLandColor));
}

// The map's picture is drawn again into the last one's pixels, which are
// not cleared first: it shows what a fresh picture shows, at one, one and a
// half and two pixels a point, over the date line, where the view lies
// between pixels and where the world is smaller than the view (and leaves
// the picture clear above and below it). Two maps go through the same
// camera and frames (their kept tiles alike); the second draws afresh.
TEST_F(MapViewTest, APictureDrawnAgainShowsWhatAFreshOneShows)
{
    struct Case {
        const char* what;
        double scale;
        Size size;
        CoordinateRegion region;
        bool leavesClear;
    };
    // The sizes and scales set where the view's edges fall: 320 points at 1.5 are 480 whole
    // pixels, while 320.25 points at 2 are 640.5, which ends in the middle of a pixel.
    const Case cases[] = {
        { "a coast", 1, Size(320, 480), { { 30, -81 }, { 12, 12 } }, false },
        { "over the date line", 1.5, Size(320, 480), { { 62, 179.5 }, { 20, 20 } }, false },
        { "at two pixels a point", 2, Size(320, 480), { { 48, 9 }, { 3, 3 } }, false },
        { "between pixels", 2, Size(320.25, 480.5), { { 30, -81 }, { 12, 12 } }, false },
        { "a world smaller than the view", 2, Size(320, 480), { { 0, 0 }, { 170, 360 } }, true },
    };
    auto fresh = std::make_shared<MapView>(Rect(0, 0, 320, 480));
    window->addSubview(fresh);
    // Copies the whole pixel buffer, stride times height, so the comparison is exact to the byte
    // and includes any padding at the row ends.
    auto bytes = [](const ImagePtr& image) {
        cairo_surface_t* s = image->surface();
        const auto* data = cairo_image_surface_get_data(s);
        return std::vector<uint8_t>(data, data + size_t(cairo_image_surface_get_stride(s)) * image->pixelHeight());
    };
    auto clearPixels = [](const ImagePtr& image) {
        int count = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x)
                count += image->pixel(x, y).a == 0;
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto* m : { map.get(), fresh.get() }) {
            // MapView overrides this method as protected, so it cannot be called on a MapView from
            // here. Through the base class it can, and being virtual it still runs the map's own
            // version.
            static_cast<View*>(m)->setFrame(Rect(Point(), c.size));
            // A first region that fills the view, so every pixel of the old picture is painted.
            // Anything the next drawing failed to cover would then show up as a leftover.
            m->setRegion({ { 40, -100 }, { 20, 20 } });
        }
        // The surface's address stands for the buffer; it is compared further down to prove that
        // the next picture went into the same one.
        cairo_surface_t* pixels = map->layer().drawnContents(c.scale)->surface();
        fresh->layer().drawnContents(c.scale);
        EXPECT_EQ(clearPixels(map->layer().drawnContents(c.scale)), 0) << "the last picture covers the view";
        for (auto* m : { map.get(), fresh.get() })
            m->setRegion(c.region);
        // Only the second map gives up its picture, so it has to start a new one while the first
        // draws into the pixels it already has.
        fresh->layer().releaseDrawnContents();
        ImagePtr again = map->layer().drawnContents(c.scale);
        ImagePtr drawn = fresh->layer().drawnContents(c.scale);
        EXPECT_EQ(again->surface(), pixels) << "drawn into the same pixels";
        EXPECT_TRUE(bytes(again) == bytes(drawn)) << "the same bytes";
        // Only the last case leaves clear pixels: there the world is 320 points high in a view of
        // 480, which leaves 80 points free above and 80 below.
        EXPECT_EQ(clearPixels(drawn) > 0, c.leavesClear);
    }
    fresh->removeFromSuperview();
}

TEST_F(MapViewTest, PanAndPinchMoveTheMap)
{
    map->setRegion({ { 0, 0 }, { 20, 20 } });
    host.renderFrame();
    LocationCoordinate2D before = map->centerCoordinate();
    delegate.events.clear();
    // The view shows 20 degrees over 320 points, 16 points a degree, so 100 points to the left are
    // at most 6.25 degrees to the east. The check below asks for more than 3 and leaves room for
    // the part of a drag that goes by before it counts as one.
    host.drag(Point(200, 240), Point(100, 240), 10, 0.3);
    host.advance(0.1);
    EXPECT_GT(map->centerCoordinate().longitude, before.longitude + 3) << "dragging left shows what lies east";
    EXPECT_NEAR(map->centerCoordinate().latitude, before.latitude, 0.5);
    ASSERT_FALSE(delegate.events.empty());
    // Only the first and the last notice are fixed; how many come between depends on the steps of
    // the drag.
    EXPECT_EQ(delegate.events.front(), "will");
    EXPECT_EQ(delegate.events.back(), "did");

    double scale = map->zoomScale();
    // The fingers go from 40 to 160, a factor of 4; the check asks for more than 2, so the start
    // of the pinch may be lost.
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
    // Compared exactly, not nearly: with both switches off the gestures must not touch the camera
    // at all.
    EXPECT_EQ(map->zoomScale(), scale);
    EXPECT_EQ(map->centerCoordinate(), before);
}

TEST_F(MapViewTest, UserLocationFollowsTheLocationSource)
{
    auto source = std::make_shared<ScriptedLocationSource>();
    // Installed before the map is told to show the location, so that the map's location manager
    // finds the scripted source when it starts.
    LocationServices::shared().resetForTesting(source);
    std::vector<std::string> moves;
    // The observer is given the new location first and the old one second; the text puts them in
    // order of time. The very first update has no old one and reads "none".
    auto observer = map->userLocation()->addLocationObserver(
        [&](const std::optional<Location>& now, const std::optional<Location>& before) {
            auto text = [](const std::optional<Location>& l) {
                return l ? std::to_string(static_cast<int>(l->coordinate().latitude)) : std::string("none");
            };
            moves.push_back(text(before) + " -> " + text(now));
        });
    map->setShowsUserLocation(true);
    // The loop runs before the first position is sent and after each one, so the two positions
    // arrive as two separate updates, not as one.
    RunLoop::main().runUntilIdle();
    source->emitLocations({ Location({ 45.5, 4.8 }, 0, 20, 20, Clock::timeNow()) });
    RunLoop::main().runUntilIdle();
    source->emitLocations({ Location({ 46.5, 4.8 }, 0, 20, 20, Clock::timeNow()) });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate.events.back(), "user 46");
    EXPECT_EQ(moves, (std::vector<std::string> { "none -> 45", "45 -> 46" }));
    // The observer refers to a list local to this test, while the map belongs to the fixture and
    // lives longer, so the observer has to go before the test ends.
    map->userLocation()->removeLocationObserver(observer);
    ASSERT_TRUE(map->userLocation()->location());
    EXPECT_TRUE(map->viewForAnnotation(map->userLocation().get()));
    map->setRegion({ { 46.5, 4.8 }, { 1, 1 } });
    EXPECT_TRUE(map->isUserLocationVisible());
    map->setShowsUserLocation(false);
    EXPECT_FALSE(map->viewForAnnotation(map->userLocation().get()));
    // Hiding the location must stop the source as well as remove the view.
    EXPECT_FALSE(source->isRunning());
}

TEST_F(MapViewTest, TheSelectedPinShowsItsCalloutAndItsAccessoryTellsTheDelegate)
{
    delegate.callouts = true;
    map->setRegion({ { 45, 5 }, { 10, 10 } });
    auto lyon = std::make_shared<PointAnnotation>(LocationCoordinate2D { 45.76, 4.84 }, "Lyon", "Rhône");
    // Has no title, which is what the later check needs: selecting it must show no callout.
    auto sea = std::make_shared<PointAnnotation>(LocationCoordinate2D { 42.0, 5.0 });
    map->addAnnotations({ lyon, sea });
    auto pin = map->viewForAnnotation(lyon.get());
    host.renderFrame();
    EXPECT_FALSE(map->calloutView());

    host.tap(pin->convertPointToView(Point(8, 8), nullptr));
    host.advance(0.5);
    ASSERT_TRUE(pin->isSelected());
    CalloutView* callout = map->calloutView();
    ASSERT_TRUE(callout);
    EXPECT_EQ(callout->titleLabel().text(), "Lyon");
    EXPECT_EQ(callout->subtitleLabel().text(), "Rhône");
    EXPECT_EQ(callout->rightAccessoryView(), pin->rightCalloutAccessoryView().get());
    // Its pointer ends on the pin's head, its body above it.
    Rect bubble = callout->convertRectToView(callout->bounds(), nullptr);
    Rect head = pin->convertRectToView(pin->bounds(), nullptr);
    EXPECT_NEAR(bubble.maxY(), head.minY(), 0.5);
    // The arrow's place is measured from the bubble's left edge, so the sum is its position in the
    // window, which must be the middle of the pin.
    EXPECT_NEAR(bubble.minX() + callout->arrowX(), head.midX(), 0.5);

    // On screen: a light bubble where the map was, the title in dark letters.
    Point inside(bubble.minX() + 4, bubble.minY() + CalloutView::kBodyHeight / 2);
    EXPECT_GT(brightness(colorAt(inside)), 0.9);
    Rect title = callout->titleLabel().convertRectToView(callout->titleLabel().bounds(), nullptr);
    // Looks only inside the title's own rectangle and asks for more than 20 dark pixels, enough to
    // show that letters were drawn without fixing their shape.
    EXPECT_GT(countPixels(title, [](const Color& c) { return brightness(c) < 0.3; }), 20);

    // The accessory button tells the delegate; the pin stays selected.
    delegate.events.clear();
    auto* accessory = callout->rightAccessoryView();
    host.tap(accessory->convertPointToView(accessory->bounds().center(), nullptr));
    host.advance(0.5);
    // The accessory notice is the only one: the tap must not also reach the map below, which would
    // deselect the pin.
    EXPECT_EQ(delegate.events, std::vector<std::string> { "accessory Lyon" });
    EXPECT_TRUE(pin->isSelected());
    ASSERT_TRUE(map->calloutView());

    // The callout follows the pin when the map moves.
    map->setCenterCoordinate({ 45, 6 });
    host.renderFrame();
    // The callout is asked for again after the move and measured in window coordinates, like the
    // pin, so the two can be compared.
    bubble = map->calloutView()->convertRectToView(map->calloutView()->bounds(), nullptr);
    head = pin->convertRectToView(pin->bounds(), nullptr);
    EXPECT_NEAR(bubble.maxY(), head.minY(), 0.5);

    // Deselected by a tap on the open sea: the bubble is gone from the screen.
    inside = Point(bubble.minX() + 4, bubble.minY() + CalloutView::kBodyHeight / 2);
    host.tap(map->convertCoordinateToPoint({ 41, 3 }, nullptr));
    host.advance(0.5);
    EXPECT_FALSE(pin->isSelected());
    EXPECT_FALSE(map->calloutView());
    // Reads the spot where the bubble last stood, after the map had moved, and not its first
    // place.
    EXPECT_LT(brightness(colorAt(inside)), 0.9);

    // No title, no callout; and none without the flag.
    map->selectAnnotation(sea, false);
    EXPECT_FALSE(map->calloutView());
    // The titleless pin is the selected one now, so Lyon can be selected anew and the flag is
    // looked at afresh.
    pin->setCanShowCallout(false);
    map->selectAnnotation(lyon, false);
    EXPECT_FALSE(map->calloutView());
    pin->setCanShowCallout(true);
    // Lyon is still selected from the step before, so it is deselected first; that way the next
    // selection is a real change and can bring up the callout.
    map->deselectAnnotation(lyon, false);
    map->selectAnnotation(lyon, false);
    ASSERT_TRUE(map->calloutView());
    map->removeAnnotation(lyon);
    EXPECT_FALSE(map->calloutView()) << "a removed annotation takes its callout along";

    // A pin near the top edge: the map moves down until its whole callout shows.
    auto north = std::make_shared<PointAnnotation>(LocationCoordinate2D { 45.76, 4.84 }, "North");
    // Lyon's pin is free again, so the delegate hands it out for this annotation. It was given its
    // callout flag back above, which this part relies on.
    map->addAnnotation(north);
    map->setCenterCoordinate({ 41, 4.84 });
    host.renderFrame();
    // Checks the setup: with the centre at 41 degrees the pin's place is only about 30 points
    // below the top edge, so a callout above it cannot fit without a move.
    ASSERT_LT(map->viewForAnnotation(north.get())->frame().minY(), CalloutView::kBodyHeight);
    double latitude = map->centerCoordinate().latitude;
    map->selectAnnotation(north, false);
    host.renderFrame();
    ASSERT_TRUE(map->calloutView());
    // To bring the pin down the screen the map has to look further north. It moves just as far as
    // needed, which leaves the padding as the gap above the bubble.
    EXPECT_GT(map->centerCoordinate().latitude, latitude);
    EXPECT_NEAR(map->calloutView()->frame().minY(), CalloutView::kPadding, 0.5);
    EXPECT_NEAR(map->calloutView()->frame().maxY(), map->viewForAnnotation(north.get())->frame().minY(), 0.5);
}

TEST_F(MapViewTest, DoubleTapTwoFingerTapAndWheelZoomAboutThePointWithinTheLimits)
{
    map->setRegion({ { 45, 5 }, { 20, 20 } });
    host.renderFrame();
    struct Case {
        const char* gesture;
        double factor;
    };
    // Away from the centre of the view, so a zoom about the centre would shift the place under
    // this point and fail the checks.
    const Point at(90, 320);
    // The factor also picks the gesture below. The wheel's is two notches of 1.25, which makes
    // 1.5625.
    for (const Case& c : { Case { "double tap", 2 }, Case { "two-finger tap", 0.5 }, Case { "wheel", 1.5625 } }) {
        SCOPED_TRACE(c.gesture);
        double before = map->zoomScale();
        LocationCoordinate2D under = map->convertPointToCoordinate(at, nullptr);
        delegate.events.clear();
        if (c.factor == 2) {
            host.tap(at, 2);
        } else if (c.factor == 0.5) {
            // The fingers stand 20 points to either side, so their middle is the point tested.
            // They lift where they went down, which keeps this a tap and not a pinch.
            host.touchDown(0, at - Point(20, 0));
            host.touchDown(1, at + Point(20, 0));
            host.advance(0.05);
            host.touchUp(0, at - Point(20, 0));
            host.touchUp(1, at + Point(20, 0));
        } else {
            // The wheel call takes a point of the map view while the touches take window points,
            // hence the conversion.
            map->scrollWheel(map->convertPointFromView(at, nullptr), 2);
        }
        host.advance(1);
        EXPECT_NEAR(map->zoomScale() / before, c.factor, 1e-6);
        LocationCoordinate2D still = map->convertPointToCoordinate(at, nullptr);
        EXPECT_NEAR(still.latitude, under.latitude, 1e-6);
        EXPECT_NEAR(still.longitude, under.longitude, 1e-6);
        ASSERT_FALSE(delegate.events.empty());
        // Only the beginning of the notices is compared, because a zoom may or may not be animated
        // and the text differs in its ending.
        EXPECT_EQ(delegate.events.front().substr(0, 4), "will");
        EXPECT_EQ(delegate.events.back().substr(0, 3), "did");
    }

    // The wheel stops at the closest zoom, and then changes nothing.
    Point middle = map->bounds().center();
    // A factor of 1.25 to the power of 200 is about 2.4 times ten to the 19th, far past the limit,
    // so the scale must stop exactly at the maximum.
    map->scrollWheel(middle, 200);
    EXPECT_DOUBLE_EQ(map->zoomScale(), MapView::kMaximumZoomScale);
    delegate.events.clear();
    map->scrollWheel(middle, 1);
    host.tap(map->convertPointToView(middle, nullptr), 2);
    host.advance(1);
    EXPECT_DOUBLE_EQ(map->zoomScale(), MapView::kMaximumZoomScale);
    // At the limit a further zoom in changes nothing, so not even a pair of region notices is
    // sent.
    EXPECT_TRUE(delegate.events.empty());
    map->scrollWheel(middle, -400);
    EXPECT_DOUBLE_EQ(map->zoomScale(), map->minimumZoomScale());

    // The desktop's wheel finds the map under the pointer, and only there.
    map->setRegion({ { 45, 5 }, { 20, 20 } });
    auto cover = View::create(Rect(0, 0, 320, 60));
    window->addSubview(cover);
    double before = map->zoomScale();
    // False means that no view took the wheel. The cover lies on top of the map in the upper 60
    // points, and the wheel must not fall through to the map below.
    EXPECT_FALSE(Window::dispatchWheel(Point(100, 30), 0, 2)) << "another view lies over the map there";
    EXPECT_EQ(map->zoomScale(), before);
    EXPECT_TRUE(Window::dispatchWheel(Point(100, 300), 0, 2));
    EXPECT_NEAR(map->zoomScale() / before, MapView::kWheelZoomPerNotch * MapView::kWheelZoomPerNotch, 1e-9);
    cover->removeFromSuperview();

    // Zooming switched off: neither the wheel nor a double tap zooms.
    map->setZoomEnabled(false);
    // With zooming off the map does not claim the wheel, so the dispatch reports it as unused and
    // its caller can do something else with it.
    EXPECT_FALSE(Window::dispatchWheel(Point(100, 300), 0, 2));
    double scale = map->zoomScale();
    map->scrollWheel(middle, 3);
    host.tap(map->convertPointToView(middle, nullptr), 2);
    host.advance(1);
    EXPECT_EQ(map->zoomScale(), scale);
}

// The desktop host hands the wheel to the view under the pointer through its
// ordinary event dispatch: over a map it zooms about the pointer; elsewhere it
// scrolls as before. Nothing watches SDL's queue from another thread.
TEST(MapWheel, TheHostsWheelZoomsTheMapUnderThePointer)
{
    // Set before the host opens SDL, which reads it at its start; the dummy driver needs no
    // display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = Window::create(Screen::mainScreen().bounds());
    auto map = std::make_shared<MapView>(Rect(0, 100, 320, 380));
    window->addSubview(map);
    window->makeKeyAndVisible();
    map->setRegion({ { 45, 5 }, { 20, 20 } });

    SdlHost host;
    ASSERT_TRUE(host.open("test", 1));
    const SdlLibrary* sdl = SdlLibrary::get();
    // Builds a wheel event that carries its own pointer position, so the test does not depend on
    // where a real mouse is.
    auto wheel = [sdl](int x, int y, int notches) {
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches;
        event.wheel.mouseX = x;
        event.wheel.mouseY = y;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        sdl->SDL_PushEvent(&event);
    };
    Point pointer(100, 300);
    LocationCoordinate2D under = map->convertPointToCoordinate(pointer, nullptr);
    double before = map->zoomScale();
    wheel(int(pointer.x), int(pointer.y), 2);
    wheel(100, 40, 2); // above the map: no zoom
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    // Queued last: the loop takes events in order, so both wheel events are handled before this
    // one ends it.
    sdl->SDL_PushEvent(&quit);
    EXPECT_EQ(host.run(), 0);

    // The scale grew by two notches, 1.5625, and not four, which also shows that the second event,
    // 60 points above the map, had no effect on it.
    EXPECT_NEAR(map->zoomScale() / before, MapView::kWheelZoomPerNotch * MapView::kWheelZoomPerNotch, 1e-9);
    LocationCoordinate2D still = map->convertPointToCoordinate(pointer, nullptr);
    EXPECT_NEAR(still.latitude, under.latitude, 1e-6);
    EXPECT_NEAR(still.longitude, under.longitude, 1e-6);
    SDL_EventFilter filter = nullptr;
    void* data = nullptr;
    // SDL answers false when no event filter is set, which is what this test asks for after the
    // host has run.
    EXPECT_FALSE(sdl->SDL_GetEventFilter(&filter, &data));
    // There is no fixture here to do it, so the shared run loop is emptied by hand for the tests
    // that follow.
    RunLoop::main().reset();
}

TEST_F(MapViewTest, DroppedPinsFallFromAboveAndLandOnTheirPlace)
{
    // Set before the annotations are added, since a pin gets this setting when it is made.
    delegate.drops = true;
    map->setRegion({ { 45, 5 }, { 10, 10 } });
    host.renderFrame();
    auto lyon = std::make_shared<PointAnnotation>(LocationCoordinate2D { 45.76, 4.84 }, "Lyon");
    auto nice = std::make_shared<PointAnnotation>(LocationCoordinate2D { 43.70, 7.27 }, "Nice");
    map->addAnnotations({ lyon, nice });
    auto first = map->viewForAnnotation(lyon.get());
    auto second = map->viewForAnnotation(nice.get());
    Point head = first->convertPointToView(Point(8, 8), nullptr);
    host.renderFrame();
    host.advance(0.1);
    // Part way: both still well above their places, the second (started later) further from its own.
    auto stillToFall = [&](const std::shared_ptr<AnnotationView>& pin) {
        // The way a pin falls, from just above the map's top edge to its place. With the centre at
        // y 200 and a height of 40 it is 240 points; a shift of -120 on screen then gives 0.5, and
        // 0 means it has landed.
        double start = pin->center().y - map->bounds().minY() + pin->bounds().height();
        return -pin->layer().presentationTransform().ty / start;
    };
    EXPECT_GT(stillToFall(first), 0.5);
    EXPECT_LT(stillToFall(first), 1);
    // The second pin starts later, so at the same moment more of its own way is left. Shares are
    // compared, not points, because the two ways differ in length.
    EXPECT_GT(stillToFall(second), stillToFall(first));
    EXPECT_FALSE(near(colorAt(head), Color::fromHex(0xD0312D)));

    host.advance(1);
    EXPECT_TRUE(near(colorAt(head), Color::fromHex(0xD0312D))) << "the red head on Lyon";
    for (const auto& pin : { first, second }) {
        // Both the view's own transform and the one shown on screen must be back to nothing, so no
        // rest of the fall stays on the pin.
        EXPECT_EQ(pin->transform(), AffineTransform());
        EXPECT_EQ(pin->layer().presentationTransform(), AffineTransform());
    }
    Point tip = map->convertCoordinateToPoint(lyon->coordinate(), nullptr);
    Rect frame = first->convertRectToView(first->bounds(), nullptr);
    // The pin's tip is the middle of its lower edge, and that is what has to stand on the
    // coordinate.
    EXPECT_NEAR(frame.maxY(), tip.y, 0.5);
    EXPECT_NEAR(frame.midX(), tip.x, 0.5);
}

TEST_F(MapViewTest, EachMapTypeHasItsOwnOfflineLook)
{
    map->setRegion({ { 10, -20 }, { 90, 90 } });
    Point ocean = map->convertCoordinateToPoint({ -15, -25 }, nullptr);
    Point africa = map->convertCoordinateToPoint({ 5, 21 }, nullptr);
    LocationCoordinate2D labelPlace;
    for (const auto& place : MapLabels::placeNames()) {
        if (std::string(place.name) == "Atlantic Ocean")
            labelPlace = place.coordinate;
    }
    Point label = map->convertCoordinateToPoint(labelPlace, nullptr);
    Rect aroundLabel(label.x - 30, label.y - 5, 60, 10);
    auto white = [](const Color& c) { return brightness(c) > 0.85; };
    // The difference between the brightest and the darkest of 40 pixels in a row to the right of a
    // point. A flat colour gives 0, so a value above a small limit shows a texture.
    auto spread = [&](Point from) {
        double lowest = 1, highest = 0;
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        for (int i = 0; i < 40; ++i) {
            double b = brightness(image->pixel(int(from.x * s) + i, int(from.y * s)));
            lowest = std::min(lowest, b);
            highest = std::max(highest, b);
        }
        return highest - lowest;
    };

    EXPECT_EQ(map->mapType(), MapType::Standard);
    EXPECT_TRUE(near(colorAt(ocean), OfflineBaseMap::kSeaColor));
    EXPECT_TRUE(near(colorAt(africa), OfflineBaseMap::kLandColor));
    // Counted for this type first, so that the white pixels found later for the hybrid type are
    // known to come from its label and not from the base map.
    EXPECT_EQ(countPixels(aroundLabel, white), 0);

    // Satellite: dark, textured sea and land; no labels.
    map->setMapType(MapType::Satellite);
    Color sea = colorAt(ocean);
    Color land = colorAt(africa);
    EXPECT_LT(brightness(sea), 0.25);
    EXPECT_GT(sea.b, sea.r);
    EXPECT_LT(brightness(land), brightness(OfflineBaseMap::kLandColor) - 0.2);
    EXPECT_GT(land.g, land.b) << "land is green to brown, not blue";
    EXPECT_GT(spread(ocean), 0.01) << "the sea has a texture";
    EXPECT_GT(spread(africa), 0.02) << "so has the land";
    EXPECT_EQ(countPixels(aroundLabel, white), 0);
    // The generated tiles run on from one to the next.
    auto left = ImageryBaseMap::textureTile(3, 7, 3, false);
    // At level 3 the columns go from 0 to 7, so column 0 is the one east of column 7, and column
    // -1 wraps round to 7.
    auto right = ImageryBaseMap::textureTile(3, 0, 3, false);
    EXPECT_EQ(left, ImageryBaseMap::textureTile(3, -1, 3, false)) << "the same tile west of the date line";
    // The last pixel of one tile meets the first of the next in three rows, the top one, one
    // within and the bottom one. They need only be close, not equal, as they are neighbours and
    // not the same pixel.
    for (int y : { 0, 100, 255 }) {
        Color edge = left->pixel(255, y);
        Color across = right->pixel(0, y);
        EXPECT_LT(std::fabs(brightness(edge) - brightness(across)), 0.05) << "row " << y;
    }

    // Hybrid: the same imagery with the graticule and the names over it.
    map->setMapType(MapType::Hybrid);
    EXPECT_LT(brightness(colorAt(ocean)), 0.3);
    EXPECT_GT(countPixels(aroundLabel, white), 10) << "\"Atlantic Ocean\" is written there";
    Point equator = map->convertCoordinateToPoint({ 0, -38 }, nullptr);
    Color onLine = colorAt(equator);
    // Four points below the line, close enough to have the same sea behind it, so the difference
    // in brightness comes from the line itself.
    Color offLine = colorAt(equator + Point(0, 4));
    EXPECT_GT(brightness(onLine), brightness(offLine) + 0.1) << "the equator is drawn";
    EXPECT_EQ(MapLabels::latitudeText(30), "30°N");
    EXPECT_EQ(MapLabels::longitudeText(-12.5), "12.5°W");
    EXPECT_EQ(MapLabels::longitudeText(0), "0°");
}

TEST_F(MapViewTest, AnOverlayViewCoversItsOverlayAndCarriesItsSubviews)
{
    map->setRegion({ { 45, 5 }, { 20, 20 } });
    MapRect visible = map->visibleMapRect();
    // The middle half of the view in each direction, about 160 by 240 points, so the marker at its
    // centre has plenty of the overlay's own colour around it.
    auto area = std::make_shared<WorldOverlay>(visible.insetBy(visible.width() / 4, visible.height() / 4));
    auto view = std::make_shared<MarkedOverlayView>(area);
    delegate.overlayViews[area.get()] = view;
    auto lyon = std::make_shared<PointAnnotation>(LocationCoordinate2D { 45.76, 4.84 }, "Lyon");
    // Added before the overlay on purpose: the overlay's view must still go below the annotation
    // views, whatever the order of adding.
    map->addAnnotation(lyon);
    map->addOverlay(area);
    EXPECT_EQ(map->viewForOverlay(area.get()), view);
    // A view from the delegate settles how the overlay is shown, so there is no renderer beside
    // it.
    EXPECT_FALSE(map->rendererForOverlay(area.get()));
    ASSERT_EQ(view->superview(), map.get());
    EXPECT_EQ(map->subviews().front(), view) << "under the annotation views";

    // Works the frame out from the map's present centre and scale each time it is called, so the
    // same check serves before and after the drag.
    auto expected = [&] {
        MapRect rect = area->boundingMapRect();
        Point origin = map->convertCoordinateToPoint(coordinateForMapPoint(rect.origin), map.get());
        return Rect(origin.x, origin.y, rect.width() * map->zoomScale(), rect.height() * map->zoomScale());
    };
    host.renderFrame();
    EXPECT_NEAR(view->frame().minX(), expected().minX(), 0.01);
    EXPECT_NEAR(view->frame().width(), expected().width(), 0.01);
    EXPECT_FALSE(view->drawn.empty()) << "the view draws the visible tiles";
    Point marker = view->marker->convertPointToView(view->marker->bounds().center(), nullptr);
    EXPECT_TRUE(near(colorAt(marker), Color::blue()));
    // The marker reaches 5 points from its centre, so 20 points to the right is past it but still
    // inside the overlay.
    EXPECT_TRUE(near(colorAt(marker + Point(20, 0)), Color::yellow()));

    // The map moves the view (and so its subviews) with every scroll and zoom.
    host.drag(Point(200, 240), Point(120, 200), 10, 0.3);
    host.advance(0.1);
    host.renderFrame();
    EXPECT_NEAR(view->frame().minX(), expected().minX(), 0.01);
    EXPECT_NEAR(view->frame().minY(), expected().minY(), 0.01);
    Point moved = view->marker->convertPointToView(view->marker->bounds().center(), nullptr);
    // The drag was 80 points to the left; the check asks for half of that, which leaves room for
    // the part before the drag is recognised.
    EXPECT_LT(moved.x, marker.x - 40);
    EXPECT_TRUE(near(colorAt(moved), Color::blue()));

    view->setHidden(true);
    // Cleared so that only drawing done while the view is hidden would be recorded. The colour
    // check below renders the frame, so the empty list is looked at after it.
    view->drawn.clear();
    map->setNeedsDisplay();
    EXPECT_FALSE(near(colorAt(moved + Point(20, 0)), Color::yellow()));
    EXPECT_TRUE(view->drawn.empty());
    map->removeOverlay(area);
    EXPECT_FALSE(view->superview());
}

} // namespace
