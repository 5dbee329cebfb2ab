#include "platform/ui/Compositor.h"

#include "platform/ui/AnimationScheduler.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayerRenderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/gfx/GraphicsContext.h"

#include <malloc.h>

namespace zx {

namespace {

    // Pictures of up to a screen's size are made and let go every few
    // frames. Memory handed back to the system comes back as fresh pages,
    // each faulted in on first touch (milliseconds for a screen-sized
    // picture on a loaded machine), so freed memory stays with the process.
    void keepFreedMemory()
    {
        static const bool kept = [] {
            mallopt(M_MMAP_THRESHOLD, 32 << 20);
            mallopt(M_TRIM_THRESHOLD, 128 << 20);
            return true;
        }();
        (void)kept;
    }

}

Compositor::Compositor()
{
    keepFreedMemory();
}

void Compositor::prepareFrame()
{
    for (auto* window : Window::windows())
        window->layoutIfNeeded();
    AnimationScheduler::shared().tick();
    // Notices may have changed the layout again.
    for (auto* window : Window::windows())
        window->layoutIfNeeded();
}

void Compositor::drawWindows(GraphicsContext& context, double scale)
{
    m_cache.beginFrame();
    LayerRenderer renderer(scale, m_keepsPictures ? &m_cache : nullptr);
    double now = currentMediaTime();
    for (auto* window : Window::windows()) {
        if (m_keepsPictures)
            LayerRenderer::markMovingTrees(window->layer());
        renderer.renderLayer(window->layer(), context, now);
    }
    m_cache.endFrame();
    m_drawnChangeCount = Layer::changeCount();
    m_forced = false;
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
