#include "OffscreenHost.h"

#include "Screen.h"
#include "Window.h"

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
