#pragma once

#include "clock/clockCtrl.h"

namespace clock_ui {

// The clock's drawing code measures in points of the reference layout; s()
// turns such a length into points of this screen.
inline double s(double n)
{
    return clockCtrl::scaleX(n);
}

} // namespace clock_ui
