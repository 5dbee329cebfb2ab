#pragma once

#include "platform/gfx/Point.h"

class UITideCustomScrollView;

// Told of every offset change of a tide scroll view, before it is applied.
class UITideCustomScrollViewDelegate {
public:
    virtual ~UITideCustomScrollViewDelegate() = default;
    virtual void syncContentOffset(UITideCustomScrollView& scrollView, zx::Point point) = 0;
};
