#include "MapView.h"

#include "MapTiles.h"
#include "OfflineBaseMap.h"

#include <platform/gfx/GraphicsContext.h>
#include <platform/runtime/RunLoop.h>
#include <platform/runtime/Timer.h>
#include <platform/ui/PanGestureRecognizer.h>
#include <platform/ui/PinchGestureRecognizer.h>
#include <platform/ui/TapGestureRecognizer.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <future>

namespace zx {

namespace {

    constexpr double kAnimationSeconds = 0.25;
    constexpr int kAnimationSteps = 10;

    // Clips to a map rect with its edges moved to whole device pixels, so that
    // neighbouring tiles meet without an antialiased seam.
    void clipToTile(GraphicsContext& context, const MapRect& tile)
    {
        cairo_t* cr = context.cairo();
        double x0 = tile.minX(), y0 = tile.minY(), x1 = tile.maxX(), y1 = tile.maxY();
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        cairo_identity_matrix(cr);
        double left = std::round(std::min(x0, x1)), right = std::round(std::max(x0, x1));
        double top = std::round(std::min(y0, y1)), bottom = std::round(std::max(y0, y1));
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_clip(cr);
        cairo_set_matrix(cr, &matrix);
    }

} // namespace

MapView::MapView(const Rect& frame)
    : View(frame)
{
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
    m_zoomScale = minimumZoomScale();
    m_tap = TapGestureRecognizer::create(
        [this](GestureRecognizer& r) { handleTap(static_cast<TapGestureRecognizer&>(r)); });
    m_pan = PanGestureRecognizer::create(
        [this](GestureRecognizer& r) { handlePan(static_cast<PanGestureRecognizer&>(r)); });
    m_pinch = PinchGestureRecognizer::create(
        [this](GestureRecognizer& r) { handlePinch(static_cast<PinchGestureRecognizer&>(r)); });
    addGestureRecognizer(m_tap);
    addGestureRecognizer(m_pan);
    addGestureRecognizer(m_pinch);
    if (auto urlTemplate = TileBaseMap::urlTemplateFromEnvironment())
        setTileURLTemplate(*urlTemplate);
}

MapView::~MapView()
{
    if (m_animation)
        m_animation->invalidate();
    if (m_locationManager)
        m_locationManager->setDelegate(nullptr);
}

void MapView::setMapType(MapType type)
{
    m_mapType = type;
    setNeedsDisplay();
}

void MapView::setTileURLTemplate(const std::string& urlTemplate)
{
    m_tiles.reset();
    if (!urlTemplate.empty()) {
        m_tiles = std::make_unique<TileBaseMap>(urlTemplate);
        m_tiles->setTileArrivedHandler([this] { setNeedsDisplay(); });
    }
    setNeedsDisplay();
}

std::string MapView::tileURLTemplate() const
{
    return m_tiles ? m_tiles->urlTemplate() : std::string();
}

// Camera ---------------------------------------------------------------------

double MapView::minimumZoomScale() const
{
    double width = bounds().width();
    return width > 0 ? width / kMapWorldSize : 256.0 / kMapWorldSize;
}

double MapView::clampZoomScale(double zoomScale) const
{
    if (!(zoomScale > 0))
        return minimumZoomScale();
    return std::clamp(zoomScale, minimumZoomScale(), kMaximumZoomScale);
}

MapPoint MapView::clampCenter(MapPoint center, double zoomScale) const
{
    // East and west the world repeats; north and south the map stops at its edge.
    double halfHeight = bounds().height() / 2 / zoomScale;
    if (halfHeight * 2 >= kMapWorldSize)
        center.y = kMapWorldSize / 2;
    else
        center.y = std::clamp(center.y, halfHeight, kMapWorldSize - halfHeight);
    center.x = std::fmod(center.x, kMapWorldSize);
    if (center.x < 0)
        center.x += kMapWorldSize;
    return center;
}

MapRect MapView::visibleMapRect() const
{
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
    double zoomScale = clampZoomScale(std::min(bounds().width() / wanted.width(), bounds().height() / wanted.height()));
    MapPoint center = clampCenter(mapPointForCoordinate(region.center), zoomScale);
    double width = bounds().width() / zoomScale;
    double height = bounds().height() / zoomScale;
    return coordinateRegionForMapRect(mapRectMake(center.x - width / 2, center.y - height / 2, width, height));
}

void MapView::setRegion(const CoordinateRegion& region, bool animated)
{
    MapRect wanted = mapRectForCoordinateRegion(region);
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
    if (rect.isEmpty())
        return;
    moveTo({ rect.midX(), rect.midY() }, std::min(bounds().width() / rect.width(), bounds().height() / rect.height()),
        animated);
}

void MapView::moveTo(MapPoint center, double zoomScale, bool animated)
{
    zoomScale = clampZoomScale(zoomScale);
    center = clampCenter(center, zoomScale);
    if (m_animation) {
        m_animation->invalidate();
        m_animation.reset();
    }
    if (m_delegate)
        m_delegate->mapViewRegionWillChangeAnimated(*this, animated);
    if (!animated) {
        applyCamera(center, zoomScale);
        if (m_delegate)
            m_delegate->mapViewRegionDidChangeAnimated(*this, false);
        return;
    }
    // Steps along the way: the centre linearly, the scale geometrically.
    MapPoint from = m_center;
    double fromScale = m_zoomScale;
    double dx = center.x - from.x;
    if (std::abs(dx) > kMapWorldSize / 2)
        dx -= std::copysign(kMapWorldSize, dx);
    auto step = std::make_shared<int>(0);
    m_animation = Timer::scheduled(
        kAnimationSeconds / kAnimationSteps, true, [this, from, fromScale, dx, center, zoomScale, step](Timer& timer) {
            double t = static_cast<double>(++*step) / kAnimationSteps;
            double eased = t * t * (3 - 2 * t);
            applyCamera({ from.x + dx * eased, from.y + (center.y - from.y) * eased },
                fromScale * std::pow(zoomScale / fromScale, eased));
            if (*step < kAnimationSteps)
                return;
            timer.invalidate();
            m_animation.reset();
            if (m_delegate)
                m_delegate->mapViewRegionDidChangeAnimated(*this, true);
        });
}

void MapView::applyCamera(MapPoint center, double zoomScale)
{
    m_zoomScale = clampZoomScale(zoomScale);
    m_center = clampCenter(center, m_zoomScale);
    setNeedsDisplay();
    setNeedsLayout();
}

void MapView::setFrame(const Rect& frame)
{
    View::setFrame(frame);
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
    m_pan->setEnabled(enabled);
}

void MapView::setZoomEnabled(bool enabled)
{
    m_zoomEnabled = enabled;
    m_pinch->setEnabled(enabled);
}

// Conversions ----------------------------------------------------------------

Point MapView::pointForMapPoint(const MapPoint& point) const
{
    MapRect visible = visibleMapRect();
    double x = point.x;
    // The copy of the world nearest to the view.
    while (x < visible.midX() - kMapWorldSize / 2)
        x += kMapWorldSize;
    while (x > visible.midX() + kMapWorldSize / 2)
        x -= kMapWorldSize;
    return { bounds().minX() + (x - visible.minX()) * m_zoomScale,
        bounds().minY() + (point.y - visible.minY()) * m_zoomScale };
}

MapPoint MapView::mapPointForPoint(const Point& point) const
{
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
    if (m_delegate)
        view = m_delegate->mapViewViewForAnnotation(*this, annotation);
    if (!view && annotation == m_userLocation) {
        auto dot = std::make_shared<PinAnnotationView>(annotation, "");
        dot->setPinColor(PinColor::Purple);
        view = dot;
    }
    if (!view)
        view = std::make_shared<PinAnnotationView>(annotation, "");
    view->setAnnotation(annotation);
    return view;
}

void MapView::placeView(AnnotationView& view) const
{
    LocationCoordinate2D coordinate = view.annotation()->coordinate();
    view.setHidden(!coordinate.isValid());
    if (!coordinate.isValid())
        return;
    Point p = pointForMapPoint(mapPointForCoordinate(coordinate));
    view.setCenter({ p.x + view.centerOffset().x, p.y + view.centerOffset().y });
}

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation)
{
    addAnnotations({ std::move(annotation) });
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations)
{
    std::vector<std::shared_ptr<AnnotationView>> added;
    for (const auto& annotation : annotations) {
        if (!annotation || m_views.count(annotation.get()))
            continue;
        m_annotations.push_back(annotation);
        auto view = makeView(annotation);
        m_views[annotation.get()] = view;
        placeView(*view);
        addSubview(view);
        added.push_back(view);
    }
    if (m_delegate && !added.empty())
        m_delegate->mapViewDidAddAnnotationViews(*this, added);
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
        auto view = it->second;
        m_views.erase(it);
        std::erase(m_annotations, annotation);
        if (view->isSelected()) {
            view->setSelected(false, false);
            if (m_delegate)
                m_delegate->mapViewDidDeselectAnnotationView(*this, *view);
        }
        view->removeFromSuperview();
        if (!view->reuseIdentifier().empty())
            m_reusePool[view->reuseIdentifier()].push_back(view);
    }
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
    view->prepareForReuse();
    return view;
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated)
{
    auto view = viewForAnnotation(annotation.get());
    if (!view || view->isSelected())
        return;
    for (const auto& other : selectedAnnotations())
        deselectAnnotation(other, animated);
    view->setSelected(true, animated);
    if (m_delegate)
        m_delegate->mapViewDidSelectAnnotationView(*this, *view);
}

