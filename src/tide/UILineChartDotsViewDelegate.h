/*
 * Lets a dots view pull its data, padding, markers and colours from whoever owns the chart. During
 * a reload the view asks for the lines and padding first, then whether each line shows dots, then
 * for one marker per visible value. Colours are asked for again when the selection changes.
 */
#pragma once

#include "tide/UILineChartPoint.h"

#include "platform/color/Color.h"

#include <cstdint>
#include <memory>

namespace zx {
class View;
}
class UILineChartDotsView;

// What a dots view asks its chart for the markers it places.
class UILineChartDotsViewDelegate {
public:
    virtual ~UILineChartDotsViewDelegate() = default;
    // The reference is held for the whole reload, so the data must stay alive and unchanged until
    // it ends.
    virtual const UILineChartData& chartDataForLineChartDotsView(UILineChartDotsView&) = 0;
    virtual zx::Color lineChartDotsViewColorForDotAtHorizontalIndex(UILineChartDotsView&, uint32_t index, uint32_t line)
        = 0;
    virtual zx::Color lineChartDotsViewSelectedColorForDotAtHorizontalIndex(
        UILineChartDotsView&, uint32_t index, uint32_t line)
        = 0;
    virtual float lineChartDotsViewWidthForLineAtLineIndex(UILineChartDotsView&, uint32_t line) = 0;
    // Asked only when no custom marker was supplied; zero or less means no dot.
    virtual float lineChartDotsViewDotRadiusForLineAtHorizontalIndex(
        UILineChartDotsView&, uint32_t index, uint32_t line)
        = 0;
    // A marker of the data source's own, or nullptr for a plain dot.
    virtual std::shared_ptr<zx::View> lineChartDotsViewDotViewAtHorizontalIndex(
        UILineChartDotsView&, uint32_t index, uint32_t line, int32_t layerType)
        = 0;
    // Asked only for custom markers on the selected line.
    virtual bool lineChartDotsViewShouldHideDotViewOnSelectionAtHorizontalIndex(
        UILineChartDotsView&, uint32_t index, uint32_t line)
        = 0;
    virtual float paddingForLineChartDotsView(UILineChartDotsView&) = 0;
    virtual bool lineChartDotsViewShowsDotsForLineAtLineIndex(UILineChartDotsView&, uint32_t line) = 0;
};
