#pragma once

#include "platform/gfx/Size.h"

// The size and drawing scale of the 365-day round chart, by device.
class orbit365Ctrl {
public:
    // A square: the shorter side of the main screen; 700 on a pad (500 in
    // landscape); 275 on a 3.5-inch phone.
    static zx::Size getCtrlSize();
    // getCtrlSize's width over 320: the scale of every length of the chart.
    static double getScale();
};
