#pragma once

#include "platform/ui/Window.h"

// The dialog's own window above the application's: transparent, no dimming.
// It remembers which window was key so that closing gives the key back.
class PaneAlertOverlayWindow : public zx::Window {
public:
    explicit PaneAlertOverlayWindow(const zx::Rect& frame);
    zx::Window* oldKeyWindow() const { return m_oldKeyWindow; }
    void makeKeyAndVisible();
    void resignKeyWindow();

private:
    zx::Window* m_oldKeyWindow { nullptr };
};
