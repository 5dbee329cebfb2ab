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
    // A reader meets a dialog over the application, not a second frame.
    zx::AccessibilityRole accessibilityRole() const override { return zx::AccessibilityRole::Dialog; }

private:
    zx::Window* m_oldKeyWindow { nullptr };
};
