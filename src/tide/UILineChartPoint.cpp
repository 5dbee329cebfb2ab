#include "tide/UILineChartPoint.h"

#include <algorithm>

void sortLineChartPoints(UILineChartLine& line)
{
    // A strict order on x with a stable sort: a comparator that never answers
    // "less" is no valid ordering for a sort, so equal and misplaced points
    // could otherwise land anywhere.
    std::stable_sort(line.begin(), line.end(),
        [](const UILineChartPoint& a, const UILineChartPoint& b) { return a.position.x < b.position.x; });
}
