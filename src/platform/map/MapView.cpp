/*
 * Shows an interactive map from a camera made of a centre map point and a zoom scale. Gestures,
 * region changes and animation steps all end in applyCamera, which clamps the camera and asks for
 * a redraw and a layout. Drawing cuts the visible map rectangle into tiles and paints each in
 * layers: base map, lower overlays, labels, upper overlays; tiles drawn on worker threads are laid
 * over them afterwards. Layout places overlay views, annotation views and the callout from the
 * same camera, so views and drawn map stay together.
 */
#include "platform/map/MapView.h"

#include "platform/map/ImageryBaseMap.h"
#include "platform/map/MapLabels.h"
#include "platform/map/MapTiles.h"
#include "platform/map/OfflineBaseMap.h"

#include "platform/gfx/CairoHandles.h"

#include <platform/foundation/NotificationCenter.h>
#include <platform/gfx/GraphicsContext.h>
#include <platform/runtime/Application.h>
#include <platform/runtime/RunLoop.h>
#include <platform/runtime/TaskGroup.h>
#include <platform/runtime/Timer.h>
#include <platform/ui/Control.h>
#include <platform/views/PanGestureRecognizer.h>
#include <platform/views/PinchGestureRecognizer.h>
#include <platform/views/TapGestureRecognizer.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

namespace zx {

namespace {

    // With the step count below this gives a step every 0.25 / 10 = 0.025 seconds.
    constexpr double kAnimationSeconds = 0.25;
    constexpr int kAnimationSteps = 10;
    constexpr double kCalloutFadeSeconds = 0.15;

