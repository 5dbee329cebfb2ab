#pragma once

#include "settings/cfgService.h"

namespace forecast_ui {

// Small helpers the forecast page's controls share.

// The controls measure in points of the reference layout; s() turns such a
// length into points of this screen.
inline double s(double n)
{
    return cfgService::scaleX(static_cast<float>(n));
}

// The interface language identifier (LCID) of Russian.
constexpr int kRussian = 1049;

} // namespace forecast_ui
