/*
 * Declares the questions that the lines view puts to its owner. A reload asks for the points and
 * the padding, then for the look of each line that is not empty; selection colours are asked for
 * when the selection changes. Points and band segments come back by reference, so the implementer
 * must keep them in storage that outlives the call.
 */
#pragma once

#include "tide/UILineChartPoint.h"

#include "platform/color/Color.h"
#include "platform/gfx/Rect.h"

#include <cstdint>
#include <vector>

class UILineChartLinesView;

// What the lines view asks its chart for everything it strokes and fills.
class UILineChartLinesViewDelegate {
public:
    virtual ~UILineChartLinesViewDelegate() = default;
    virtual const UILineChartData& chartDataForLineChartLinesView(UILineChartLinesView&) = 0;
    // Asked again for each line drawn in a reload, so a stored answer saves repeated work.
    virtual const std::vector<zx::Rect>& chartExtremumDataForLineChartLinesView(UILineChartLinesView&) = 0;
    virtual zx::Color lineChartLinesViewColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line) = 0;
    virtual zx::Color lineChartLinesViewSelectedColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line) = 0;
    virtual zx::Color lineChartLinesViewFillColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line) = 0;
    virtual zx::Color lineChartLinesViewSelectedFillColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line) = 0;
    virtual float lineChartLinesViewWidthForLineAtLineIndex(UILineChartLinesView&, uint32_t line) = 0;
    virtual float paddingForLineChartLinesView(UILineChartLinesView&) = 0;
    virtual int32_t lineChartLinesViewLineStyleForLineAtLineIndex(UILineChartLinesView&, uint32_t line) = 0;
    virtual bool lineChartLinesViewSmoothLineAtLineIndex(UILineChartLinesView&, uint32_t line) = 0;
};