    struct TileServerVariable {
        MapType type;
        const char* name;
    };
    // Which environment variable can name a tile server for each map type. The constructor goes
    // through the table once, so a later change of the environment has no effect on a map already
    // made.
    constexpr TileServerVariable kTileServerVariables[] = {
        { MapType::Standard, "ZEPHYRIX_TILE_URL" },
        { MapType::Satellite, "ZEPHYRIX_SATELLITE_TILE_URL" },
        { MapType::Hybrid, "ZEPHYRIX_HYBRID_TILE_URL" },
    };

} // namespace

MapView::MapView(const Rect& frame)
    : View(frame)
{
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
    // Set directly rather than through applyCamera, so a new map starts with the world as wide as
    // the view and without a call to the delegate.
    m_zoomScale = minimumZoomScale();
    // Short of memory, the offline tiles' pictures go; they are made again
    // as the map is drawn and holds still.
    if (RunLoop::isMainThread()) {
        // The handler captures this map by plain pointer, so the destructor has to take the
        // observer out again.
        m_memoryWarningObserver = NotificationCenter::defaultCenter().addObserver(
            kApplicationDidReceiveMemoryWarningNotification, nullptr, [this](const Notification&) {
                // The timer goes before the cache is cleared: its work is the list of tiles
                // waiting for pictures, and that list is emptied along with the pictures.
                if (m_tilePictures) {
                    m_tilePictures->invalidate();
                    m_tilePictures.reset();
                }
                m_offlineTiles.clear();
            });
    }
    m_tap = TapGestureRecognizer::create(
        [this](GestureRecognizer& r) { handleTap(static_cast<TapGestureRecognizer&>(r)); });
    m_pan = PanGestureRecognizer::create(
        [this](GestureRecognizer& r) { handlePan(static_cast<PanGestureRecognizer&>(r)); });
    m_pinch = PinchGestureRecognizer::create(
        [this](GestureRecognizer& r) { handlePinch(static_cast<PinchGestureRecognizer&>(r)); });
    m_doubleTap = TapGestureRecognizer::create(
        [this](GestureRecognizer& r) { handleDoubleTap(static_cast<TapGestureRecognizer&>(r)); });
    m_doubleTap->setNumberOfTapsRequired(2);
    m_twoFingerTap = TapGestureRecognizer::create(
        [this](GestureRecognizer& r) { handleTwoFingerTap(static_cast<TapGestureRecognizer&>(r)); });
    m_twoFingerTap->setNumberOfTouchesRequired(2);
    // A single tap selects only once it is clear that no second tap follows.
    m_tap->requireGestureRecognizerToFail(m_doubleTap);
    for (const auto& recognizer : std::initializer_list<std::shared_ptr<GestureRecognizer>> {
             m_tap, m_doubleTap, m_twoFingerTap, m_pan, m_pinch }) {
        // As their delegate, the map is asked in gestureRecognizerShouldReceiveTouch about each
        // touch; that keeps the callout's touches away from them and notes where two fingers came
        // down.
        recognizer->setDelegate(this);
        addGestureRecognizer(recognizer);
    }
    for (const auto& variable : kTileServerVariables) {
        if (auto urlTemplate = TileBaseMap::urlTemplateFromEnvironment(variable.name))
            setTileURLTemplate(*urlTemplate, variable.type);
    }
}

// The timers, the observer and the location manager call back into this object, so each is stopped
// or detached here. Renderers come from the delegate or from overlay views and can outlive the
// map, so their handlers are emptied too.
MapView::~MapView()
{
    if (m_animation)
        m_animation->invalidate();
    if (m_tilePictures)
        m_tilePictures->invalidate();
    if (m_memoryWarningObserver)
        NotificationCenter::defaultCenter().removeObserver(m_memoryWarningObserver);
    if (m_locationManager)
        m_locationManager->setDelegate(nullptr);
    // Takes the map's targets off the accessory controls. Those controls belong to views that
    // others may still hold, and their actions capture this map.
    hideCallout();
    for (auto& entry : m_overlays) {
        if (entry.renderer)
            entry.renderer->setInvalidationHandler({});
    }
}

void MapView::setMapType(MapType type)
{
    m_mapType = type;
    setNeedsDisplay();
}

void MapView::setTileURLTemplate(const std::string& urlTemplate, MapType type)
{
    // The old server is dropped first, so an empty template simply leaves the type without one and
    // tilesFor() returns null for it.
    m_tiles.erase(type);
    if (!urlTemplate.empty()) {
        auto tiles = std::make_unique<TileBaseMap>(urlTemplate);
        // Each arriving tile redraws the map, and the offline map that stood in for it is covered
        // then.
        tiles->setTileArrivedHandler([this] { setNeedsDisplay(); });
        m_tiles[type] = std::move(tiles);
    }
    setNeedsDisplay();
}

std::string MapView::tileURLTemplate(MapType type) const
{
    auto* tiles = tilesFor(type);
    return tiles ? tiles->urlTemplate() : std::string();
}

TileBaseMap* MapView::tilesFor(MapType type) const
{
    // The pointer is borrowed from m_tiles and holds until setTileURLTemplate is next called for
    // the same type.
    auto it = m_tiles.find(type);
    return it == m_tiles.end() ? nullptr : it->second.get();
}

// Camera ---------------------------------------------------------------------

double MapView::minimumZoomScale() const
{
    // The smallest scale makes the world exactly as wide as the view. A view without a width yet
    // gets the scale of a 256-point world instead of 0, because the camera arithmetic divides by
    // the zoom scale.
    double width = bounds().width();
    return width > 0 ? width / kMapWorldSize : 256.0 / kMapWorldSize;
}

double MapView::clampZoomScale(double zoomScale) const
{
    // Written as a negation so that a NaN, which fails every comparison, lands here too, along
    // with zero and negative scales.
    if (!(zoomScale > 0))
        return minimumZoomScale();
    return std::clamp(zoomScale, minimumZoomScale(), kMaximumZoomScale);
}

MapPoint MapView::clampCenter(MapPoint center, double zoomScale) const
{
    // East and west the world repeats; north and south the map stops at its edge.
    double halfHeight = bounds().height() / 2 / zoomScale;
    // A world no taller than the view is centred. Besides looking right, this keeps the clamp
    // below valid: with a half height of 0.6 worlds its limits would be 0.6 and 0.4, the wrong way
    // round.
    if (halfHeight * 2 >= kMapWorldSize)
        center.y = kMapWorldSize / 2;
    else
        center.y = std::clamp(center.y, halfHeight, kMapWorldSize - halfHeight);
    // fmod keeps the sign of its first argument, so a centre 10 map points west of the world's
    // edge stays at -10 and needs the world's width added to come back into range.
    center.x = std::fmod(center.x, kMapWorldSize);
    if (center.x < 0)
        center.x += kMapWorldSize;
    return center;
}

MapRect MapView::visibleMapRect() const
{
    // Only the centre is wrapped into the world. Near the date line this rectangle reaches below 0
    // or past kMapWorldSize in x, and its users have to allow for that.
    double width = bounds().width() / m_zoomScale;
    double height = bounds().height() / m_zoomScale;
    return mapRectMake(m_center.x - width / 2, m_center.y - height / 2, width, height);
}

CoordinateRegion MapView::region() const
{
    return coordinateRegionForMapRect(visibleMapRect());
}

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const
{
    MapRect wanted = mapRectForCoordinateRegion(region);
    // The smaller of the two scales shows the whole region on both axes. For a region of 1000 by
    // 1000 map points in a view of 320 by 480, 0.32 wins over 0.48 and 1000 by 1500 map points
    // show. The clamping is the same as in moveTo, so the answer matches what setRegion would
    // show.
    double zoomScale = clampZoomScale(std::min(bounds().width() / wanted.width(), bounds().height() / wanted.height()));
    MapPoint center = clampCenter(mapPointForCoordinate(region.center), zoomScale);
    double width = bounds().width() / zoomScale;
    double height = bounds().height() / zoomScale;
    return coordinateRegionForMapRect(mapRectMake(center.x - width / 2, center.y - height / 2, width, height));
}

void MapView::setRegion(const CoordinateRegion& region, bool animated)
{
    MapRect wanted = mapRectForCoordinateRegion(region);
    // An empty region has no extent to divide by, so only its centre is used and the present zoom
    // stays.
    if (wanted.isEmpty()) {
        moveTo(mapPointForCoordinate(region.center), m_zoomScale, animated);
        return;
    }
    double zoomScale = std::min(bounds().width() / wanted.width(), bounds().height() / wanted.height());
    moveTo(mapPointForCoordinate(region.center), zoomScale, animated);
}

void MapView::setCenterCoordinate(const LocationCoordinate2D& center, bool animated)
{
    moveTo(mapPointForCoordinate(center), m_zoomScale, animated);
}

void MapView::setVisibleMapRect(const MapRect& rect, bool animated)
{
    // Unlike setRegion, an empty rectangle does nothing here, not even move the centre.
    if (rect.isEmpty())
        return;
    moveTo({ rect.midX(), rect.midY() }, std::min(bounds().width() / rect.width(), bounds().height() / rect.height()),
        animated);
}

void MapView::moveTo(MapPoint center, double zoomScale, bool animated)
{
    // Both ends of the path are clamped before it is laid out, scale first because the centre's
    // limits depend on it. Otherwise applyCamera would cut off the last steps and the motion would
    // stop early.
    zoomScale = clampZoomScale(zoomScale);
    center = clampCenter(center, zoomScale);
    // Along the way the centre moves linearly (the short way round the
    // world) and the scale geometrically.
    MapPoint from = m_center;
    double fromScale = m_zoomScale;
    // From 0.9 worlds to 0.1 the plain difference is -0.8; adding one world makes it 0.2. The path
    // then runs on to 1.1, which clampCenter folds back to 0.1.
    double dx = center.x - from.x;
    if (std::abs(dx) > kMapWorldSize / 2)
        dx -= std::copysign(kMapWorldSize, dx);
    // The path captures its start by value, so it doesn't shift as the steps change m_center and
    // m_zoomScale. A geometric scale looks even to the eye: going from 1 to 4, the halfway point
    // is 2.
    changeCamera(animated, [from, fromScale, dx, center, zoomScale](double t) {
        return Camera { { from.x + dx * t, from.y + (center.y - from.y) * t },
            fromScale * std::pow(zoomScale / fromScale, t) };
    });
}

// Carries the camera along a path given for t from 0 to 1, either in one jump to its end or in
// timed steps. The delegate hears of the change before the camera moves and again once it has
// arrived.
void MapView::changeCamera(bool animated, std::function<Camera(double t)> path)
{
    // Two animations would pull the camera apart, so the one under way stops where it has got to.
    // The new path was worked out from that same camera.
    if (m_animation) {
        m_animation->invalidate();
        m_animation.reset();
    }
    if (m_delegate)
        m_delegate->mapViewRegionWillChangeAnimated(*this, animated);
    if (!animated) {
        Camera end = path(1);
        applyCamera(end.center, end.zoomScale);
        if (m_delegate)
            m_delegate->mapViewRegionDidChangeAnimated(*this, false);
        return;
    }
    // The count lives on the heap so that copies of the timer's closure share it, and so that the
    // closure can change it without being mutable.
    auto step = std::make_shared<int>(0);
    m_animation = Timer::scheduled(kAnimationSeconds / kAnimationSteps, true, [this, path, step](Timer& timer) {
        double t = static_cast<double>(++*step) / kAnimationSteps;
        // Smoothstep easing: the camera starts and ends slowly. At t = 0.1 it has gone 0.028 of
        // the way, at 0.5 half of it, and at 1 exactly the whole.
        Camera camera = path(t * t * (3 - 2 * t));
        applyCamera(camera.center, camera.zoomScale);
        if (*step < kAnimationSteps)
            return;
        // The animation is over and forgotten before the delegate is told. A delegate that starts
        // the next move from this callback then has its new timer left in m_animation.
        timer.invalidate();
        m_animation.reset();
        if (m_delegate)
            m_delegate->mapViewRegionDidChangeAnimated(*this, true);
    });
}

void MapView::applyCamera(MapPoint center, double zoomScale)
{
    // The scale comes first, as the centre's limits follow from it. Both are clamped again even if
    // the caller did so, since the view's size may have changed in the meantime.
    m_zoomScale = clampZoomScale(zoomScale);
    m_center = clampCenter(center, m_zoomScale);
    updateOpaque();
    // The redraw paints the tiles at the new camera; the layout moves the subviews, which are not
    // part of that painting.
    setNeedsDisplay();
    setNeedsLayout();
}

// An overlay drawn in place of the base map (its renderer made).
bool MapView::overlayReplacesMapContent() const
{
    return std::any_of(m_overlays.begin(), m_overlays.end(),
        [](const OverlayEntry& entry) { return entry.renderer && entry.overlay->canReplaceMapContent(); });
}

// The base map fills every pixel of the view when it is drawn at all and the
// world is as tall as the view at least: what lies under the map is hidden.
void MapView::updateOpaque()
{
    bool replaced = overlayReplacesMapContent();
    // A world 256 points tall in a view of 480 leaves strips above and below where the background
    // has to show through, so the view can't claim to be opaque then.
    setOpaque(!replaced && kMapWorldSize * m_zoomScale >= bounds().height());
}

void MapView::setFrame(const Rect& frame)
{
    View::setFrame(frame);
    // The camera's limits depend on the view's size: widening the view from 320 to 640 points
    // doubles the minimum zoom scale. Applying the same camera again brings it within the new
    // limits.
    applyCamera(m_center, m_zoomScale);
}

void MapView::setBounds(const Rect& bounds)
{
    View::setBounds(bounds);
    applyCamera(m_center, m_zoomScale);
}

void MapView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    // Only the finger's pan is switched off. Moves asked for in code, such as setRegion, still
    // work.
    m_pan->setEnabled(enabled);
}