void MapView::deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated)
{
    auto view = viewForAnnotation(annotation.get());
    if (!view || !view->isSelected())
        return;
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
    for (const auto& [annotation, view] : m_views)
        placeView(*view);
}

// Overlays -------------------------------------------------------------------

void MapView::addOverlay(std::shared_ptr<MapOverlay> overlay, OverlayLevel level)
{
    if (!overlay)
        return;
    // Above-roads overlays go below every above-labels one.
    auto position = m_overlays.end();
    if (level == OverlayLevel::AboveRoads) {
        position = std::find_if(m_overlays.begin(), m_overlays.end(),
            [](const OverlayEntry& entry) { return entry.level == OverlayLevel::AboveLabels; });
    }
    OverlayEntry entry { overlay, level, nullptr };
    if (m_delegate)
        entry.renderer = m_delegate->mapViewRendererForOverlay(*this, overlay);
    if (entry.renderer) {
        std::weak_ptr<View> weak = weak_from_this();
        entry.renderer->setInvalidationHandler([weak](const MapRect&) {
            RunLoop::main().post([weak] {
                if (auto view = weak.lock())
                    view->setNeedsDisplay();
            });
        });
    }
    m_overlays.insert(position, std::move(entry));
    setNeedsDisplay();
}

void MapView::insertOverlayAtIndex(std::shared_ptr<MapOverlay> overlay, std::size_t index)
{
    addOverlay(std::move(overlay), OverlayLevel::AboveLabels);
    auto entry = std::move(m_overlays.back());
    m_overlays.pop_back();
    entry.level = index < m_overlays.size() ? m_overlays[index].level : entry.level;
    m_overlays.insert(
        m_overlays.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_overlays.size())), std::move(entry));
}

