#include "platform/map/OverlayView.h"

namespace zx {

namespace {

    // Hands the map's tile drawing to the view. The view outlives every
    // drawing pass: the map waits for its worker tiles before it goes on.
    class OverlayViewRenderer : public OverlayRenderer {
    public:
        OverlayViewRenderer(std::shared_ptr<MapOverlay> overlay, OverlayView& view)
            : OverlayRenderer(std::move(overlay))
            , m_view(view)
        { }
        bool canDrawMapRect(const MapRect& mapRect, double zoomScale) override
        {
            return m_view.canDrawMapRect(mapRect, zoomScale);
        }
        void drawMapRect(const MapRect& mapRect, double zoomScale, GraphicsContext& context) override
        {
            // Worker tiles get the alpha when the map lays them down.
            if (!m_view.drawsOnWorkerThreads())
                context.setAlpha(context.alpha() * alpha());
            m_view.drawMapRect(mapRect, zoomScale, context);
        }
        bool drawsOnWorkerThreads() const override { return m_view.drawsOnWorkerThreads(); }

    private:
        OverlayView& m_view;
    };

} // namespace

OverlayView::OverlayView(std::shared_ptr<MapOverlay> overlay)
    : m_renderer(std::make_shared<OverlayViewRenderer>(std::move(overlay), *this))
{
    setUserInteractionEnabled(false);
    setBackgroundColor(std::nullopt);
    setOpaque(false);
}

OverlayView::~OverlayView()
{
    m_renderer->setInvalidationHandler({});
}

} // namespace zx
