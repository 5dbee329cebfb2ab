/*
 * Computes the animation's value at a parent time and writes it to the target as the presented
 * value; when there is no local time or the value is empty, nothing is written.
 */
#include "platform/layers/PropertyAnimation.h"

#include "platform/layers/Layer.h"

namespace zx {

void PropertyAnimation::apply(AnimationTarget& layer, double parentTime) const
{
    auto local = localTime(parentTime);
    if (!local)
        return;
    AnimationValue base = m_property ? layer.valueForProperty(*m_property) : layer.valueForKeyPath(m_keyPath);
    AnimationValue value = valueAt(local->time, base);
    // With a cycle change of 10, a value of 3 in iteration 2 becomes 3 + 2 * 10 = 23.
    if (m_cumulative && local->iteration > 0) {
        auto change = cycleChange(base);
        if (!change.isEmpty())
            value = AnimationValue::add(value, AnimationValue::multiply(change, local->iteration));
    }
    if (m_additive)
        value = AnimationValue::add(base, value);
    if (value.isEmpty())
        return;
    if (m_property)
        layer.setPresentedValue(*m_property, value);
    else
        layer.setPresentedValueForKeyPath(m_keyPath, value);
}

}
