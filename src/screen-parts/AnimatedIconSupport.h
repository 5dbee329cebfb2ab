#pragma once

#include "platform/gfx/Image.h"

#include <functional>
#include <string>

// Device facts and pictures the animated weather icons lay themselves out by.
namespace animatedIconSupport {

bool isIPad();
bool isIPadRetina();
// Phones whose cloud pictures are shown twice as large.
bool isLargePhone();
int getColorScheme();
double screenScale();
// The named application picture for the screen; nullptr when there is none.
zx::ImagePtr imageNamed(const std::string& name);

// A composition this wide or wider is a big icon (a forecast page's): it takes
// the device's larger pictures and layout. A narrower one (a clock sector's)
// is shrunk as a whole into its place, so it is composed as on a phone
// whatever the device; larger pictures would overfill it.
constexpr double kBigCompositionWidth = 320;
bool isIPadLayout(double compositionWidth);
bool isIPadRetinaLayout(double compositionWidth);
bool isLargePhoneLayout(double compositionWidth);

// The height of the forecast page's detail area, which the sun and moon
// frames centre in. The forecast page registers how it is worked out; until
// then (an icon on its own) the icon's own height stands in.
void setDefaultAreaHeight(std::function<double()> height);
double defaultAreaHeight(double fallback);
// How far a phone lifts the sun and moon frames above the area's middle.
double phoneFrameOffset();

} // namespace animatedIconSupport
