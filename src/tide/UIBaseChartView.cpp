/*
 * Keeps a chart's attached views in step with its view tree and stores its value range and state.
 * The four view setters funnel into attach(), which swaps the view held in a slot and lets a
 * subclass recheck its heights.
 */
#include "tide/UIBaseChartView.h"

#include "platform/ui/Slider.h"

UIBaseChartView::UIBaseChartView(const zx::Rect& frame)
    : zx::View(frame)
{
    constructChartView();
}

void UIBaseChartView::constructChartView()
{
    setClipsToBounds(true);
}

void UIBaseChartView::attach(std::shared_ptr<zx::View>& slot, std::shared_ptr<zx::View> view, bool belowHeader)
{
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        slot->setClipsToBounds(true);
    // Runs after the slot changes but before the new view joins the tree, and also when null
    // empties the slot.
    validateHeaderAndFooterHeights();
    if (!slot)
        return;
    if (belowHeader && m_headerView && m_headerView->superview() == this)
        insertSubviewBelowSubview(slot, m_headerView.get());
    else
        addSubview(slot);
}

void UIBaseChartView::setHeaderView(std::shared_ptr<zx::View> view)
{
    attach(m_headerView, std::move(view), false);
}

void UIBaseChartView::setFooterView(std::shared_ptr<zx::View> view)
{
    attach(m_footerView, std::move(view), false);
}

void UIBaseChartView::setSliderView(std::shared_ptr<zx::View> view)
{
    if (dynamic_cast<zx::Slider*>(view.get()))
        view->setUserInteractionEnabled(false);
    attach(m_sliderView, std::move(view), false);
}

void UIBaseChartView::setLabelView(std::shared_ptr<zx::View> view)
{
    attach(m_labelView, std::move(view), true);
}

void UIBaseChartView::setMinimumValue(float value)
{
    // The flag marks the value as set, since 0 is a valid end; resetting clears only the flag.
    m_minimumValue = value;
    m_hasMinimumValue = true;
}

void UIBaseChartView::setMaximumValue(float value)
{
    m_maximumValue = value;
    m_hasMaximumValue = true;
}

void UIBaseChartView::setState(int32_t state, bool animated, bool force, std::function<void()> callback)
{
    // A forced call passes even when the state is unchanged.
    if (!force && state == m_state)
        return;
    m_state = state;
}
