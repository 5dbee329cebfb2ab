#pragma once

#include "tide/UIBaseChartView.h"
#include "tide/UIChartTooltipTipView.h"
#include "tide/UIChartTooltipView.h"

#include "platform/views/View.h"

#include <memory>

// The view that hosts a chart and places the chart's tooltip and its pointer
// over a touched point, kept between the value column's right edge and the
// chart's right edge and hanging from the top of the chart's header.
class UIBaseChartViewController : public zx::View {
public:
    explicit UIBaseChartViewController(const zx::Rect& frame = {});
    ~UIBaseChartViewController() override;

    UIChartTooltipView* tooltipView() const { return m_tooltipView.get(); }
    UIChartTooltipTipView* tooltipTipView() const { return m_tooltipTipView.get(); }
    bool tooltipVisible() const { return m_tooltipVisible; }

    // touchPoint is in the chart's coordinates.
    void setTooltipVisible(bool visible, bool animated, zx::Point touchPoint);
    void setTooltipVisible(bool visible, bool animated) { setTooltipVisible(visible, animated, zx::Point()); }
    void setTooltipVisible(bool visible) { setTooltipVisible(visible, false); }

    // The hosted chart; none in the base.
    virtual UIBaseChartView* chartView() const { return nullptr; }

private:
    void placeTooltip(zx::Point touchPoint);
    void applyTooltipAlpha();
    void clearHeaderOfTooltip();

    std::shared_ptr<UIChartTooltipView> m_tooltipView;
    std::shared_ptr<UIChartTooltipTipView> m_tooltipTipView;
    bool m_tooltipVisible { false };
};
