#pragma once

#include "platform/layers/AnimationValue.h"
#include "platform/layers/LayerProperty.h"

#include <string>

namespace zx {

// What an animation reads and changes while it is applied: a layer's own
// properties while a frame is drawn, or a side table of presented values when
// someone only asks what the layer shows now.
class AnimationTarget {
public:
    virtual ~AnimationTarget() = default;
    virtual AnimationValue valueForKeyPath(const std::string& path) const = 0;
    virtual void setPresentedValueForKeyPath(const std::string& path, const AnimationValue& value) = 0;
    // The same for a property of the layer's table, without its name.
    virtual AnimationValue valueForProperty(LayerProperty property) const
    {
        return valueForKeyPath(keyPathOf(property));
    }
    virtual void setPresentedValue(LayerProperty property, const AnimationValue& value)
    {
        setPresentedValueForKeyPath(keyPathOf(property), value);
    }
};

} // namespace zx
