#pragma once

#include "platform/gfx/Image.h"

namespace zx {

class GraphicsContext;
class Layer;

// Brings the shown windows up to date for a frame (layout, animation notices)
// and draws them bottom to top. Knows whether anything changed since the last
// frame, so that a host draws only when needed.
class Compositor {
public:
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

private:
    static bool movesWithTime(const Layer& layer);

    uint64_t m_drawnChangeCount { ~0ull };
    bool m_forced { true };
};

}
