#pragma once

#include "controls/RoundedBackgroundSelectedView.h"

// The selected background the popover lists use; it looks like its base.
class RoundedBackgroundSelectedGrayView : public RoundedBackgroundSelectedView {
public:
    using RoundedBackgroundSelectedView::RoundedBackgroundSelectedView;
    static std::shared_ptr<RoundedBackgroundSelectedGrayView> create(const zx::Rect& frame = {})
    {
        return std::make_shared<RoundedBackgroundSelectedGrayView>(frame);
    }
};
