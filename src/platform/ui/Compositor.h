#pragma once

#include "platform/ui/LayerCache.h"

#include "platform/gfx/Image.h"

namespace zx {

class GraphicsContext;
class Layer;
class LayerRenderer;

// Brings the shown windows up to date for a frame (layout, animation notices)
// and draws them bottom to top. Knows whether anything changed since the last
// frame, so that a host draws only when needed. Keeps the still parts of the
// layer trees as pictures at device pixels between frames, so that a frame
// draws again only the layers that changed or move, and paints the rest.
class Compositor {
public:
    Compositor();

    // Layout and animation notices for every shown window.
    void prepareFrame();
    // Draws the windows, as presented at the current media time, into a context in screen points.
    void drawWindows(GraphicsContext& context, double scale);
    // prepareFrame, then the whole screen into a new opaque image at the scale.
    ImagePtr renderScreen(double scale);
    // Something changed or moves with time since the last drawn frame.
    bool needsRedraw() const;
    // Forces the next needsRedraw to answer true.
    void setNeedsRedraw() { m_forced = true; }

    // Whether still parts are kept between frames (on by default); off, every
    // frame draws every layer.
    bool keepsPictures() const { return m_keepsPictures; }
    void setKeepsPictures(bool keeps);
    // What the last drawn frame drew and painted.
    const LayerCache::Stats& lastFrameStats() const { return m_cache.stats(); }

private:
    static bool movesWithTime(const Layer& layer);
    static bool pagesSlide(double mediaTime);
    // `extents`: the target's clip in device pixels.
    void prepareLayersNotShown(
        LayerRenderer& renderer, GraphicsContext& context, double mediaTime, const cairo_rectangle_t& extents);

    uint64_t m_drawnChangeCount { ~0ull };
    bool m_forced { true };
    bool m_keepsPictures { true };
    LayerCache m_cache;
};

}