void MapView::setZoomEnabled(bool enabled)
{
    // The flag also stops zoomAtPoint, and with it the scroll wheel, which has no recognizer to
    // disable.
    m_zoomEnabled = enabled;
    m_pinch->setEnabled(enabled);
    m_doubleTap->setEnabled(enabled);
    m_twoFingerTap->setEnabled(enabled);
}

void MapView::zoomAtPoint(Point point, double factor, bool animated)
{
    // The negated comparison turns away zero, negative and NaN factors, for which the path's power
    // would have no useful value.
    if (!m_zoomEnabled || !(factor > 0))
        return;
    double fromScale = m_zoomScale;
    double toScale = clampZoomScale(fromScale * factor);
    // At the limit already: the map stays as it is, and says nothing.
    if (std::abs(toScale - fromScale) <= fromScale * 1e-9)
        return;
    // The map point under the given point is taken once, from the camera before the change, and
    // the path then holds it there.
    MapPoint anchor = mapPointForPoint(point);
    Point middle = bounds().center();
    changeCamera(animated, [anchor, point, middle, fromScale, toScale](double t) {
        double scale = fromScale * std::pow(toScale / fromScale, t);
        // The centre is worked back from the anchor. With the anchor at x = 1000 and the point 100
        // to the right of the middle, scale 1 puts the centre at 900 and scale 2 at 950; both
        // times the anchor shows 100 points from the middle.
        return Camera { { anchor.x - (point.x - middle.x) / scale, anchor.y - (point.y - middle.y) / scale }, scale };
    });
}

void MapView::scrollWheel(Point point, double notches)
{
    // Notches act as an exponent, so turns add up: two half notches zoom as far as one whole, and
    // turning back undoes the zoom as long as no limit was hit.
    zoomAtPoint(point, std::pow(kWheelZoomPerNotch, notches), false);
}

bool MapView::wheelTurned(Point point, double, double notchesY)
{
    if (!isZoomEnabled())
        return false;
    // The turn counts as handled even when the map is at its zoom limit and stays as it was; false
    // is returned only with zooming switched off.
    scrollWheel(point, notchesY);
    return true;
}

// Conversions ----------------------------------------------------------------

Point MapView::pointForMapPoint(const MapPoint& point) const
{
    MapRect visible = visibleMapRect();
    double x = point.x;
    // The copy of the world nearest to the view.
    while (x < visible.midX() - kMapWorldSize / 2)
        x += kMapWorldSize;
    // With the view's middle at 0.05 worlds, a point at 0.95 lies more than half a world east and
    // moves to -0.05, just left of the middle. That keeps pins together across the date line.
    while (x > visible.midX() + kMapWorldSize / 2)
        x -= kMapWorldSize;
    return { bounds().minX() + (x - visible.minX()) * m_zoomScale,
        bounds().minY() + (point.y - visible.minY()) * m_zoomScale };
}

MapPoint MapView::mapPointForPoint(const Point& point) const
{
    // The inverse of pointForMapPoint, but without wrapping: near the date line the x may lie
    // outside the world. Zooming relies on that to keep its anchor beside the camera, while
    // convertPointToCoordinate folds x back itself.
    MapRect visible = visibleMapRect();
    return { visible.minX() + (point.x - bounds().minX()) / m_zoomScale,
        visible.minY() + (point.y - bounds().minY()) / m_zoomScale };
}

Point MapView::convertCoordinateToPoint(const LocationCoordinate2D& coordinate, const View* toView) const
{
    return convertPointToView(pointForMapPoint(mapPointForCoordinate(coordinate)), toView);
}

LocationCoordinate2D MapView::convertPointToCoordinate(Point point, const View* fromView) const
{
    MapPoint p = mapPointForPoint(convertPointFromView(point, fromView));
    // A coordinate needs a point on the world itself, so the copy of the world that was touched is
    // folded back onto it.
    p.x = std::fmod(p.x, kMapWorldSize);
    if (p.x < 0)
        p.x += kMapWorldSize;
    return coordinateForMapPoint(p);
}

Rect MapView::convertRegionToRect(const CoordinateRegion& region, const View* toView) const
{
    MapRect rect = mapRectForCoordinateRegion(region);
    Point origin = pointForMapPoint(rect.origin);
    return convertRectToView(Rect(origin.x, origin.y, rect.width() * m_zoomScale, rect.height() * m_zoomScale), toView);
}

CoordinateRegion MapView::convertRectToRegion(const Rect& rect, const View* fromView) const
{
    Rect local = convertRectFromView(rect, fromView);
    MapPoint origin = mapPointForPoint(local.origin);
    return coordinateRegionForMapRect(
        mapRectMake(origin.x, origin.y, local.width() / m_zoomScale, local.height() / m_zoomScale));
}

// Annotations ----------------------------------------------------------------

std::shared_ptr<AnnotationView> MapView::makeView(const std::shared_ptr<MapAnnotation>& annotation)
{
    std::shared_ptr<AnnotationView> view;
    // The delegate has the first say, for the user's location as well. If it returns nothing, that
    // location gets a purple pin and other annotations a plain one.
    if (m_delegate)
        view = m_delegate->mapViewViewForAnnotation(*this, annotation);
    if (!view && annotation == m_userLocation) {
        auto dot = std::make_shared<PinAnnotationView>(annotation, "");
        dot->setPinColor(PinColor::Purple);
        view = dot;
    }
    if (!view)
        view = std::make_shared<PinAnnotationView>(annotation, "");
    // A view the delegate took from the reuse pool may still carry its former annotation, and
    // placeView reads the coordinate through the view.
    view->setAnnotation(annotation);
    return view;
}

void MapView::placeView(AnnotationView& view) const
{
    LocationCoordinate2D coordinate = view.annotation()->coordinate();
    // An annotation without a valid coordinate keeps its view, only hidden; the next layout after
    // the coordinate becomes valid shows it.
    view.setHidden(!coordinate.isValid());
    if (!coordinate.isValid())
        return;
    Point p = pointForMapPoint(mapPointForCoordinate(coordinate));
    // This puts the view at its own place and so undoes any spreading. The loops over all views
    // therefore call spreadCrowdedViews afterwards.
    view.setCenter({ p.x + view.centerOffset().x, p.y + view.centerOffset().y });
}

void MapView::setSpreadsCrowdedAnnotations(bool spreads)
{
    if (m_spreadsCrowded == spreads)
        return;
    m_spreadsCrowded = spreads;
    // Each view goes back to its own place first. When spreading has just been switched off that
    // is the whole job, as the call after the loop returns at once.
    for (const auto& [annotation, view] : m_views)
        placeView(*view);
    spreadCrowdedViews();
    placeCallout();
}

