/*
 * Paints a vertical gradient over a cleared background. Setting a colour stores it and asks for a
 * redraw, and drawRect falls back to white when none is stored.
 */
#include "tide/UIChartVerticalSelectionView.h"

#include "platform/gfx/Gradient.h"
#include "platform/gfx/GraphicsContext.h"

UIChartVerticalSelectionView::UIChartVerticalSelectionView(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
}

void UIChartVerticalSelectionView::setBgColor(std::optional<zx::Color> color)
{
    m_bgColor = color;
    setNeedsDisplay();
}

void UIChartVerticalSelectionView::drawRect(const zx::Rect& rect)
{
    auto* context = currentContext();
    if (!context)
        return;
    zx::Color color = m_bgColor.value_or(zx::Color::white());
    context->clearRect(rect);
    context->save();
    context->clipToRect(rect);
    // Both stops share one colour and differ only in alpha, so the bar fades without shifting
    // towards another hue.
    zx::Gradient gradient(std::vector<zx::Gradient::Stop> { { 0.0, color }, { 1.0, color.withAlpha(0) } });
    context->drawLinearGradient(gradient, zx::Point(rect.midX(), rect.maxY()), zx::Point(rect.midX(), rect.minY()));
    context->restore();
}
