#pragma once

// FALLBACK: device, look and image helpers of the settings store that the clock
// needs but the store does not offer yet. Each answers as the store's accessor
// of the same name is meant to; replace the calls once the store has them.

#include "platform/gfx/Image.h"

#include <string>

namespace clockSupport {

// Device classes of the running screen.
bool isIPad();
bool isIPhone5Inch(); // the 5.5-inch class
bool isIPhoneXMax();
bool isIPhoneXR();
bool isIPhone4_7Inch();
bool isIPhoneX();
bool isiPhone3Inch();
bool isiPhone4Inch();
bool isLandscape();

// The store's own layout scale: doubled on a pad, unchanged on phones.
double cfgScaleX(double length);
double headerHeight();

// 0 dark, 1 light; the colour theme number.
int getColorScheme();
int getColorTheme();

zx::ImagePtr imageNamedForDevice(const std::string& name);

} // namespace clockSupport
