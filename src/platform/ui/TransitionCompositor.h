#pragma once

#include "platform/gfx/Image.h"
#include "platform/gfx/Rect.h"

typedef struct _cairo cairo_t;

namespace zx {

class Transition;

// Draws one frame of a transition between two pictures of a layer's bounds.
class TransitionCompositor {
public:
    static void composite(cairo_t* cr, const Transition& transition, double progress, const ImagePtr& before,
        const ImagePtr& after, const Rect& bounds);

    // A page lifted from its bottom right corner: amount 0 lies flat, 1 is gone
    // entirely, showing what lies under it.
    static void drawCurl(cairo_t* cr, const ImagePtr& page, const ImagePtr& under, double amount, const Rect& bounds);
};

}
