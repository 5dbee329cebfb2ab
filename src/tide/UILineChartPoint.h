#pragma once

#include "platform/gfx/Point.h"

#include <vector>

// One plotted value: its place in the plotting area's content (y grows
// downwards) and whether the value is missing (no segment, no marker).
struct UILineChartPoint {
    zx::Point position;
    bool hidden { false };
};

using UILineChartLine = std::vector<UILineChartPoint>;
using UILineChartData = std::vector<UILineChartLine>;

// The drawing views' order of a line's points: by x, equal x keeping their order.
void sortLineChartPoints(UILineChartLine& line);
