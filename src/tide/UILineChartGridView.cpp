/*
 * Draws dashed horizontal lines that divide the plotting band into equal sections. lineYs() takes
 * the band from UILineChartLabelView::band(), so with the same rectangle, graph range and section
 * count the lines meet the value column's ticks. Setting either range does not request a redraw,
 * whereas setting the section count does.
 */
#include "tide/UILineChartGridView.h"

#include "tide/UILineChartLabelView.h"

#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"

#include "platform/gfx/GraphicsContext.h"

UILineChartGridView::UILineChartGridView(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
}

void UILineChartGridView::setFooterSeparatorColor(const zx::Color& color)
{
    m_footerSeparatorColor = color;
    setNeedsDisplay();
}

void UILineChartGridView::setSectionCount(int32_t count)
{
    m_sectionCount = count;
    setNeedsDisplay();
}

std::vector<double> UILineChartGridView::lineYs(const zx::Rect& rect) const
{
    std::vector<double> ys;
    // The data range only decides whether there is a grid; its values do not move the lines.
    if (m_sectionCount <= 0 || (m_dataRange.width == 0 && m_dataRange.height == 0))
        return ys;
    zx::Rect b = UILineChartLabelView::band(rect, m_graphRange);
    for (int32_t i = 0; i <= m_sectionCount; ++i)
        ys.push_back(b.minY() + i * (b.height() / m_sectionCount) - 0.15);
    return ys;
}

void UILineChartGridView::drawRect(const zx::Rect& rect)
{
    auto* context = currentContext();
    if (!context)
        return;
    auto ys = lineYs(rect);
    if (ys.empty())
        return;
    // The restore below also ends the dash pattern, which would otherwise carry over to later
    // strokes.
    context->save();
    context->setStrokeColor(
        cfgService::sharedCfgService()->getColorScheme() == eclLight ? zx::Color::black() : zx::Color::white());
    context->setLineWidth(0.3);
    context->setLineDash(0, { 4, 2 });
    for (double y : ys)
        context->strokeLine(zx::Point(rect.minX(), y), zx::Point(rect.maxX(), y));
    context->restore();
}
