#pragma once

#include "platform/layers/AnimatedProperty.h"
#include "platform/layers/Animation.h"
#include "platform/layers/AnimationValue.h"
#include "platform/layers/LayerProperty.h"

#include <optional>
#include <string>

namespace zx {

// An animation of one layer property, or of one part of the transform.
class PropertyAnimation : public Animation {
public:
    // What it is stored and logged under: "opacity", "transform.rotation.z".
    const std::string& keyPath() const { return m_keyPath; }
    // The property of the layer's table it moves; none for a part of the transform.
    std::optional<LayerProperty> property() const { return m_property; }
    // Additive: the value is added to the property's own value instead of replacing it.
    bool isAdditive() const { return m_additive; }
    void setAdditive(bool a) { m_additive = a; }
    // Cumulative: each repetition starts where the previous one ended.
    bool isCumulative() const { return m_cumulative; }
    void setCumulative(bool c) { m_cumulative = c; }

    void apply(AnimationTarget& layer, double parentTime) const override;

protected:
    explicit PropertyAnimation(AnimatedProperty animated)
        : m_keyPath(animated.keyPath())
        , m_property(animated.property())
    { }

    // The value at the given paced fraction of one cycle, given the value the
    // property has without this animation.
    virtual AnimationValue valueAt(double localTime, const AnimationValue& base) const = 0;
    // The change over one whole cycle, for cumulative repetition.
    virtual AnimationValue cycleChange(const AnimationValue& base) const = 0;

private:
    std::string m_keyPath;
    std::optional<LayerProperty> m_property;
    bool m_additive { false };
    bool m_cumulative { false };
};

}