void MapView::spreadCrowdedViews()
{
    // Groups are found from where the views stand now, so the views should be at their own places
    // beforehand, not spread from last time. layoutSubviews keeps that order by placing them all
    // first.
    if (!m_spreadsCrowded)
        return;
    // In the order the annotations came, so that a group keeps its arrangement.
    std::vector<AnnotationView*> views;
    for (const auto& annotation : m_annotations) {
        auto it = m_views.find(annotation.get());
        // The user's location keeps its true place and neither moves nor pushes others aside.
        if (it == m_views.end() || annotation.get() == m_userLocation.get())
            continue;
        AnnotationView* view = it->second.get();
        // Views that can't be seen take no room in a circle.
        if (view->spreadsWhenCrowded() && !view->isHidden() && view->alpha() > 0.01)
            views.push_back(view);
    }
    // Groups of views standing on each other, joined through any member.
    std::vector<size_t> group(views.size());
    // A union-find over indices: each view starts as a group of its own, and an entry that names
    // itself is its group's root.
    for (size_t i = 0; i < group.size(); ++i)
        group[i] = i;
    auto root = [&](size_t i) {
        // Each step also points the entry at its grandparent, which shortens the chain for later
        // lookups.
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    for (size_t i = 0; i < views.size(); ++i) {
        Point a = views[i]->center();
        Size sa = views[i]->bounds().size;
        for (size_t j = i + 1; j < views.size(); ++j) {
            Point b = views[j]->center();
            Size sb = views[j]->bounds().size;
            // Two views count as crowded when their centres are closer than half the smallest side
            // of either. Two frames of 32 by 40 join below 16 points. The floor of one point lets
            // views without a size still join when they share a place.
            double near = 0.5 * std::min({ sa.width, sa.height, sb.width, sb.height });
            if (std::hypot(a.x - b.x, a.y - b.y) < std::max(near, 1.0))
                group[root(i)] = root(j);
        }
    }
    // Filled in index order, so the members of a group keep the order their annotations were added
    // in.
    std::map<size_t, std::vector<AnnotationView*>> groups;
    for (size_t i = 0; i < views.size(); ++i)
        groups[root(i)].push_back(views[i]);
    constexpr double kGap = 2;
    for (auto& [key, members] : groups) {
        size_t n = members.size();
        if (n < 2)
            continue;
        Point centre;
        double width = 0, height = 0;
        for (auto* view : members) {
            // Adds up to the mean of the members' centres, the point the circle is laid around.
            centre = centre + view->center() * (1.0 / double(n));
            width = std::max(width, view->bounds().width() + kGap);
            height = std::max(height, view->bounds().height() + kGap);
        }
        // On a circle of radius r, the nearest two places must lie a frame
        // apart across or down: r is the smallest radius that gives that.
        std::vector<Point> unit;
        for (size_t k = 0; k < n; ++k) {
            // The first member goes to the top, since y grows downwards, and the rest follow at
            // equal angles. A pair ends up one above the other.
            double angle = -M_PI / 2 + 2 * M_PI * double(k) / double(n);
            unit.push_back({ std::cos(angle), std::sin(angle) });
        }
        // The least distance between two places on a circle of radius 1, counted in frames. For
        // each pair the larger of the across and down distances counts, since frames clear of each
        // other on one axis don't overlap.
        double closest = HUGE_VAL;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                closest = std::min(closest,
                    std::max(std::fabs(unit[i].x - unit[j].x) / width, std::fabs(unit[i].y - unit[j].y) / height));
        // For two frames of 30 by 40 with the gap included, the places are 0 across and 2 down: 2
        // / 40 = 0.05, so the radius is 20 and the centres lie 40 apart, one frame height.
        double radius = closest > 0 ? 1 / closest : 0;
        for (size_t k = 0; k < n; ++k)
            members[k]->setCenter({ centre.x + radius * unit[k].x, centre.y + radius * unit[k].y });
    }
}

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation)
{
    addAnnotations({ std::move(annotation) });
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations)
{
    std::vector<std::shared_ptr<AnnotationView>> added;
    for (const auto& annotation : annotations) {
        // Null entries and annotations already on the map are passed over. As m_views grows inside
        // the loop, one listed twice in the same call is added once.
        if (!annotation || m_views.count(annotation.get()))
            continue;
        m_annotations.push_back(annotation);
        auto view = makeView(annotation);
        m_views[annotation.get()] = view;
        placeView(*view);
        addSubview(view);
        added.push_back(view);
    }
    if (added.empty())
        return;
    spreadCrowdedViews();
    // The delegate may size the new views: the next layout spreads them again.
    if (m_spreadsCrowded)
        setNeedsLayout();
    // The new subviews were added on top and would otherwise cover an open callout.
    if (calloutView())
        bringSubviewToFront(m_callout.get());
    dropPins(added);
    if (m_delegate)
        m_delegate->mapViewDidAddAnnotationViews(*this, added);
}

void MapView::dropPins(const std::vector<std::shared_ptr<AnnotationView>>& views)
{
    int dropped = 0;
    for (const auto& view : views) {
        auto* pin = dynamic_cast<PinAnnotationView*>(view.get());
        // A pin passed over here doesn't count towards the stagger, so the pins that do fall
        // follow one another without a pause.
        if (!pin || !pin->animatesDrop() || pin->isHidden())
            continue;
        // From just above the map's top edge down to its place, falling faster as it goes.
        double lift = pin->center().y - bounds().minY() + pin->bounds().height();
        // Only the transform lifts the pin, while its centre stays at the landing place, so layout
        // can run during the fall. A pin 40 high with its centre at 200 is lifted by 240 and
        // starts with its lower edge 20 points above the map.
        View::performWithoutAnimation([&] { pin->setTransform(AffineTransform::makeTranslation(0, -lift)); });
        View::animateWithDuration(PinAnnotationView::kDropDuration, PinAnnotationView::kDropStagger * dropped++,
            ViewAnimationOptionCurveEaseIn, [pin] { pin->setTransform(AffineTransform()); });
    }
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation)
{
    removeAnnotations({ annotation });
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations)
{
    for (const auto& annotation : annotations) {
        auto it = m_views.find(annotation.get());
        if (it == m_views.end())
            continue;
        // This copy keeps the view alive after its entry is erased. By the time the delegate hears
        // of the deselection, viewForAnnotation no longer finds the annotation.
        auto view = it->second;
        m_views.erase(it);
        std::erase(m_annotations, annotation);
        // m_calloutOwner is a plain pointer, so it has to be cleared before the view may be
        // destroyed.
        if (m_calloutOwner == view.get())
            hideCallout();
        if (view->isSelected()) {
            view->setSelected(false, false);
            if (m_delegate)
                m_delegate->mapViewDidDeselectAnnotationView(*this, *view);
        }
        view->removeFromSuperview();
        // Views with a reuse identifier wait in the pool for a later annotation; the pool doesn't
        // hold those without one.
        if (!view->reuseIdentifier().empty())
            m_reusePool[view->reuseIdentifier()].push_back(view);
    }
    // Those that stood with a removed one take their places again.
    if (m_spreadsCrowded)
        setNeedsLayout();
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const MapAnnotation* annotation) const
{
    auto it = m_views.find(annotation);
    return it == m_views.end() ? nullptr : it->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier)
{
    auto it = m_reusePool.find(identifier);
    if (it == m_reusePool.end() || it->second.empty())
        return nullptr;
    auto view = it->second.back();
    it->second.pop_back();
    // The reset happens when a view leaves the pool, not when it enters. makeView then gives it
    // the new annotation.
    view->prepareForReuse();
    return view;
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated)
{
    auto view = viewForAnnotation(annotation.get());
    // Selecting a selected annotation again does nothing and sends the delegate no second message.
    if (!view || view->isSelected())
        return;
    // At most one annotation stays selected, and the delegate hears of the old one's deselection
    // before the new selection. The loop goes over a copy of the list, so changes the delegate
    // makes to m_annotations don't disturb it.
    for (const auto& other : selectedAnnotations())
        deselectAnnotation(other, animated);
    view->setSelected(true, animated);
    if (view->canShowCallout() && !annotation->title().empty())
        showCallout(*view, animated);
    if (m_delegate)
        m_delegate->mapViewDidSelectAnnotationView(*this, *view);
}

void MapView::deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated)
{
    auto view = viewForAnnotation(annotation.get());
    if (!view || !view->isSelected())
        return;
    // Looking at the owner rather than at whether a callout shows leaves a callout that belongs to
    // another view alone.
    if (m_calloutOwner == view.get())
        hideCallout();
    view->setSelected(false, animated);
    if (m_delegate)
        m_delegate->mapViewDidDeselectAnnotationView(*this, *view);
}

