#pragma once

// How near the tests of drawings want a pixel to the colour they expect.

#include "platform/color/Color.h"
#include "platform/gfx/Image.h"

#include <cmath>

namespace colortest {

// Every channel, alpha too, within `tolerance` of the other colour's.
inline bool near(const zx::Color& a, const zx::Color& b, double tolerance = 0.03)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance
        && std::abs(a.a - b.a) <= tolerance;
}

// How light an image's ink is, 0 black to 1 white, each pixel weighed by
// its alpha; -1 for an image without ink.
inline double inkLightness(const zx::Image& image)
{
    double ink = 0, lightness = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            zx::Color c = image.pixel(x, y);
            ink += c.a;
            lightness += c.a * (c.r + c.g + c.b) / 3;
        }
    return ink > 0 ? lightness / ink : -1;
}

} // namespace colortest
