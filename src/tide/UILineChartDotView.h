#pragma once

#include "platform/views/View.h"

#include <memory>

// A plain round dot of the line chart: a circle of its background colour.
class UILineChartDotView : public zx::View {
public:
    explicit UILineChartDotView(float radius);
    static std::shared_ptr<UILineChartDotView> create(float radius)
    {
        return std::make_shared<UILineChartDotView>(radius);
    }
};
