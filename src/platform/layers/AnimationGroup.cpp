#include "platform/layers/AnimationGroup.h"

#include <algorithm>
#include <cmath>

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
    double time = pacedFraction(local->time) * effectiveDuration();
    for (const auto& member : m_animations)
        member->apply(layer, time);
}

// Members run in the group's own time: the next change of any of them,
// brought back to the parent's time; when none changes again in this cycle,
// the next cycle's start.
std::optional<double> AnimationGroup::nextChange(double parentTime) const
{
    if (speed() == 0)
        return std::nullopt;
    double elapsed = (parentTime - beginTime()) * speed();
    if (elapsed < 0)
        return beginTime();
    if (elapsed >= activeDuration())
        return std::nullopt;
    auto local = localTime(parentTime);
    if (!local || autoreverses())
        return parentTime;
    // Paced, the members' time does not run evenly with the group's.
    bool even = !timingFunction() || timingFunction()->isLinear();
    double inCycle = pacedFraction(local->time) * effectiveDuration();
    std::optional<double> next;
    for (const auto& member : m_animations)
        if (auto at = member->nextChange(inCycle))
            next = std::min(next.value_or(*at), *at);
    double perSecond = std::fabs(speed());
    if (next) {
        if (!even || *next <= inCycle)
            return parentTime;
        return parentTime + (*next - inCycle) / perSecond;
    }
    double cycleEnd = parentTime + (effectiveDuration() - local->time) / perSecond;
    if (cycleEnd < endTime())
        return cycleEnd;
    return std::nullopt;
}

}
