/*
 * Sets up and clears away the shared state that screen tests depend on: device profile, main
 * screen, key window and main run loop. A test adds views to the window, renders with frame() or
 * lets time pass with step(), and then compares pixels through colorAt and colorNear.
 */
#pragma once

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// A phone screen with one white key window, a manual clock and an offscreen
// host that renders frames and injects touches.
struct ControlsScreenFixture : ::testing::Test {
    std::optional<zx::ScopedDeviceProfile> device;
    zx::ScopedManualClock clock;
    std::shared_ptr<zx::Window> window;
    zx::OffscreenHost host;

    explicit ControlsScreenFixture(zx::DeviceProfile::ScreenClass screen = zx::DeviceProfile::ScreenClass::Phone4_7)
    {
        device.emplace(zx::DeviceProfile(screen));
        // The profile must be in force before this refresh, as the window takes its size from the
        // screen.
        zx::Screen::mainScreen().refresh();
        window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->setBackgroundColor(zx::Color::white());
        window->makeKeyAndVisible();
    }
    ~ControlsScreenFixture() override
    {
        window->setHidden(true);
        zx::RunLoop::main().reset();
        // The scoped profile ends before the last refresh, so the screen does not keep the test's
        // device.
        device.reset();
        zx::Screen::mainScreen().refresh();
    }
    zx::ImagePtr frame() { return host.renderFrame(); }
    // Lets time pass in frames, so that animations run and finish.
    void step(double seconds)
    {
        const double frameTime = 1.0 / 30;
        // The small margin absorbs rounding in the sum, so 0.1 seconds runs three frames and not a
        // fourth.
        for (double t = 0; t < seconds - 1e-9; t += frameTime) {
            host.advance(frameTime);
            host.renderFrame();
        }
    }
    zx::Color colorAt(const zx::ImagePtr& image, zx::Point p)
    {
        double s = zx::Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
};

inline bool colorNear(const zx::Color& a, const zx::Color& b, double tolerance = 0.1)
{
    // The three differences are summed and alpha is ignored: 0.04 off in each channel makes 0.12
    // and fails the default.
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < tolerance;
}
