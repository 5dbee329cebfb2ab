/*
 * Answers a screen reader's questions about one segment by asking the control afresh each time,
 * with just an index of its own, so changed titles, choices and enabled states need no copying
 * here.
 */
#include "platform/ui/SegmentElement.h"

#include "platform/ui/SegmentedControl.h"

namespace zx {

SegmentElement::SegmentElement(SegmentedControl& control, size_t index)
    : m_control(control)
    , m_index(index)
{
    setUserInteractionEnabled(false);
}

std::string SegmentElement::accessibilityText() const
{
    return m_control.titleForSegmentAtIndex(m_index);
}

bool SegmentElement::isAccessibilitySelected() const
{
    // A momentary control reports its last choice as selected only if readsChoiceAsSelected says
    // so.
    bool keepsChoice = !m_control.isMomentary() || m_control.readsChoiceAsSelected();
    return m_control.selectedSegmentIndex() == int(m_index) && keepsChoice;
}

bool SegmentElement::isAccessibilityEnabled() const
{
    return m_control.isEnabled() && m_control.isEnabledForSegmentAtIndex(m_index);
}

}
