#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"

#include <string>

// The layout facts the shared controls size themselves by: lengths double on a
// pad, the application's light and thin fonts, and images looked up by name
// with or without their ".png" ending. They read the current device profile,
// so a test can switch devices with a zx::ScopedDeviceProfile.
class ControlMetrics {
public:
    static bool isIPad();
    static bool isIPadRetina();
    // The layout scale: doubled on a pad.
    static double scaleX(double length);
    // Option bit 1: the size is not scaled; option bit 2: the thin face.
    static zx::Font defaultFontOfSize(double size, double iPadSize, int options = 0);
    static zx::Color iOS7BlueColor() { return zx::Color(19 / 255.0, 144 / 255.0, 1, 1); }
    // A named image of the application's assets; nullptr when there is none.
    static zx::ImagePtr imageNamed(const std::string& name);
    static double screenScale();
};
