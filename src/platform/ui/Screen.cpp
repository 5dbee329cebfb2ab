/*
 * Answers questions about the display from a stored copy of the device profile, and passes changes
 * on to the layer renderer and the windows.
 */
#include "platform/ui/Screen.h"

#include "platform/layers/LayerRenderer.h"
#include "platform/ui/Window.h"

namespace zx {

Screen& Screen::mainScreen()
{
    static Screen screen;
    return screen;
}

Screen::Screen()
    : m_profile(DeviceProfile::current())
{
    LayerRenderer::setSnapshotScale(m_profile.scale());
}

Rect Screen::bounds() const
{
    auto s = m_profile.bounds();
    return Rect(0, 0, s.width, s.height);
}

double Screen::scale() const
{
    return m_profile.scale();
}

double Screen::nativeScale() const
{
    return m_profile.nativeScale();
}

Rect Screen::nativeBounds() const
{
    auto s = m_profile.nativeBounds();
    return Rect(0, 0, s.width, s.height);
}

void Screen::refresh()
{
    // The copy must be replaced first, since the scale and bounds used below are read from it.
    m_profile = DeviceProfile::current();
    LayerRenderer::setSnapshotScale(m_profile.scale());
    for (auto* window : Window::windows())
        window->setFrame(bounds());
}

void Screen::setOrientation(DeviceProfile::Orientation orientation)
{
    // Set before refresh, which reads the current profile again.
    DeviceProfile::setCurrentOrientation(orientation);
    refresh();
}

}
