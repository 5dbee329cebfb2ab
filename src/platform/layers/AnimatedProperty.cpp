#include "platform/layers/AnimatedProperty.h"

#include <cstddef>
#include <iterator>

namespace zx {

namespace {

    // In TransformPart's order; the names the layer reads the parts by.
    constexpr const char* kTransformPartPaths[] = { "transform.rotation.z", "transform.scale", "transform.scale.x",
        "transform.scale.y", "transform.translation", "transform.translation.x", "transform.translation.y" };
    static_assert(std::size(kTransformPartPaths) == static_cast<std::size_t>(TransformPart::TranslationY) + 1,
        "a part of the transform has no key path");

} // namespace

std::string AnimatedProperty::keyPath() const
{
    if (m_property)
        return keyPathOf(*m_property);
    return kTransformPartPaths[static_cast<std::size_t>(m_part)];
}

} // namespace zx
