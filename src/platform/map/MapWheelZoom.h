#pragma once

#include <platform/gfx/Point.h>

namespace zx {

// The desktop host turns a plain turn of the mouse wheel into a drag, which
// scrolls; over a map the wheel should zoom, about the pointer. While
// installed, a wheel turn over a map view (the topmost view under the
// pointer or one of its superviews) zooms that map and goes no further;
// elsewhere, and with Ctrl held (the host's pinch), the host handles it as
// before. Install it once the host's window is open; main thread only.
class MapWheelZoom {
public:
    static void install();
    static void uninstall();
    // One wheel turn at a screen point; answers whether a map took it.
    static bool zoomMapAt(Point screenPoint, double notches);
};

} // namespace zx
