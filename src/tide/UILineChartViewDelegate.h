#pragma once

#include "tide/UIChartViewDelegate.h"

#include "platform/color/Color.h"
#include "platform/gfx/Point.h"

#include <cstdint>
#include <optional>

class UILineChartView;

// What the line chart asks for its values and looks, and what it tells about
// the selection. An empty answer means "not answered": the chart's default.
class UILineChartViewDelegate : public UIChartViewDelegate {
public:
    // The line index with all bits set asks for the offset the value column adds to the range.
    static constexpr uint32_t kOffsetLine = 0xFFFFFFFFu;

    // NaN marks a missing value.
    virtual float lineChartViewVerticalValueForHorizontalIndex(UILineChartView&, uint32_t index, uint32_t line) = 0;
    // touchPoint in the chart's coordinates.
    virtual void lineChartViewDidSelectLineAtIndex(
        UILineChartView&, uint32_t line, uint32_t index, zx::Point touchPoint)
    { }
    virtual void lineChartViewDidSelectLineAtIndex(UILineChartView&, uint32_t line, uint32_t index) { }
    virtual void didDeselectLineInLineChartView(UILineChartView&) { }
    virtual std::optional<zx::Color> lineChartViewColorForLineAtLineIndex(UILineChartView&, uint32_t line)
    {
        return {};
    }
    virtual std::optional<zx::Color> lineChartViewFillColorForLineAtLineIndex(UILineChartView&, uint32_t line)
    {
        return {};
    }
    virtual std::optional<zx::Color> lineChartViewColorForDotAtHorizontalIndex(
        UILineChartView&, uint32_t index, uint32_t line)
    {
        return {};
    }
    virtual std::optional<float> lineChartViewWidthForLineAtLineIndex(UILineChartView&, uint32_t line) { return {}; }
    virtual std::optional<float> lineChartViewDotRadiusForDotAtHorizontalIndex(
        UILineChartView&, uint32_t index, uint32_t line)
    {
        return {};
    }
    virtual std::optional<float> verticalSelectionWidthForLineChartView(UILineChartView&) { return {}; }
    virtual std::optional<zx::Color> lineChartViewVerticalSelectionColorForLineAtLineIndex(
        UILineChartView&, uint32_t line)
    {
        return {};
    }
    virtual std::optional<zx::Color> lineChartViewSelectionColorForLineAtLineIndex(UILineChartView&, uint32_t line)
    {
        return {};
    }
    virtual std::optional<zx::Color> lineChartViewSelectionFillColorForLineAtLineIndex(UILineChartView&, uint32_t line)
    {
        return {};
    }
    virtual std::optional<zx::Color> lineChartViewSelectionColorForDotAtHorizontalIndex(
        UILineChartView&, uint32_t index, uint32_t line)
    {
        return {};
    }
    // 0 solid, 1 dashed.
    virtual std::optional<int32_t> lineChartViewLineStyleForLineAtLineIndex(UILineChartView&, uint32_t line)
    {
        return {};
    }
};
