#pragma once

#include "platform/ui/SegmentedControl.h"

// A segmented control that reports a value change at the end of every touch
// on a segment, also when the segment was already selected, so that choosing
// the current style still closes the options.
class UISegmentedControlAllChanges : public zx::SegmentedControl {
public:
    explicit UISegmentedControlAllChanges(std::vector<Item> items = {})
        : zx::SegmentedControl(std::move(items))
    {
        setSendsActionOnEveryTouchEnd(true);
    }
};
