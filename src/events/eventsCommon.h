#pragma once

#include "settings/cfgService.h"

namespace events_ui {

// Small helpers the events panel's controls share.

// The controls measure in points of the reference layout; s() turns such a
// length into points of this screen.
inline float s(float length)
{
    return cfgService::scaleX(length);
}

// The settings store's temperature units code for Fahrenheit.
constexpr int kFahrenheit = 2;

} // namespace events_ui
