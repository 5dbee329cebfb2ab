#pragma once

#include "clock/clockCtrl.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/Translated.h"
#include "settings/cfgService.h"

#include <numbers>
#include <string>

namespace clock_ui {

// The clock's drawing code measures in points of the reference layout; s()
// turns such a length into points of this screen.
inline double s(double n)
{
    return clockCtrl::scaleX(n);
}

// The phone classes whose clock faces get their own sizes.
inline bool isLargePhone()
{
    return cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR();
}

inline bool isMidPhone()
{
    return cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX();
}

inline double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

} // namespace clock_ui
