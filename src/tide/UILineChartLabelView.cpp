/*
 * Computes and draws a column of ticks and level texts, from the highest value at the top to the
 * lowest at the bottom. ticks() and labels() both divide the rectangle returned by band(), which
 * keeps texts and ticks aligned, and drawRect() paints their results. The two range setters do not
 * request a redraw, so call them before a setter that does, such as setSectionCount().
 */
#include "tide/UILineChartLabelView.h"

#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"

#include "platform/base/Format.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

namespace {

constexpr double kFeetPerMetre = 3.2808399;

}

UILineChartLabelView::UILineChartLabelView(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
}

void UILineChartLabelView::setShowFeet(bool feet)
{
    m_blShowFeet_ = feet;
    setNeedsDisplay();
}

void UILineChartLabelView::setFooterSeparatorColor(const zx::Color& color)
{
    m_footerSeparatorColor = color;
    setNeedsDisplay();
}

void UILineChartLabelView::setSectionCount(int32_t count)
{
    m_sectionCount = count;
    setNeedsDisplay();
}

// The size is used as a pair: its width is the band's top and its height the band's height. (40,
// 120) in a column 20 by 200 gives a band from 40 to 160; a zero in either part gives the whole
// rectangle.
zx::Rect UILineChartLabelView::band(const zx::Rect& rect, zx::Size graphRange)
{
    if (graphRange.width == 0 || graphRange.height == 0)
        return rect;
    return zx::Rect(rect.minX(), graphRange.width, rect.width(), graphRange.height);
}

std::vector<UILineChartLabelView::Tick> UILineChartLabelView::ticks(const zx::Rect& rect) const
{
    std::vector<Tick> result;
    if (m_sectionCount <= 0)
        return result;
    zx::Rect b = band(rect, m_graphRange);
    double step = b.height() / m_sectionCount;
    // Includes both ends, so four sections give five ticks, the even ones longer. Unlike labels(),
    // this needs no data range.
    for (int32_t i = 0; i <= m_sectionCount; ++i)
        result.push_back({ b.minY() + i * step - 0.15, b.maxX(), b.maxX() - (i % 2 == 0 ? 4.5 : 3.0) });
    return result;
}

std::vector<UILineChartLabelView::Label> UILineChartLabelView::labels(const zx::Rect& rect) const
{
    std::vector<Label> result;
    // Only (0, 0) counts as no range; a range from 0 to 2 is usable although its lowest value is
    // 0.
    bool hasRange = !(m_dataRange.width == 0 && m_dataRange.height == 0);
    if (m_sectionCount <= 0 || !hasRange)
        return result;
    zx::Rect b = band(rect, m_graphRange);
    double step = b.height() / m_sectionCount;
    double valueStep = (m_dataRange.height - m_dataRange.width) / m_sectionCount;
    double labelHeight = cfgService::scaleX(10);
    for (int32_t i = 0; i <= m_sectionCount; ++i) {
        // The ends take the stored limits directly, so rounding in the step cannot alter them.
        // Between them, 0 to 2 over four sections gives 1.5, 1.0 and 0.5.
        double value = i == 0     ? m_dataRange.height
            : i == m_sectionCount ? m_dataRange.width
                                  : m_dataRange.height - i * valueStep;
        // Converted only after interpolation, so the stored range stays in metres in both modes.
        if (m_blShowFeet_)
            value *= kFeetPerMetre;
        double y = b.minY() + i * step;
        // The top label hangs below its line, the bottom one stands on it, the others centre on theirs.
        double top = i == 0 ? y : i == m_sectionCount ? y - labelHeight : y - labelHeight / 2;
        result.push_back({ zx::format("%0.2f", value), zx::Rect(0, top, rect.width(), labelHeight) });
    }
    return result;
}

void UILineChartLabelView::drawRect(const zx::Rect& rect)
{
    auto* context = currentContext();
    if (!context)
        return;
    context->save();
    context->setStrokeColor(m_footerSeparatorColor);
    context->setLineWidth(0.5);
    for (const auto& tick : ticks(rect))
        context->strokeLine(zx::Point(tick.fromX, tick.y), zx::Point(tick.toX, tick.y));

    bool pad = cfgService::isIPad();
    zx::Font font("HelveticaNeue-CondensedBold", pad ? 12 : 9);
    zx::Color color
        = cfgService::sharedCfgService()->getColorScheme() == eclLight ? zx::Color::black() : zx::Color::white();
    auto all = labels(rect);
    for (size_t i = 0; i < all.size(); ++i) {
        // Not wrapped: a value wider than the narrow column runs on over the plot's edge.
        zx::TextLayout layout(all[i].text, font);
        layout.setAlignment(zx::TextAlignment::Left);
        // Only the first and last labels get a fixed range of line heights. Writing i + 1 avoids
        // subtracting from an unsigned size.
        if (i == 0 || i + 1 == all.size())
            layout.setLineHeightRange(pad ? 12 : 8, pad ? 12 : 9);
        layout.draw(*context, all[i].rect.origin, color);
    }
    context->restore();
}
