/*
 * Each call draws a new frame through the compositor; saving answers false without an image to
 * write.
 */
#include "platform/ui/OffscreenHost.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace zx {

ImagePtr OffscreenHost::renderFrame()
{
    return m_compositor.renderScreen(Screen::mainScreen().scale());
}

bool OffscreenHost::writePNG(const std::string& path)
{
    auto image = renderFrame();
    return image && image->writePNG(path);
}

}
