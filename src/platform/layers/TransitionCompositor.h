#pragma once

#include "platform/gfx/Image.h"
#include "platform/gfx/Rect.h"

#include <functional>

typedef struct _cairo cairo_t;

namespace zx {

class Transition;

// Draws one frame of a transition between two pictures of a layer's bounds.
class TransitionCompositor {
public:
    static void composite(cairo_t* cr, const Transition& transition, double progress, const ImagePtr& before,
        const ImagePtr& after, const Rect& bounds);

    // A slide (push, move in, reveal) whose new appearance the caller draws
    // itself instead of handing a picture of it: drawAfter draws it into cr
    // as at rest, and finds cr moved by the slide's offset (whole device
    // pixels where the drawing is not turned) and clipped to where the picture
    // would show. Answers false, and draws nothing, for the other types.
    static bool compositeDrawingAfter(cairo_t* cr, const Transition& transition, double progress,
        const ImagePtr& before, const Rect& bounds, const std::function<void()>& drawAfter);

    // A page lifted from its bottom right corner: amount 0 lies flat, 1 is gone
    // entirely, showing what lies under it.
    static void drawCurl(cairo_t* cr, const ImagePtr& page, const ImagePtr& under, double amount, const Rect& bounds);
};

}
