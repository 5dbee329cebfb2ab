/*
 * Works out the start and end values from whichever of from, to and by are set, then blends
 * between them at the paced fraction.
 */
#include "platform/layers/BasicAnimation.h"

namespace zx {

std::pair<AnimationValue, AnimationValue> BasicAnimation::endpoints(const AnimationValue& base) const
{
    bool from = !m_from.isEmpty();
    bool to = !m_to.isEmpty();
    bool by = !m_by.isEmpty();
    // Checked first, so by is ignored when all three are set.
    if (from && to)
        return { m_from, m_to };
    if (from && by)
        return { m_from, AnimationValue::add(m_from, m_by) };
    // With to at 100 and by at 30, it starts at 70.
    if (by && to)
        return { AnimationValue::subtract(m_to, m_by), m_to };
    if (from)
        return { m_from, base };
    if (to)
        return { base, m_to };
    if (by)
        return { base, AnimationValue::add(base, m_by) };
    return { base, base };
}

AnimationValue BasicAnimation::valueAt(double localTime, const AnimationValue& base) const
{
    auto [start, end] = endpoints(base);
    return AnimationValue::interpolate(start, end, pacedFraction(localTime));
}

AnimationValue BasicAnimation::cycleChange(const AnimationValue& base) const
{
    auto [start, end] = endpoints(base);
    return AnimationValue::subtract(end, start);
}

}