void MapView::removeOverlay(const std::shared_ptr<MapOverlay>& overlay)
{
    auto it = std::find_if(
        m_overlays.begin(), m_overlays.end(), [&](const OverlayEntry& entry) { return entry.overlay == overlay; });
    if (it == m_overlays.end())
        return;
    if (it->renderer)
        it->renderer->setInvalidationHandler({});
    m_overlays.erase(it);
    setNeedsDisplay();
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
        if (entry.overlay.get() == overlay)
            return entry.renderer;
    }
    return nullptr;
}

// Drawing --------------------------------------------------------------------

void MapView::drawTile(GraphicsContext& context, const MapRect& tile)
{
    bool replaced = std::any_of(m_overlays.begin(), m_overlays.end(),
        [&](const OverlayEntry& entry) { return entry.renderer && entry.overlay->canReplaceMapContent(); });
    context.save();
    clipToTile(context, tile);
    if (!replaced) {
        // The offline map shows wherever a server tile has not arrived (yet).
        OfflineBaseMap::drawMapRect(tile, m_zoomScale, context);
        if (m_tiles)
            m_tiles->drawMapRect(tile, m_zoomScale, context);
    }
    for (const auto& entry : m_overlays) {
        if (!entry.renderer || entry.renderer->drawsOnWorkerThreads() || !entry.overlay->intersectsMapRect(tile)
            || !entry.renderer->canDrawMapRect(tile, m_zoomScale))
            continue;
        MapRect bounds = entry.overlay->boundingMapRect();
        context.save();
        context.translate(bounds.minX(), bounds.minY());
        entry.renderer->drawMapRect(tile, m_zoomScale, context);
        context.restore();
    }
    context.restore();
}

