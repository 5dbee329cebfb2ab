/*
 * Draws the main screen through one compositor, at once, into a PNG file, or after stepping the
 * main run loop through time.
 */
#include "platform/hosts/OffscreenHost.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace zx {

ImagePtr OffscreenHost::renderFrame()
{
    return m_compositor.renderScreen(Screen::mainScreen().bounds().size, Screen::mainScreen().scale());
}

ImagePtr OffscreenHost::renderAfter(double seconds, int framesPerSecond)
{
    double frame = 1.0 / std::max(framesPerSecond, 1);
    // At 30 frames a second, 0.25 s gives 7.5, so eight steps, the last a half frame; the tiny
    // subtraction stops rounding error adding another.
    int frames = static_cast<int>(std::ceil(seconds * framesPerSecond - 1e-9));
    for (int i = 0; i < frames; ++i) {
        RunLoop::main().advanceAndRun(std::min(frame, seconds - i * frame));
        m_compositor.prepareFrame();
    }
    return renderFrame();
}

bool OffscreenHost::writePNG(const std::string& path)
{
    auto image = renderFrame();
    return image && image->writePNG(path);
}

}