std::vector<std::shared_ptr<MapAnnotation>> MapView::selectedAnnotations() const
{
    std::vector<std::shared_ptr<MapAnnotation>> selected;
    for (const auto& annotation : m_annotations) {
        if (auto view = viewForAnnotation(annotation.get()); view && view->isSelected())
            selected.push_back(annotation);
    }
    return selected;
}

void MapView::layoutSubviews()
{
    View::layoutSubviews();
    // The order below matters: placing resets each annotation view, spreading then moves the
    // crowded ones apart, and the callout comes last because it follows its owner's final centre.
    placeOverlayViews();
    for (const auto& [annotation, view] : m_views)
        placeView(*view);
    spreadCrowdedViews();
    placeCallout();
}

// Callout ---------------------------------------------------------------------

void MapView::showCallout(AnnotationView& view, bool animated)
{
    // One callout view serves the whole map. Hiding it first takes the targets off the previous
    // accessories before new content replaces them.
    hideCallout();
    if (!m_callout)
        m_callout = std::make_shared<CalloutView>();
    m_callout->setContent(view.annotation()->title(), view.annotation()->subtitle(), view.leftCalloutAccessoryView(),
        view.rightCalloutAccessoryView());
    for (auto* accessory : { m_callout->leftAccessoryView(), m_callout->rightAccessoryView() }) {
        if (auto* control = dynamic_cast<Control*>(accessory)) {
            // The map itself is given as the target, the key by which hideCallout removes the
            // action again.
            control->addTarget(
                this, [this](Control& sender, ControlEvents) { calloutAccessoryTapped(sender); },
                ControlEventTouchUpInside);
        }
    }
    // placeCallout returns early without an owner, so the owner is set before it, and
    // revealCallout needs the frame that placeCallout gives.
    m_calloutOwner = &view;
    addSubview(m_callout);
    placeCallout();
    revealCallout(animated);
    m_callout->layoutIfNeeded();
    m_callout->setAlpha(animated ? 0 : 1);
    if (animated)
        View::animateWithDuration(kCalloutFadeSeconds, [callout = m_callout] { callout->setAlpha(1); });
}

void MapView::hideCallout()
{
    m_calloutOwner = nullptr;
    if (!m_callout)
        return;
    // The targets come off while the callout still has its accessories, since the content is
    // emptied right after.
    for (auto* accessory : { m_callout->leftAccessoryView(), m_callout->rightAccessoryView() }) {
        if (auto* control = dynamic_cast<Control*>(accessory))
            control->removeTarget(this);
    }
    m_callout->setContent({}, {}, nullptr, nullptr);
    m_callout->removeFromSuperview();
}

void MapView::placeCallout()
{
    if (!m_calloutOwner || !calloutView())
        return;
    AnnotationView& owner = *m_calloutOwner;
    m_callout->setHidden(owner.isHidden());
    // Above the middle of the view's top edge where it stands (a dropping pin points the callout at its landing place).
    Point anchor { owner.center().x + owner.calloutOffset().x,
        owner.center().y - owner.bounds().height() / 2 + owner.calloutOffset().y };
    m_callout->placeAt(anchor, bounds());
}

// A callout cut off by the map's edge moves the map until the whole bubble shows.
void MapView::revealCallout(bool animated)
{
    if (!calloutView() || m_callout->isHidden())
        return;
    Rect frame = m_callout->frame();
    Rect inside = bounds().insetBy(CalloutView::kPadding, CalloutView::kPadding);
    double dx = 0, dy = 0;
    // If both sides stick out the left edge wins, so the start of the callout shows.
    if (frame.minX() < inside.minX())
        dx = frame.minX() - inside.minX();
    else if (frame.maxX() > inside.maxX())
        dx = frame.maxX() - inside.maxX();
    if (frame.minY() < inside.minY())
        dy = frame.minY() - inside.minY();
    if (dx == 0 && dy == 0)
        return;
    // Moving the centre by the overhang slides the callout back inside. An overhang of 20 points
    // on the right at scale 0.5 moves the centre 20 / 0.5 = 40 map points east.
    moveTo({ m_center.x + dx / m_zoomScale, m_center.y + dy / m_zoomScale }, m_zoomScale, animated);
}

void MapView::calloutAccessoryTapped(Control& control)
{
    if (m_delegate && m_calloutOwner)
        m_delegate->mapViewAnnotationViewCalloutAccessoryControlTapped(*this, *m_calloutOwner, control);
}

// Overlays -------------------------------------------------------------------

void MapView::addOverlay(std::shared_ptr<MapOverlay> overlay, OverlayLevel level)
{
    if (!overlay)
        return;
    // Above-roads overlays go below every above-labels one.
    auto position = m_overlays.end();
    if (level == OverlayLevel::AboveRoads) {
        // The list stays sorted by level, roads before labels. With no above-labels entry the
        // search returns the end, so the overlay is appended.
        position = std::find_if(m_overlays.begin(), m_overlays.end(),
            [](const OverlayEntry& entry) { return entry.level == OverlayLevel::AboveLabels; });
    }
    OverlayEntry entry { overlay, level, nullptr, nullptr };
    // A view, when the delegate makes one; else a renderer.
    if (m_delegate)
        entry.view = m_delegate->mapViewViewForOverlay(*this, overlay);
    // An overlay view brings its own renderer, and the map's tiles are drawn with it just like a
    // bare one. The delegate is asked for a renderer only when it made no view.
    if (entry.view)
        entry.renderer = entry.view->renderer();
    else if (m_delegate)
        entry.renderer = m_delegate->mapViewRendererForOverlay(*this, overlay);
    if (entry.renderer)
        watchRenderer(*entry.renderer);
    m_overlays.insert(position, std::move(entry));
    arrangeOverlayViews();
    updateOpaque();
    setNeedsDisplay();
}

void MapView::watchRenderer(OverlayRenderer& renderer)
{
    // Needs the map to be held by a shared pointer already; before that, as in a constructor, the
    // weak pointer is empty and an invalidation redraws nothing.
    std::weak_ptr<View> weak = weak_from_this();
    renderer.setInvalidationHandler([weak](const MapRect&) {
        // Posting to the main loop lets a renderer invalidate itself from another thread. If the
        // map is gone when the task runs, the lock fails and nothing happens.
        RunLoop::main().post([weak] {
            if (auto view = weak.lock())
                view->setNeedsDisplay();
        });
    });
}

void MapView::insertOverlayAtIndex(std::shared_ptr<MapOverlay> overlay, std::size_t index)
{
    addOverlay(std::move(overlay), OverlayLevel::AboveLabels);
    auto entry = std::move(m_overlays.back());
    m_overlays.pop_back();
    // The overlay takes the level of the entry it goes in front of, which keeps the list sorted by
    // level. At index 1 of one roads and one labels entry it becomes a labels overlay; past the
    // end it stays above the labels.
    entry.level = index < m_overlays.size() ? m_overlays[index].level : entry.level;
    m_overlays.insert(
        m_overlays.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_overlays.size())), std::move(entry));
    arrangeOverlayViews();
}

void MapView::removeOverlay(const std::shared_ptr<MapOverlay>& overlay)
{
    auto it = std::find_if(
        m_overlays.begin(), m_overlays.end(), [&](const OverlayEntry& entry) { return entry.overlay == overlay; });
    if (it == m_overlays.end())
        return;
    // The delegate may still hold the renderer and change it later; the map should no longer
    // redraw for it.
    if (it->renderer)
        it->renderer->setInvalidationHandler({});
    if (it->view)
        it->view->removeFromSuperview();
    m_overlays.erase(it);
    updateOpaque();
    setNeedsDisplay();
}

