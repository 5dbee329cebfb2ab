#pragma once

#include "settings/cfgService.h"

namespace ig_ui {

// The two phone classes with the smallest screens get a narrower popover from
// the photo sharing screens.
inline bool isSmallPhone()
{
    return cfgService::isiPhone3Inch() || cfgService::isiPhone4Inch();
}

} // namespace ig_ui
