#pragma once

#include "platform/gfx/Rect.h"

namespace zx {

class View;

// The pages under a screen presented over the whole window that paints it
// all opaque: they leave the window while the screen stands, as a page the
// user left does, so that what runs only for the eye (a view's timers that
// wait off the window, animations, particles) waits with them; they come
// back, in their order under the screen, as it starts to go. A screen that
// lets any of them through (a translucent one, one smaller than the window)
// takes nothing away. Main thread.
class CoveredPages {
public:
    // Once the screen (a subview of its window) has come.
    static void coverBy(View& screen);
    // As the screen starts to go (again later: nothing).
    static void uncover(View& screen);
    // Whether the view hangs in a page a screen took off the window: what it
    // starts there (a view made while the page waits) waits with the page
    // until it comes back, though it never saw the window go.
    static bool holds(const View& view);
    // Whether the view, or a view inside it as large as it, paints all of
    // the window's bounds opaque.
    static bool paintsOpaque(const View& view, const Rect& windowBounds);
};

}
