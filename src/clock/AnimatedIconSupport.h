#pragma once

#include "platform/gfx/Image.h"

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

} // namespace animatedIconSupport
