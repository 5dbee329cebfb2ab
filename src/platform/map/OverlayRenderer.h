#pragma once

#include "platform/map/MapOverlay.h"

#include "platform/color/Color.h"
#include <platform/gfx/GraphicsContext.h>
#include <platform/gfx/Path.h>
#include <platform/gfx/Rect.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zx {

// Width in map points of a road line drawn at a zoom scale (screen points
// per map point): about one screen point when zoomed out, wider as the map
// zooms in.
double roadWidthAtZoomScale(double zoomScale);

// Draws one overlay. The map asks it per visible tile: drawMapRect gets the
// tile's map rect and the zoom scale (screen points per map point) with a
// context already transformed so that the renderer draws in its own
// coordinates: map points, with the origin at the overlay's bounding rect.
// Renderers that say so are drawn on worker threads, several tiles at once;
// drawMapRect must then only read state.
class OverlayRenderer {
public:
    explicit OverlayRenderer(std::shared_ptr<MapOverlay> overlay);
    virtual ~OverlayRenderer() = default;

    const std::shared_ptr<MapOverlay>& overlay() const { return m_overlay; }
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha) { m_alpha = alpha; }

    Point pointForMapPoint(const MapPoint& point) const;
    MapPoint mapPointForPoint(const Point& point) const;
    Rect rectForMapRect(const MapRect& rect) const;
    MapRect mapRectForRect(const Rect& rect) const;

    virtual bool canDrawMapRect(const MapRect& mapRect, double zoomScale) { return true; }
    virtual void drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context) { }
    virtual bool drawsOnWorkerThreads() const { return false; }

    // Asks the map to draw the area again.
    void setNeedsDisplay();
    void setNeedsDisplayInMapRect(const MapRect& mapRect);
    // The map view listens here.
    void setInvalidationHandler(std::function<void(const MapRect&)> handler);

private:
    std::shared_ptr<MapOverlay> m_overlay;
    double m_alpha { 1 };
    std::mutex m_mutex;
    std::function<void(const MapRect&)> m_invalidate;
};

// A renderer that fills and strokes one path made from its overlay.
class OverlayPathRenderer : public OverlayRenderer {
public:
    using OverlayRenderer::OverlayRenderer;

    Color fillColor() const { return m_fillColor; }
    void setFillColor(const Color& color) { m_fillColor = color; }
    Color strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const Color& color) { m_strokeColor = color; }
    // In screen points; 0 draws a road-wide line.
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    const std::vector<double>& lineDashPattern() const { return m_dash; }
    void setLineDashPattern(std::vector<double> dash) { m_dash = std::move(dash); }

    // The path in renderer coordinates; made once.
    const Path& path();
    void drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context) override;

protected:
    virtual Path createPath() = 0;
    virtual bool fills() const { return true; }

private:
    Color m_fillColor { Color::clear() };
    Color m_strokeColor { Color::clear() };
    double m_lineWidth { 0 };
    std::vector<double> m_dash;
    std::once_flag m_pathMade;
    Path m_path;
};

} // namespace zx