// Overlay views lie at the bottom of the subviews, in overlay order, under
// every annotation view.
void MapView::arrangeOverlayViews()
{
    std::size_t index = 0;
    for (const auto& entry : m_overlays) {
        if (!entry.view)
            continue;
        // A view already at its index isn't inserted again, so adding one overlay leaves the order
        // of the others undisturbed.
        if (index >= subviews().size() || subviews()[index] != entry.view)
            insertSubviewAtIndex(entry.view, index);
        ++index;
    }
    placeOverlayViews();
}

void MapView::placeOverlayViews()
{
    for (const auto& entry : m_overlays) {
        if (!entry.view)
            continue;
        MapRect rect = entry.overlay->boundingMapRect();
        // The frame depends on the camera, which is why each layout calls this again after a move
        // or zoom.
        Point origin = pointForMapPoint(rect.origin);
        entry.view->setFrame(Rect(origin.x, origin.y, rect.width() * m_zoomScale, rect.height() * m_zoomScale));
    }
}

std::vector<std::shared_ptr<MapOverlay>> MapView::overlays() const
{
    std::vector<std::shared_ptr<MapOverlay>> all;
    for (const auto& entry : m_overlays)
        all.push_back(entry.overlay);
    return all;
}

std::shared_ptr<OverlayRenderer> MapView::rendererForOverlay(const MapOverlay* overlay) const
{
    for (const auto& entry : m_overlays) {
        // For an overlay shown through a view this returns null although its entry has a renderer;
        // viewForOverlay is the one to ask then.
        if (entry.overlay.get() == overlay)
            return entry.view ? nullptr : entry.renderer;
    }
    return nullptr;
}

std::shared_ptr<OverlayView> MapView::viewForOverlay(const MapOverlay* overlay) const
{
    for (const auto& entry : m_overlays) {
        if (entry.overlay.get() == overlay)
            return entry.view;
    }
    return nullptr;
}

// Drawing --------------------------------------------------------------------

void MapView::drawBaseMap(GraphicsContext& context, const MapRect& tile)
{
    // The offline map shows wherever a server tile has not arrived (yet).
    if (m_mapType == MapType::Standard) {
        // While zooming, drawRect has painted the offline map for the whole view before the tiles.
        // Painting it again here would only repeat that work.
        if (!m_offlineDrawnAtOnce)
            m_offlineTiles.drawTile(tile, m_zoomScale, context);
        if (auto* tiles = tilesFor(MapType::Standard))
            tiles->drawMapRect(tile, m_zoomScale, context);
        return;
    }
    ImageryBaseMap::drawMapRect(tile, m_zoomScale, context);
    // A hybrid map without a hybrid server falls back to the satellite one. drawTile makes the
    // same check and adds the map's own labels in that case.
    auto* tiles = m_mapType == MapType::Hybrid ? tilesFor(MapType::Hybrid) : nullptr;
    if (!tiles)
        tiles = tilesFor(MapType::Satellite);
    if (tiles)
        tiles->drawMapRect(tile, m_zoomScale, context);
}

void MapView::drawOverlays(GraphicsContext& context, const MapRect& tile, OverlayLevel level)
{
    for (const auto& entry : m_overlays) {
        // Renderers that allow worker threads are left to drawWorkerTiles; without this test they
        // would be drawn twice.
        if (entry.level != level || !entry.renderer || entry.renderer->drawsOnWorkerThreads()
            || (entry.view && entry.view->isHidden()) || !entry.overlay->intersectsMapRect(tile)
            || !entry.renderer->canDrawMapRect(tile, m_zoomScale))
            continue;
        MapRect bounds = entry.overlay->boundingMapRect();
        context.save();
        // A renderer's user space starts at the corner of its overlay's bounding rectangle, while
        // the context is in map points here.
        context.translate(bounds.minX(), bounds.minY());
        entry.renderer->drawMapRect(tile, m_zoomScale, context);
        context.restore();
    }
}

void MapView::drawTile(GraphicsContext& context, const MapRect& tile)
{
    bool replaced = overlayReplacesMapContent();
    context.save();
    // The clip holds for all the layers of the tile. Its edges are whole pixels, so antialiasing
    // leaves no faint seam between neighbours.
    MapTiles::clipToWholePixels(context, tile);
    if (!replaced)
        drawBaseMap(context, tile);
    drawOverlays(context, tile, OverlayLevel::AboveRoads);
    // A hybrid server's tiles carry their own labels.
    if (!replaced && m_mapType == MapType::Hybrid && !tilesFor(MapType::Hybrid))
        MapLabels::drawMapRect(tile, m_zoomScale, context);
    drawOverlays(context, tile, OverlayLevel::AboveLabels);
    context.restore();
}

// Renderers that allow it draw their tiles on worker threads, each tile into
// a picture of its own on a worker of its own; the pictures are then laid
// onto the map in order. The workers end with this call: the group waits for
// them, and they read only the renderer and their own copies.
void MapView::drawWorkerTiles(GraphicsContext& context, const std::vector<MapRect>& tiles)
{
    double scale = std::max(1.0, contentScaleFactor());
    // One picture covers one tile at the screen's resolution: 256 * 2 = 512 pixels on a side at
    // scale 2, and 384 at 1.5. Rounding up avoids a picture with too few pixels.
    int pixels = static_cast<int>(std::ceil(MapTiles::kTileSize * scale));
    double zoomScale = m_zoomScale;
    TaskGroup tileWorkers("map-tiles");
    for (const auto& entry : m_overlays) {
        if (!entry.renderer || !entry.renderer->drawsOnWorkerThreads() || (entry.view && entry.view->isHidden()))
            continue;
        struct Job {
            MapRect tile;
            double offset;
            std::future<CairoSurface> picture;
        };
        std::vector<Job> jobs;
        for (const auto& tile : tiles) {
            // The renderer works on the world itself; the offset is kept in the job to put the
            // finished picture on the copy of the world where the tile lies.
            double offset = MapTiles::worldOffset(tile);
            MapRect worldTile = tile.offsetBy(-offset, 0);
            if (!entry.overlay->intersectsMapRect(worldTile) || !entry.renderer->canDrawMapRect(worldTile, zoomScale))
                continue;
            auto renderer = entry.renderer;
            // A packaged task can only be moved. Sharing it keeps the posted closure copyable and
            // leaves the task at hand for the direct call below if no worker takes it.
            auto draw = std::make_shared<std::packaged_task<CairoSurface()>>([renderer, worldTile, zoomScale, pixels] {
                CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels));
                GraphicsContext tileContext(surface.get());
                double s = pixels / worldTile.width();
                tileContext.scale(s, s);
                tileContext.translate(-worldTile.minX(), -worldTile.minY());
                // The same shift as in drawOverlays, so a renderer draws alike on a worker and on
                // the main thread.
                MapRect bounds = renderer->overlay()->boundingMapRect();
                tileContext.translate(bounds.minX(), bounds.minY());
                renderer->drawMapRect(worldTile, zoomScale, tileContext);
                cairo_surface_flush(surface.get());
                return surface;
            });
            jobs.push_back({ worldTile, offset, draw->get_future() });
            // The program is ending and starts no worker: the tile is drawn here.
            if (!tileWorkers.post([draw] { (*draw)(); }))
                (*draw)();
        }
        for (auto& job : jobs) {
            // Waits until this tile's picture is done, and passes on an exception thrown while
            // drawing it. Going through the jobs in order finishes one overlay before the next
            // begins, so later overlays lie on top.
            CairoSurface surface = job.picture.get();
            cairo_t* cr = context.cairo();
            cairo_save(cr);
            cairo_translate(cr, job.tile.minX() + job.offset, job.tile.minY());
            // Brings the picture from pixels to map points. A 512-pixel picture of a tile 1024 map
            // points wide is scaled by 2, and the context's own zoom then brings it to its size on
            // screen.
            cairo_scale(cr, job.tile.width() / pixels, job.tile.height() / pixels);
            cairo_set_source_surface(cr, surface.get(), 0, 0);
            // The alpha is applied to the finished picture as a whole, so shapes overlapping
            // within the tile don't show through one another.
            cairo_paint_with_alpha(cr, entry.renderer->alpha());
            cairo_restore(cr);
        }
    }
}

