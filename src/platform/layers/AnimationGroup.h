#pragma once

#include "platform/layers/Animation.h"

#include <vector>

namespace zx {

// Runs several animations on one layer under a common timing: each member's
// times are relative to the group's own time, and members are cut off at the
// group's duration.
class AnimationGroup final : public Animation {
public:
    static std::shared_ptr<AnimationGroup> animation() { return std::make_shared<AnimationGroup>(); }

    std::shared_ptr<Animation> copy() const override;

    const std::vector<std::shared_ptr<Animation>>& animations() const { return m_animations; }
    void setAnimations(std::vector<std::shared_ptr<Animation>> a) { m_animations = std::move(a); }

    void apply(AnimationTarget& layer, double parentTime) const override;
    std::optional<double> nextChange(double parentTime) const override;

private:
    std::vector<std::shared_ptr<Animation>> m_animations;
};

}
