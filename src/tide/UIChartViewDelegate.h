#pragma once

// The common root of the chart delegates; charts add their own questions.
class UIChartViewDelegate {
public:
    virtual ~UIChartViewDelegate() = default;
};
