/*
 * Builds a square view twice the radius wide and clips it into a circle.
 */
#include "tide/UILineChartDotView.h"

UILineChartDotView::UILineChartDotView(float radius)
    : zx::View(zx::Rect(0, 0, 2 * radius, 2 * radius))
{
    setClipsToBounds(true);
    layer().setCornerRadius(radius);
}
