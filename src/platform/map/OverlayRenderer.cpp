/*
 * Converts between map points and an overlay's own drawing coordinates, and paints path overlays
 * into map tiles. The conversions only shift by the bounding rect's corner, so lengths stay in map
 * points. Path drawing builds its shape once through createPath, then fills and strokes it for
 * each tile, dividing screen lengths by the zoom scale. Redraw requests run the other way, to a
 * handler kept under a mutex.
 */
#include "platform/map/OverlayRenderer.h"

#include <algorithm>
#include <cmath>

namespace zx {

double roadWidthAtZoomScale(double zoomScale)
{
    if (zoomScale <= 0)
        return 0;
    // Zoom level 20 shows one map point per screen point.
    double zoomLevel = 20 + std::log2(zoomScale);
    // The width grows by 35% per zoom level from one screen point at level 10 and stops at 16. At
    // zoomScale 1/32 the level is 15, 1.35^5 is about 4.48, and the result is about 143 map
    // points.
    double screenWidth = std::clamp(std::pow(1.35, zoomLevel - 10), 1.0, 16.0);
    return screenWidth / zoomScale;
}

OverlayRenderer::OverlayRenderer(std::shared_ptr<MapOverlay> overlay)
    : m_overlay(std::move(overlay))
{ }

Point OverlayRenderer::pointForMapPoint(const MapPoint& point) const
{
    MapRect bounds = m_overlay->boundingMapRect();
    return { point.x - bounds.minX(), point.y - bounds.minY() };
}

MapPoint OverlayRenderer::mapPointForPoint(const Point& point) const
{
    MapRect bounds = m_overlay->boundingMapRect();
    return { point.x + bounds.minX(), point.y + bounds.minY() };
}

Rect OverlayRenderer::rectForMapRect(const MapRect& rect) const
{
    Point origin = pointForMapPoint(rect.origin);
    return { origin.x, origin.y, rect.width(), rect.height() };
}

MapRect OverlayRenderer::mapRectForRect(const Rect& rect) const
{
    MapPoint origin = mapPointForPoint(rect.origin);
    return mapRectMake(origin.x, origin.y, rect.width(), rect.height());
}

void OverlayRenderer::setNeedsDisplay()
{
    setNeedsDisplayInMapRect(m_overlay->boundingMapRect());
}

void OverlayRenderer::setNeedsDisplayInMapRect(const MapRect& mapRect)
{
    std::function<void(const MapRect&)> invalidate;
    {
        // The handler is copied under the lock and called without it, so a handler that sets
        // another one does not deadlock.
        std::lock_guard lock(m_mutex);
        invalidate = m_invalidate;
    }
    if (invalidate)
        invalidate(mapRect);
}

void OverlayRenderer::setInvalidationHandler(std::function<void(const MapRect&)> handler)
{
    std::lock_guard lock(m_mutex);
    m_invalidate = std::move(handler);
}

const Path& OverlayPathRenderer::path()
{
    // Tiles on several threads may get here together: one builds the path while the others wait,
    // and it is not rebuilt afterwards.
    std::call_once(m_pathMade, [this] { m_path = createPath(); });
    return m_path;
}

void OverlayPathRenderer::drawMapRect(const MapRect&, double zoomScale, GraphicsContext& context)
{
    const Path& shape = path();
    if (shape.isEmpty() || zoomScale <= 0)
        return;
    context.save();
    context.setAlpha(context.alpha() * alpha());
    if (fills() && m_fillColor.a > 0) {
        context.setFillColor(m_fillColor);
        context.fillPath(shape);
    }
    if (m_strokeColor.a > 0) {
        // The context works in map points, so a line of 2 screen points at zoomScale 0.25 becomes
        // 8 map points wide.
        double width = m_lineWidth > 0 ? m_lineWidth / zoomScale : roadWidthAtZoomScale(zoomScale);
        context.setStrokeColor(m_strokeColor);
        context.setLineWidth(width);
        context.setLineJoin(LineJoin::Round);
        context.setLineCap(LineCap::Round);
        if (!m_dash.empty()) {
            std::vector<double> dash;
            for (double length : m_dash)
                dash.push_back(length / zoomScale);
            context.setLineDash(0, dash);
        }
        context.strokePath(shape);
    }
    context.restore();
}

} // namespace zx
