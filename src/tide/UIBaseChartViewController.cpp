/*
 * Shows, moves and fades a chart's tooltip, a bubble with a tip below it. setTooltipVisible()
 * creates both views on first use, places them and sets their alpha, at once or over 0.25 seconds.
 * Each change of place or alpha also updates the header's covered rectangle.
 */
#include "tide/UIBaseChartViewController.h"

#include "tide/UIChartHeaderView.h"

#include <algorithm>
#include <cmath>

UIBaseChartViewController::UIBaseChartViewController(const zx::Rect& frame)
    : zx::View(frame)
{ }

UIBaseChartViewController::~UIBaseChartViewController()
{
    if (m_tooltipTipView)
        m_tooltipTipView->removeFromSuperview();
    if (m_tooltipView)
        m_tooltipView->removeFromSuperview();
}

void UIBaseChartViewController::setTooltipVisible(bool visible, bool animated, zx::Point touchPoint)
{
    // Stored even when there is no chart yet; applyTooltipAlpha() reads this flag rather than a
    // parameter.
    m_tooltipVisible = visible;
    if (!chartView())
        return;
    if (!m_tooltipView) {
        m_tooltipView = UIChartTooltipView::create();
        // Starting at alpha 0 lets the first animated show fade in.
        m_tooltipView->setAlpha(0);
        addSubview(m_tooltipView);
    }
    bringSubviewToFront(m_tooltipView.get());
    if (!m_tooltipTipView) {
        m_tooltipTipView = UIChartTooltipTipView::create();
        m_tooltipTipView->setAlpha(0);
        addSubview(m_tooltipTipView);
    }
    bringSubviewToFront(m_tooltipTipView.get());

    // When showing, the views are placed before the fade, so they appear at the touch point.
    if (visible)
        placeTooltip(touchPoint);
    if (!animated) {
        applyTooltipAlpha();
        return;
    }
    // A hidden tooltip moves to the last point only once it has faded out.
    std::weak_ptr<zx::View> weak = weak_from_this();
    animateWithDuration(
        0.25, [this] { applyTooltipAlpha(); },
        [weak, visible, touchPoint](bool) {
            // The weak pointer may have expired by the time the fade ends; then nothing is moved.
            auto self = std::static_pointer_cast<UIBaseChartViewController>(weak.lock());
            if (self && !visible)
                self->placeTooltip(touchPoint);
        });
}

void UIBaseChartViewController::applyTooltipAlpha()
{
    double alpha = m_tooltipVisible ? 1.0 : 0.0;
    m_tooltipView->setAlpha(alpha);
    m_tooltipTipView->setAlpha(alpha);
    clearHeaderOfTooltip();
}

// The bubble stands over the header strip; the shown date steps aside.
void UIBaseChartViewController::clearHeaderOfTooltip()
{
    auto* chart = chartView();
    auto* header = chart ? dynamic_cast<UIChartHeaderView*>(chart->headerView()) : nullptr;
    if (!header)
        return;
    bool shown = m_tooltipVisible && m_tooltipView;
    // The bubble's frame is in this view's coordinates, so it is converted to the header's; an
    // empty rectangle uncovers the date.
    header->setCoveredRect(shown ? header->convertRectFromView(m_tooltipView->frame(), this) : zx::Rect());
}

void UIBaseChartViewController::placeTooltip(zx::Point touchPoint)
{
    auto* chart = chartView();
    if (!chart)
        return;
    // The touch arrives in the chart's coordinates, while the tooltip views are laid out in this
    // view's.
    zx::Point p = convertPointFromView(touchPoint, chart);
    zx::View* labels = chart->labelView();
    double left = labels ? labels->frame().maxX() : chart->frame().minX();
    double width = chart->frame().width();

    zx::Rect box = m_tooltipView->frame();
    double half = std::ceil(box.width() * 0.5);
    // Keeps the bubble inside the side limits. With no value column, a chart at x 0 and 320 wide
    // and a bubble 101 wide, half is 51: a touch at 10 centres it at 51, one at 310 at 269.
    double centerX = std::min(std::max(p.x, left + half), left + width - half);
    double top = chart->headerView() ? chart->headerView()->frame().minY() : 0;
    m_tooltipView->setFrame(zx::Rect(centerX - half, top, box.width(), box.height()));

    zx::Rect tip = m_tooltipTipView->frame();
    // The tip follows the touch separately, stopping one tip width from either limit, so it can
    // move on while the bubble stands still.
    double tipX = p.x;
    if (tipX < left + tip.width())
        tipX = left + tip.width();
    if (tipX > left + width - tip.width())
        tipX = left + width - tip.width();
    // Hangs from the bubble's bottom edge, so the bubble's frame must be set first.
    m_tooltipTipView->setFrame(
        zx::Rect(tipX - std::ceil(tip.width() * 0.5), m_tooltipView->frame().maxY(), tip.width(), tip.height()));
    clearHeaderOfTooltip();
}
