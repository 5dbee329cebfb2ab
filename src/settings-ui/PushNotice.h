#pragma once

#include "platform/color/Color.h"

#include <string>

// The warnings a push screen shows when the location it notifies about is
// the follow-me location: the service can only track it while background
// refresh is available and location access is "Always". The texts are
// English only. Class operations only.
class PushNotice {
public:
    PushNotice() = delete;

    // Empty when background refresh is available.
    static std::string backgroundRefreshWarning();
    // Empty when location access is "Always".
    static std::string locationWarning();
    // Whether either warning says something (two characters or more).
    static bool hasWarning(const std::string& background, const std::string& location);
    // The two warnings on two lines.
    static std::string joined(const std::string& background, const std::string& location);
    static zx::Color warningColour() { return zx::Color(1.0, 128.0 / 255.0, 0, 1); }
};
