#pragma once

#include "platform/views/View.h"

// The clock widget's container: it holds the clock and the forecast strip, of
// which the widget shows one at a time, and the status line.
class widgetMultiView : public zx::View {
public:
    using zx::View::View;
    static std::shared_ptr<widgetMultiView> create(const zx::Rect& frame)
    {
        return std::make_shared<widgetMultiView>(frame);
    }
};
