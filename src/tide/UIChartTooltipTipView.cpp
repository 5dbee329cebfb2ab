/*
 * Draws a white downward triangle on a clear ground; the view's size is fixed at 8 by 5, while the
 * corners come from the rect being drawn.
 */
#include "tide/UIChartTooltipTipView.h"

#include "platform/gfx/GraphicsContext.h"

UIChartTooltipTipView::UIChartTooltipTipView()
    : zx::View(zx::Rect(0, 0, 8, 5))
{
    setBackgroundColor(zx::Color::clear());
}

void UIChartTooltipTipView::drawRect(const zx::Rect& rect)
{
    zx::View::drawRect(rect);
    auto* context = currentContext();
    if (!context)
        return;
    // Wipes old pixels so that the corners beside the wedge stay see-through.
    context->clearRect(rect);
    context->save();
    zx::Path wedge;
    wedge.moveTo(zx::Point(rect.midX(), rect.maxY()));
    wedge.lineTo(zx::Point(rect.minX(), rect.minY()));
    wedge.lineTo(zx::Point(rect.maxX(), rect.minY()));
    wedge.close();
    context->setFillColor(zx::Color::white());
    context->fillPath(wedge);
    context->restore();
}
