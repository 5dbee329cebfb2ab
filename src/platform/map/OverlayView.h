#pragma once

#include "platform/map/MapOverlay.h"
#include "platform/map/OverlayRenderer.h"

#include <platform/views/View.h>

#include <memory>

namespace zx {

// A view that stands for one overlay on a map. The map gives it a frame that
// covers the overlay's bounding rect (in the map view's coordinates) at every
// move and zoom, keeps it above the base map and below the annotation views,
// and moves the subviews its owner puts in it along with it. Like a renderer
// it may also draw the overlay tile by tile: the map calls drawMapRect for
// each visible tile with a context in overlay coordinates (map points from the
// bounding rect's origin), on worker threads when drawsOnWorkerThreads says
// so. Its alpha applies to both. It takes no touches.
class OverlayView : public View {
public:
    explicit OverlayView(std::shared_ptr<MapOverlay> overlay);
    ~OverlayView() override;

    const std::shared_ptr<MapOverlay>& overlay() const { return m_renderer->overlay(); }

    Point pointForMapPoint(const MapPoint& point) const { return m_renderer->pointForMapPoint(point); }
    MapPoint mapPointForPoint(const Point& point) const { return m_renderer->mapPointForPoint(point); }
    Rect rectForMapRect(const MapRect& rect) const { return m_renderer->rectForMapRect(rect); }
    MapRect mapRectForRect(const Rect& rect) const { return m_renderer->mapRectForRect(rect); }

    virtual bool canDrawMapRect(const MapRect& mapRect, double zoomScale) { return true; }
    virtual void drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context) { }
    virtual bool drawsOnWorkerThreads() const { return false; }
    // Asks the map to draw the overlay again.
    void setNeedsDisplayInMapRect(const MapRect& mapRect) { m_renderer->setNeedsDisplayInMapRect(mapRect); }
    void setNeedsDisplayInMapRect() { m_renderer->setNeedsDisplay(); }

    // What the map draws the view's tiles with.
    const std::shared_ptr<OverlayRenderer>& renderer() const { return m_renderer; }

private:
    std::shared_ptr<OverlayRenderer> m_renderer;
};

} // namespace zx
