/*
 * Declares an animation that holds a list of values with optional key times and timing functions.
 * The lists are stored as given; whether their lengths fit together is settled when a value is
 * asked for.
 */
#pragma once

#include "platform/layers/PropertyAnimation.h"

#include <vector>

namespace zx {

// Moves a property through a list of values at given fractions of the duration
// (evenly spread when no key times are given), each segment with its own pacing.
class KeyframeAnimation final : public PropertyAnimation {
public:
    // Linear interpolates between neighbouring values, Discrete jumps from one to the next, and
    // Paced replaces the key times by ones proportional to the distance between values.
    enum class CalculationMode { Linear, Discrete, Paced };

    explicit KeyframeAnimation(AnimatedProperty animated)
        : PropertyAnimation(animated)
    { }
    static std::shared_ptr<KeyframeAnimation> animating(AnimatedProperty animated)
    {
        return std::make_shared<KeyframeAnimation>(animated);
    }

    std::shared_ptr<Animation> copy() const override { return std::make_shared<KeyframeAnimation>(*this); }

    const std::vector<AnimationValue>& values() const { return m_values; }
    void setValues(std::vector<AnimationValue> v) { m_values = std::move(v); }
    const std::vector<double>& keyTimes() const { return m_keyTimes; }
    void setKeyTimes(std::vector<double> t) { m_keyTimes = std::move(t); }
    // Function i paces the segment from value i to value i + 1. Segments without a function run
    // linearly, and Discrete uses none.
    const std::vector<MediaTimingFunction>& timingFunctions() const { return m_timingFunctions; }
    void setTimingFunctions(std::vector<MediaTimingFunction> f) { m_timingFunctions = std::move(f); }
    CalculationMode calculationMode() const { return m_mode; }
    void setCalculationMode(CalculationMode m) { m_mode = m; }

protected:
    AnimationValue valueAt(double localTime, const AnimationValue& base) const override;
    AnimationValue cycleChange(const AnimationValue& base) const override;

private:
    // One fraction for each value, worked out anew at every call.
    std::vector<double> effectiveKeyTimes() const;

    std::vector<AnimationValue> m_values;
    std::vector<double> m_keyTimes;
    std::vector<MediaTimingFunction> m_timingFunctions;
    CalculationMode m_mode { CalculationMode::Linear };
};

}