// Renderers that allow it draw their tiles on worker threads, each tile into
// a picture of its own; the pictures are then laid onto the map in order.
void MapView::drawWorkerTiles(GraphicsContext& context, const std::vector<MapRect>& tiles)
{
    double scale = std::max(1.0, contentScaleFactor());
    int pixels = static_cast<int>(std::ceil(MapTiles::kTileSize * scale));
    double zoomScale = m_zoomScale;
    for (const auto& entry : m_overlays) {
        if (!entry.renderer || !entry.renderer->drawsOnWorkerThreads())
            continue;
        struct Job {
            MapRect tile;
            double offset;
            std::future<cairo_surface_t*> picture;
        };
        std::vector<Job> jobs;
        for (const auto& tile : tiles) {
            double offset = std::floor(tile.minX() / kMapWorldSize) * kMapWorldSize;
            MapRect worldTile = tile.offsetBy(-offset, 0);
            if (!entry.overlay->intersectsMapRect(worldTile) || !entry.renderer->canDrawMapRect(worldTile, zoomScale))
                continue;
            auto renderer = entry.renderer;
            jobs.push_back(
                { worldTile, offset, std::async(std::launch::async, [renderer, worldTile, zoomScale, pixels] {
                     cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
                     GraphicsContext tileContext(surface);
                     double s = pixels / worldTile.width();
                     tileContext.scale(s, s);
                     tileContext.translate(-worldTile.minX(), -worldTile.minY());
                     MapRect bounds = renderer->overlay()->boundingMapRect();
                     tileContext.translate(bounds.minX(), bounds.minY());
                     renderer->drawMapRect(worldTile, zoomScale, tileContext);
                     cairo_surface_flush(surface);
                     return surface;
                 }) });
        }
        for (auto& job : jobs) {
            cairo_surface_t* surface = job.picture.get();
            cairo_t* cr = context.cairo();
            cairo_save(cr);
            cairo_translate(cr, job.tile.minX() + job.offset, job.tile.minY());
            cairo_scale(cr, job.tile.width() / pixels, job.tile.height() / pixels);
            cairo_set_source_surface(cr, surface, 0, 0);
            cairo_paint_with_alpha(cr, entry.renderer->alpha());
            cairo_restore(cr);
            cairo_surface_destroy(surface);
        }
    }
}

void MapView::drawRect(const Rect&)
{
    GraphicsContext* context = currentContext();
    if (!context || m_zoomScale <= 0)
        return;
    MapRect visible = visibleMapRect();
    auto tiles = MapTiles::tilesForMapRect(visible, m_zoomScale);
    context->save();
    context->clipToRect(bounds());
    context->translate(bounds().minX(), bounds().minY());
    context->scale(m_zoomScale, m_zoomScale);
    context->translate(-visible.minX(), -visible.minY());
    for (const auto& tile : tiles) {
        double offset = std::floor(tile.minX() / kMapWorldSize) * kMapWorldSize;
        context->save();
        context->translate(offset, 0);
        drawTile(*context, tile.offsetBy(-offset, 0));
        context->restore();
    }
    drawWorkerTiles(*context, tiles);
    context->restore();
}

// Gestures -------------------------------------------------------------------

void MapView::handleTap(TapGestureRecognizer& tap)
{
    if (tap.state() != GestureRecognizerState::Ended)
        return;
    Point location = tap.locationInView(this);
    // The topmost enabled annotation view under the finger.
    for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
        auto* view = dynamic_cast<AnnotationView*>(it->get());
        if (!view || view->isHidden() || !view->isEnabled() || !view->frame().contains(location))
            continue;
        selectAnnotation(view->annotation(), true);
        return;
    }
    for (const auto& annotation : selectedAnnotations())
        deselectAnnotation(annotation, true);
}

void MapView::handlePan(PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        if (m_delegate)
            m_delegate->mapViewRegionWillChangeAnimated(*this, false);
        [[fallthrough]];
    case GestureRecognizerState::Changed: {
        Point moved = pan.translationInView(this);
        pan.setTranslation({ 0, 0 }, this);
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
        double zoomScale = clampZoomScale(m_zoomScale * pinch.scale());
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
    if (shows == m_showsUserLocation)
        return;
    m_showsUserLocation = shows;
    if (shows) {
        m_locationManager = std::make_unique<LocationManager>();
        m_locationManager->setDelegate(this);
        m_locationManager->requestWhenInUseAuthorization();
        m_locationManager->startUpdatingLocation();
        m_userLocation->setUpdating(true);
        return;
    }
    m_locationManager.reset();
    m_userLocation->setUpdating(false);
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
    if (locations.empty() || !m_showsUserLocation)
        return;
    m_userLocation->setLocation(locations.back());
    if (auto view = viewForAnnotation(m_userLocation.get()))
        placeView(*view);
    else
        addAnnotation(m_userLocation);
    if (m_delegate)
        m_delegate->mapViewDidUpdateUserLocation(*this, *m_userLocation);
}

} // namespace zx
