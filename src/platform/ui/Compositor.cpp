#include "platform/ui/Compositor.h"

#include "platform/ui/AnimationScheduler.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayerRenderer.h"
#include "platform/ui/PreparedLayers.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PictureMemory.h"

#include <algorithm>
#include <cairo.h>

namespace zx {

Compositor::Compositor()
{
    keepFreedPictureMemory();
    reservePictureMemory();
}

void Compositor::prepareFrame()
{
    for (auto* window : Window::windows())
        window->layoutIfNeeded();
    AnimationScheduler::shared().tick();
    // Notices may have changed the layout again.
    for (auto* window : Window::windows())
        window->layoutIfNeeded();
    // Layers kept ready are laid out as the shown ones, or their pictures
    // would be made of a layout they change the moment they are shown.
    for (const auto& [host, layers] : PreparedLayers::all())
        for (const auto& layer : layers)
            layer->layoutIfNeeded();
}

void Compositor::drawWindows(GraphicsContext& context, double scale)
{
    m_cache.beginFrame();
    // A screen's worth of new pictures a frame, made of shown parts and of
    // parts made ready.
    auto target = GraphicsContext::clipExtentsOnDevice(context.cairo());
    cairo_rectangle_t extents { target.x0, target.y0, target.x1 - target.x0, target.y1 - target.y0 };
    auto screenful = int64_t(std::max(0.0, extents.width) * std::max(0.0, extents.height));
    LayerRenderer renderer(scale, m_keepsPictures ? &m_cache : nullptr);
    double now = currentMediaTime();
    // While a page slides in, the frame's time goes to the page's pictures
    // alone (the parts inside them are made when they are painted apart),
    // and a quarter of a screen of them a frame: the page shown gets new
    // pictures where its clock starts to move, and the rest of it is drawn as
    // it is on those frames instead of all made on the slide's first one.
    bool sliding = pagesSlide(now);
    m_cache.setMakesInnerParts(!sliding);
    // Nor are the pictures around parts that changed before made anew to
    // take them in when they settle: that waits until the page is in place.
    m_cache.holdSettling(sliding);
    m_cache.setMakeBudget(sliding ? screenful / 4 : screenful);
    for (auto* window : Window::windows()) {
        if (m_keepsPictures)
            LayerRenderer::markMovingTrees(window->layer());
        renderer.renderLayer(window->layer(), context, now);
    }
    if (m_keepsPictures && screenful > 0) {
        m_cache.setPrepareBudget(screenful);
        prepareLayersNotShown(renderer, context, now, extents);
    }
    m_cache.endFrame();
    m_drawnChangeCount = Layer::changeCount();
    m_forced = false;
}

// A transition runs on a layer that shows, or will show, a page made ready.
bool Compositor::pagesSlide(double mediaTime)
{
    for (const auto& [host, layers] : PreparedLayers::all())
        for (Layer* l = host.get(); l; l = l->superlayer())
            if (l->activeTransition(mediaTime))
                return true;
    return false;
}

// The pictures of layers about to be shown are made on frames where nothing
// slides between pages, into a recording that bounds them to the target and
// is thrown away: nothing of them is drawn.
void Compositor::prepareLayersNotShown(
    LayerRenderer& renderer, GraphicsContext& context, double mediaTime, const cairo_rectangle_t& extents)
{
    auto prepared = PreparedLayers::all();
    if (prepared.empty())
        return;
    cairo_t* target = context.cairo();
    const auto& windows = Window::windows();
    for (const auto& [host, layers] : prepared) {
        std::vector<Layer*> chain;
        for (Layer* l = host.get(); l; l = l->superlayer())
            chain.push_back(l);
        bool moving = std::any_of(chain.begin(), chain.end(),
            [&](Layer* l) { return l->isHidden() || l->activeTransition(mediaTime).has_value(); });
        bool shown
            = std::any_of(windows.begin(), windows.end(), [&](Window* w) { return &w->layer() == chain.back(); });
        if (moving || !shown)
            continue;
        cairo_surface_t* nowhere = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        cairo_t* cr = cairo_create(nowhere);
        cairo_matrix_t m;
        cairo_get_matrix(target, &m);
        cairo_set_matrix(cr, &m);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            LayerRenderer::placeSublayersOf(**it, cr);
        for (const auto& layer : layers)
            renderer.prepareLayer(*layer, cr, mediaTime);
        cairo_destroy(cr);
        cairo_surface_destroy(nowhere);
    }
}

void Compositor::setKeepsPictures(bool keeps)
{
    m_keepsPictures = keeps;
    if (!keeps)
        m_cache.clear();
}

ImagePtr Compositor::renderScreen(double scale)
{
    prepareFrame();
    Rect bounds = Screen::mainScreen().bounds();
    return Image::render(
        bounds.size, scale, [&](GraphicsContext& context) { drawWindows(context, scale); }, true);
}

bool Compositor::movesWithTime(const Layer& layer)
{
    if (layer.isHidden())
        return false;
    if (layer.isTimeDependent())
        return true;
    for (const auto& sub : layer.sublayers())
        if (movesWithTime(*sub))
            return true;
    return layer.mask() && movesWithTime(*layer.mask());
}

bool Compositor::needsRedraw() const
{
    if (m_forced || m_drawnChangeCount != Layer::changeCount() || AnimationScheduler::shared().hasWork())
        return true;
    for (auto* window : Window::windows())
        if (movesWithTime(window->layer()))
            return true;
    return false;
}

}
