#pragma once

#include "platform/layers/Compositor.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

#include "platform/gfx/Image.h"

#include <string>

namespace zx {

// Draws the shown windows into an image at the screen's scale and feeds them
// synthetic touches, for tests and for screenshots without a display.
class OffscreenHost : public TouchInjector {
public:
    OffscreenHost() = default;

    // One frame: layout, animation notices, drawing. Answers the screen's pixels.
    ImagePtr renderFrame();
    // Under a ManualClock: steps the clock through `seconds` one frame at a
    // time, firing the timers due and bringing the windows up to date at each
    // frame as a display would, then draws once. The picture is the one the
    // last of those frames would have shown, without drawing the others.
    ImagePtr renderAfter(double seconds, int framesPerSecond = 60);
    bool writePNG(const std::string& path);
    Compositor& compositor() { return m_compositor; }

private:
    Compositor m_compositor { Window::rootLayers };
};

}
