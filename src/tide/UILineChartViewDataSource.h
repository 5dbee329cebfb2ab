#pragma once

#include "tide/UIChartViewDataSource.h"

#include "platform/gfx/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zx {
class View;
}
class UILineChartDotsView;
class UILineChartView;

// What the line chart asks about its lines. Optional questions have the
// answer of a source that does not care as their default.
class UILineChartViewDataSource : public UIChartViewDataSource {
public:
    virtual uint32_t numberOfLinesInLineChartView(UILineChartView&) = 0;
    virtual uint32_t lineChartViewNumberOfVerticalValuesAtLineIndex(UILineChartView&, uint32_t line) = 0;
    // The high and low water segments under the curve (see UIGradientTideLayer);
    // asked once per chart.
    virtual std::vector<zx::Rect> chartExtremumDataInLineChartView(UILineChartView&) = 0;
    virtual bool lineChartViewDotsViewShowsDotsForLineAtLineIndex(UILineChartView&, UILineChartDotsView&, uint32_t line)
    {
        return false;
    }
    virtual bool lineChartViewSmoothLineAtLineIndex(UILineChartView&, uint32_t line) { return false; }
    // A marker of the source's own for a value on a layer (1 front, 2 back), or nullptr for a plain dot.
    virtual std::shared_ptr<zx::View> lineChartViewDotViewAtHorizontalIndex(
        UILineChartView&, uint32_t index, uint32_t line, int32_t layerType)
    {
        return nullptr;
    }
    virtual bool lineChartViewShouldHideDotViewOnSelectionAtHorizontalIndex(
        UILineChartView&, uint32_t index, uint32_t line)
    {
        return false;
    }
};
