/*
 * Becomes the key window when shown and hands that role back on resigning.
 */
#include "controls/PaneAlertOverlayWindow.h"

using namespace zx;

PaneAlertOverlayWindow::PaneAlertOverlayWindow(const Rect& frame)
    : Window(frame)
{
    setBackgroundColor(Color::clear());
}

void PaneAlertOverlayWindow::makeKeyAndVisible()
{
    Window* key = Window::keyWindow();
    if (key != this)
        m_oldKeyWindow = key;
    setWindowLevel(levelAlert);
    Window::makeKeyAndVisible();
}

void PaneAlertOverlayWindow::resignKeyWindow()
{
    if (!isKeyWindow())
        return;
    // The old key window is held by a plain pointer and may be gone, so it is looked up among the
    // existing windows before it is used.
    for (Window* w : Window::windows()) {
        if (w == m_oldKeyWindow) {
            m_oldKeyWindow->makeKeyWindow();
            return;
        }
    }
}
