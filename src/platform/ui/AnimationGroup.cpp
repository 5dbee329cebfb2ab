/*
 * Runs member animations on one shared, paced clock; copies are deep, so changing a copy's members
 * leaves the source alone.
 */
#include "platform/ui/AnimationGroup.h"

namespace zx {

std::shared_ptr<Animation> AnimationGroup::copy() const
{
    auto group = std::make_shared<AnimationGroup>(*this);
    for (auto& member : group->m_animations)
        member = member->copy();
    return group;
}

void AnimationGroup::apply(AnimationTarget& layer, double parentTime) const
{
    auto local = localTime(parentTime);
    if (!local)
        return;
    // Pacing bends time for the whole group before members see it.
    double time = pacedFraction(local->time) * effectiveDuration();
    for (const auto& member : m_animations)
        member->apply(layer, time);
}

}