// Whether the base map about to be drawn through the context (its user
// space the view's points) paints every pixel of the picture drawn into
// opaque: each tile of it fills its whole device pixels (MapTiles) with an
// opaque map, so it does when the view lies on whole pixels and its tiles
// leave none of them out (a world smaller than the view does, as may tiles
// of two copies of the world rounded apart where they meet).
bool MapView::baseMapCoversPicture(GraphicsContext& context, const std::vector<MapRect>& tiles) const
{
    if (tiles.empty() || overlayReplacesMapContent())
        return false;
    cairo_t* cr = context.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The test below works with upright boxes, so a rotated, skewed or mirrored context gets a
    // plain no, and drawRect clears first.
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0)
        return false;
    // The view's edges on the device, on whole pixels, hold the picture.
    double x0 = bounds().minX(), y0 = bounds().minY(), x1 = bounds().maxX(), y1 = bounds().maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // A tiny tolerance takes up the rounding error of the matrix arithmetic.
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1))
        return false;
    double cx0, cy0, cx1, cy1;
    // cairo gives the clip's extents in user space, so they are brought to device pixels before
    // the comparison.
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_user_to_device(cr, &cx0, &cy0);
    cairo_user_to_device(cr, &cx1, &cy1);
    struct Box {
        double x0, y0, x1, y1;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    Box picture { std::floor(std::min(cx0, cx1)), std::floor(std::min(cy0, cy1)), std::ceil(std::max(cx0, cx1)),
        std::ceil(std::max(cy0, cy1)) };
    // A picture reaching beyond the view has pixels that no tile can paint, as drawRect clips to
    // the view's bounds.
    if (picture.empty() || picture.x0 < std::round(x0) || picture.y0 < std::round(y0) || picture.x1 > std::round(x1)
        || picture.y1 > std::round(y1))
        return false;
    // What the tiles leave of the picture, each tile's device pixels found
    // as drawing it finds them.
    cairo_save(cr);
    // These steps repeat the transformation drawRect sets up. The two have to change together, or
    // the pixels worked out here won't be those painted.
    cairo_translate(cr, bounds().minX(), bounds().minY());
    cairo_scale(cr, m_zoomScale, m_zoomScale);
    MapRect visible = visibleMapRect();
    cairo_translate(cr, -visible.minX(), -visible.minY());
    // Holds the boxes not covered yet, starting with the whole picture. Each tile cuts its part
    // out, and the base map covers the picture if nothing is left.
    std::vector<Box> left { picture };
    for (const auto& tile : tiles) {
        double offset = MapTiles::worldOffset(tile);
        MapRect shifted = tile.offsetBy(-offset, 0);
        cairo_save(cr);
        cairo_translate(cr, offset, 0);
        double tx0 = shifted.minX(), ty0 = shifted.minY(), tx1 = shifted.maxX(), ty1 = shifted.maxY();
        cairo_user_to_device(cr, &tx0, &ty0);
        cairo_user_to_device(cr, &tx1, &ty1);
        cairo_restore(cr);
        Box hole { std::round(std::min(tx0, tx1)), std::round(std::min(ty0, ty1)), std::round(std::max(tx0, tx1)),
            std::round(std::max(ty0, ty1)) };
        std::vector<Box> rest;
        for (const Box& box : left) {
            Box inside { std::max(box.x0, hole.x0), std::max(box.y0, hole.y0), std::min(box.x1, hole.x1),
                std::min(box.y1, hole.y1) };
            if (inside.empty()) {
                rest.push_back(box);
                continue;
            }
            // What remains of a box around the hole: the full-width strips above and below, then
            // the pieces left and right between them. A box from 0 to 100 each way, covered from x
            // = 50 on, leaves only the left piece, 50 wide.
            for (const Box& piece :
                { Box { box.x0, box.y0, box.x1, inside.y0 }, Box { box.x0, inside.y1, box.x1, box.y1 },
                    Box { box.x0, inside.y0, inside.x0, inside.y1 }, Box { inside.x1, inside.y0, box.x1, inside.y1 } })
                if (!piece.empty())
                    rest.push_back(piece);
        }
        left = std::move(rest);
    }
    cairo_restore(cr);
    return left.empty();
}

void MapView::drawRect(const Rect&)
{
    GraphicsContext* context = currentContext();
    if (!context)
        return;
    MapRect visible = visibleMapRect();
    auto tiles = m_zoomScale > 0 ? MapTiles::tilesForMapRect(visible, m_zoomScale) : std::vector<MapRect> {};
    // The picture is drawn into as the last frame left it
    // (drawsOverEveryPixel): cleared here unless the base map paints it all.
    if (!baseMapCoversPicture(*context, tiles)) {
        cairo_t* cr = context->cairo();
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    if (m_zoomScale <= 0)
        return;
    // An overlay view's alpha, read here on the main thread, for its tiles.
    for (auto& entry : m_overlays) {
        if (entry.view)
            entry.renderer->setAlpha(entry.view->alpha());
    }
    // The offline map's tiles in view and a ring of them around it are kept
    // (at the device pixels drawn to).
    cairo_matrix_t device;
    cairo_get_matrix(context->cairo(), &device);
    // The length of the matrix's first column is the number of device pixels a point covers, and
    // it holds for a turned context too.
    double pixelsPerPoint = std::max(std::hypot(device.xx, device.yx), 1.0);
    double tilePixels = MapTiles::kTileSize * pixelsPerPoint;
    // Room for the view and one more tile on each side. A view of 320 by 480 points at 2 pixels a
    // point gives (640 + 1024) * (960 + 1024) = 3301376 pixels.
    m_offlineTiles.setPixelBudget(int64_t(
        (bounds().width() * pixelsPerPoint + 2 * tilePixels) * (bounds().height() * pixelsPerPoint + 2 * tilePixels)));
    // Has to come before the tiles are drawn: it starts a new drawing, and only the tiles of the
    // latest drawing wait for pictures.
    m_offlineTiles.beginDrawing();
    context->save();
    context->clipToRect(bounds());
    // Together the steps below turn a map point into (map point - visible corner) * zoom + bounds
    // corner, the same sum as in pointForMapPoint, so drawn overlays and placed views agree.
    context->translate(bounds().minX(), bounds().minY());
    context->scale(m_zoomScale, m_zoomScale);
    context->translate(-visible.minX(), -visible.minY());
    // While the map zooms each frame lands every tile at a new scale, where
    // none is kept: the offline map is then drawn once for them all instead
    // of once a tile (its land and coast, the whole world's, each time).
    bool replaced = overlayReplacesMapContent();
    // keepsTilesAt compares the scale with the one it was last asked about, so it is asked once a
    // frame. The conditions before it spare the question when no offline map is drawn.
    m_offlineDrawnAtOnce
        = m_mapType == MapType::Standard && !replaced && !m_offlineTiles.keepsTilesAt(*context) && !tiles.empty();
    if (m_offlineDrawnAtOnce)
        m_offlineTiles.drawAtOnce(tiles, m_zoomScale, *context);
    for (const auto& tile : tiles) {
        // A tile starting at or beyond the world's east edge has an offset of at least one world.
        // The context moves by that much and the tile moves back, so base maps and overlays get a
        // tile within the world.
        double offset = MapTiles::worldOffset(tile);
        context->save();
        context->translate(offset, 0);
        drawTile(*context, tile.offsetBy(-offset, 0));
        context->restore();
    }
    // Holds for this frame's tiles only; the next frame decides anew.
    m_offlineDrawnAtOnce = false;
    drawWorkerTiles(*context, tiles);
    context->restore();
    // Comes last, because only after the drawing is it known which tiles wait for a picture.
    makeTilePicturesWhenStill();
}

// The offline tiles drawn for the first time are drawn straight, and their
// pictures made the next time they land the same way: on a pan's first
// frame that is every tile in view at once, a frame many times as long as
// the others. Made a few at a time once the map has held still a moment
// (each drawing puts them off again: a zoom lands its tiles anew on every
// frame), the pan paints them from the first frame on.
void MapView::makeTilePicturesWhenStill()
{
    constexpr double kStillSeconds = 0.05;
    constexpr double kSecondsAtATime = 0.006;
    // Each drawing starts the wait over, so during a pan or zoom no time goes into pictures that
    // the next frame may not use.
    if (m_tilePictures) {
        m_tilePictures->invalidate();
        m_tilePictures.reset();
    }
    if (!m_offlineTiles.hasWaitingPictures())
        return;
    m_tilePictures = Timer::scheduled(kStillSeconds, true, [this](Timer& timer) {
        auto start = std::chrono::steady_clock::now();
        auto busy = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        bool more = true;
        // The time is checked between pictures, so a burst can run over by the last one. With
        // bursts of about 6 ms every 50 ms the main thread stays free for input.
        while (more && busy() < kSecondsAtATime)
            more = m_offlineTiles.makeWaitingPicture();
        if (!more)
            timer.invalidate();
    });
}

void MapView::didMoveToWindow()
{
    View::didMoveToWindow();
    // Off screen the kept tiles only hold memory.
    if (!window())
        m_offlineTiles.clear();
}

// Gestures -------------------------------------------------------------------

void MapView::handleTap(TapGestureRecognizer& tap)
{
    if (tap.state() != GestureRecognizerState::Ended)
        return;
    Point location = tap.locationInView(this);
    // The topmost enabled annotation view under the finger.
    for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
        // The cast passes over the overlay views and the callout, which are subviews too.
        auto* view = dynamic_cast<AnnotationView*>(it->get());
        if (!view || view->isHidden() || !view->isEnabled() || !view->frame().contains(location))
            continue;
        selectAnnotation(view->annotation(), true);
        // Ends the search even if the view was selected already, so a tap on a selected pin leaves
        // it selected. Only a tap that hits no annotation view reaches the loop below.
        return;
    }
    for (const auto& annotation : selectedAnnotations())
        deselectAnnotation(annotation, true);
}

