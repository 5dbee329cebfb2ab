#pragma once

#include "platform/views/View.h"

namespace zx {

class SegmentedControl;

// One segment of a segmented control as a screen reader meets it: a page
// tab of its own, named by the segment's title and selected with it, so that
// the reader can count the segments and pick one (the Selection interface).
// It draws nothing and takes no touches: a click on it lands on the control,
// which selects the segment as a finger would.
class SegmentElement : public View {
public:
    SegmentElement(SegmentedControl& control, size_t index);

    size_t index() const { return m_index; }

    AccessibilityRole accessibilityRole() const override { return AccessibilityRole::PageTab; }
    std::string accessibilityText() const override;
    bool isAccessibilitySelected() const override;
    bool isAccessibilityEnabled() const override;

private:
    // The control owns its elements and outlives them on its own subview list.
    SegmentedControl& m_control;
    size_t m_index;
};

}
