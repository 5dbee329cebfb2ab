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

// The names the application life-cycle notifications are posted under.
inline constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";

} // namespace animatedIconSupport
