#pragma once

#include "platform/views/View.h"

#include <memory>

// The small white wedge under the tooltip box, pointing down at the touched point.
class UIChartTooltipTipView : public zx::View {
public:
    UIChartTooltipTipView();
    static std::shared_ptr<UIChartTooltipTipView> create() { return std::make_shared<UIChartTooltipTipView>(); }

protected:
    void drawRect(const zx::Rect& rect) override;
};
