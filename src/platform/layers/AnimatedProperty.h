#pragma once

#include "platform/layers/LayerProperty.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zx {

// The parts of a layer's transform an animation may move on their own while
// the others keep their values (rotation about z, scale, translation).
enum class TransformPart : std::uint8_t { Rotation, Scale, ScaleX, ScaleY, Translation, TranslationX, TranslationY };

// What a property animation moves: a property of the layers' tables, or one
// part of the transform. Typed, so that an animation can only name what a
// layer has; its key path is still what the animation is stored and logged
// under.
class AnimatedProperty {
public:
    constexpr AnimatedProperty(LayerProperty property)
        : m_property(property)
    { }
    constexpr AnimatedProperty(TransformPart part)
        : m_part(part)
    { }

    // The table's property; none for a part of the transform.
    constexpr std::optional<LayerProperty> property() const { return m_property; }
    // "opacity", "transform.rotation.z", ...
    std::string keyPath() const;

private:
    std::optional<LayerProperty> m_property;
    TransformPart m_part { TransformPart::Rotation };
};

} // namespace zx
