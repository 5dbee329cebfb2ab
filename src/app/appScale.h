#pragma once

#include "settings/cfgService.h"

namespace app_ui {

// The application's screens measure in points of the reference layout; s()
// turns such a length into points of this screen.
inline double s(double points)
{
    return cfgService::scaleX(float(points));
}

} // namespace app_ui
