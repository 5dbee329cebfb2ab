#pragma once

#include "settings/cfgService.h"

namespace tide_ui {

// The device classes the tide views size themselves by.

inline bool bigPhone()
{
    return cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR();
}

inline bool midPhone()
{
    return cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX();
}

inline bool pad()
{
    return cfgService::isIPad() || cfgService::isIPadRetina();
}

} // namespace tide_ui
