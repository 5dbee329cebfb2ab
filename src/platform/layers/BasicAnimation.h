#pragma once

#include "platform/layers/PropertyAnimation.h"

namespace zx {

// Moves a property from one value to another. Of from, to and by, any two
// define the change; one alone starts or ends at the property's own value.
class BasicAnimation final : public PropertyAnimation {
public:
    explicit BasicAnimation(AnimatedProperty animated)
        : PropertyAnimation(animated)
    { }
    static std::shared_ptr<BasicAnimation> animating(AnimatedProperty animated)
    {
        return std::make_shared<BasicAnimation>(animated);
    }

    std::shared_ptr<Animation> copy() const override { return std::make_shared<BasicAnimation>(*this); }

    const AnimationValue& fromValue() const { return m_from; }
    void setFromValue(AnimationValue v) { m_from = std::move(v); }
    const AnimationValue& toValue() const { return m_to; }
    void setToValue(AnimationValue v) { m_to = std::move(v); }
    const AnimationValue& byValue() const { return m_by; }
    void setByValue(AnimationValue v) { m_by = std::move(v); }

protected:
    AnimationValue valueAt(double localTime, const AnimationValue& base) const override;
    AnimationValue cycleChange(const AnimationValue& base) const override;
    // From a number to the same number.
    bool holdsStillWhileActive() const override
    {
        return m_by.isEmpty() && m_from.holds<double>() && m_to.holds<double>() && m_from.toDouble() == m_to.toDouble();
    }

private:
    std::pair<AnimationValue, AnimationValue> endpoints(const AnimationValue& base) const;

    AnimationValue m_from;
    AnimationValue m_to;
    AnimationValue m_by;
};

}