void MapView::handleDoubleTap(TapGestureRecognizer& tap)
{
    if (tap.state() == GestureRecognizerState::Ended)
        zoomAtPoint(tap.locationInView(this), 2, true);
}

void MapView::handleTwoFingerTap(TapGestureRecognizer& tap)
{
    if (tap.state() != GestureRecognizerState::Ended)
        return;
    // Between the two fingers where they came down (by now only the last one is left to ask).
    Point at = tap.locationInView(this);
    if (m_twoFingerStarts.size() == 2)
        at = (m_twoFingerStarts[0] + m_twoFingerStarts[1]) * 0.5;
    zoomAtPoint(at, 0.5, true);
}

bool MapView::gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch)
{
    // The callout's touches belong to it and its accessory controls, not to the map.
    if (calloutView() && touch.view() && touch.view()->isDescendantOfView(m_callout.get()))
        return false;
    // This is asked for each recognizer, so the touch is noted for the two-finger tap alone and
    // counted once. Dropping the oldest keeps the latest two starts.
    if (&recognizer == m_twoFingerTap.get()) {
        if (m_twoFingerStarts.size() == 2)
            m_twoFingerStarts.erase(m_twoFingerStarts.begin());
        m_twoFingerStarts.push_back(touch.locationInView(this));
    }
    return true;
}

void MapView::handlePan(PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        if (m_delegate)
            m_delegate->mapViewRegionWillChangeAnimated(*this, false);
        // The movement that made the gesture begin is applied at once instead of waiting for the
        // next change.
        [[fallthrough]];
    case GestureRecognizerState::Changed: {
        Point moved = pan.translationInView(this);
        // Setting the translation back to zero makes the next event report only the movement since
        // this one, so the steps can be added to the moving centre.
        pan.setTranslation({ 0, 0 }, this);
        // The map follows the finger, so the centre goes the other way: 30 points to the right at
        // scale 0.5 moves it 60 map points west.
        applyCamera({ m_center.x - moved.x / m_zoomScale, m_center.y - moved.y / m_zoomScale }, m_zoomScale);
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
        if (m_delegate)
            m_delegate->mapViewRegionDidChangeAnimated(*this, false);
        break;
    default:
        break;
    }
}

void MapView::handlePinch(PinchGestureRecognizer& pinch)
{
    switch (pinch.state()) {
    case GestureRecognizerState::Began:
        if (m_delegate)
            m_delegate->mapViewRegionWillChangeAnimated(*this, false);
        [[fallthrough]];
    case GestureRecognizerState::Changed: {
        // Zoom about the fingers: the map point under them stays under them.
        Point focus = pinch.locationInView(this);
        MapPoint anchor = mapPointForPoint(focus);
        // The scale is clamped before the centre is worked out from it. With the unclamped scale
        // the map would slide away from the fingers at the zoom limit.
        double zoomScale = clampZoomScale(m_zoomScale * pinch.scale());
        // As with the pan, the next event then gives only the change since this one, to be
        // multiplied onto the new scale.
        pinch.setScale(1);
        Point middle = bounds().center();
        applyCamera(
            { anchor.x - (focus.x - middle.x) / zoomScale, anchor.y - (focus.y - middle.y) / zoomScale }, zoomScale);
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
        if (m_delegate)
            m_delegate->mapViewRegionDidChangeAnimated(*this, false);
        break;
    default:
        break;
    }
}

// User location --------------------------------------------------------------

void MapView::setShowsUserLocation(bool shows)
{
    // Without this, switching on twice would replace the running manager and ask for authorization
    // again.
    if (shows == m_showsUserLocation)
        return;
    m_showsUserLocation = shows;
    if (shows) {
        m_locationManager = std::make_unique<LocationManager>();
        // The delegate is set before updates start, so that the first location reaches the map.
        m_locationManager->setDelegate(this);
        m_locationManager->requestWhenInUseAuthorization();
        m_locationManager->startUpdatingLocation();
        m_userLocation->setUpdating(true);
        return;
    }
    m_locationManager.reset();
    m_userLocation->setUpdating(false);
    // Does nothing if no location ever came, since the annotation is added only with the first
    // one.
    removeAnnotation(m_userLocation);
}

bool MapView::isUserLocationVisible() const
{
    if (!m_userLocation->location())
        return false;
    MapPoint p = mapPointForCoordinate(m_userLocation->coordinate());
    return visibleMapRect().containsPoint(p) || visibleMapRect().containsPoint({ p.x + kMapWorldSize, p.y });
}

void MapView::locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& locations)
{
    // Updates are ignored once the location is switched off, so one arriving late can't bring the
    // annotation back.
    if (locations.empty() || !m_showsUserLocation)
        return;
    m_userLocation->setLocation(locations.back());
    // The first location adds the annotation, and with it the delegate's choice of view; later
    // ones just move the view, without a full layout.
    if (auto view = viewForAnnotation(m_userLocation.get()))
        placeView(*view);
    else
        addAnnotation(m_userLocation);
    if (m_delegate)
        m_delegate->mapViewDidUpdateUserLocation(*this, *m_userLocation);
}

} // namespace zx
