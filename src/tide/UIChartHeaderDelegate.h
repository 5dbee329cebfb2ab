#pragma once

namespace zx {
class GestureRecognizer;
}

// Told of a tap on the chart header: on or near the "now" icon, or anywhere else.
class UIChartHeaderDelegate {
public:
    virtual ~UIChartHeaderDelegate() = default;
    virtual void onHeaderTap(zx::GestureRecognizer* recognizer) = 0;
    virtual void onNowTap(zx::GestureRecognizer* recognizer) = 0;
};
