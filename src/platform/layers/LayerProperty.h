#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zx {

// The animatable properties every layer has, by the key paths animations and
// views name them with ("bounds.size.width", "opacity"). Each has one row in
// the layer's property table: its key path, the kind of value it holds, the
// whole property it is stored in, and how it is read and written. Key paths
// outside the table (a subclass's own, the parts of a transform) go by name.
enum class LayerProperty : std::uint8_t {
    Bounds,
    BoundsOrigin,
    BoundsSize,
    BoundsWidth,
    BoundsHeight,
    BoundsX,
    BoundsY,
    Position,
    PositionX,
    PositionY,
    AnchorPoint,
    ZPosition,
    Opacity,
    Hidden,
    BackgroundColor,
    CornerRadius,
    BorderWidth,
    BorderColor,
    ShadowColor,
    ShadowOpacity,
    ShadowOffset,
    ShadowRadius,
    ShadowPath,
    Contents,
    ContentsRect,
    Transform,
};
inline constexpr int kLayerPropertyCount = static_cast<int>(LayerProperty::Transform) + 1;

// The kinds of value a property holds (Hidden reads as a number, 0 or 1).
enum class PropertyKind : std::uint8_t { Number, Point, Size, Rect, Color, Path, Image, Transform };

// The property a key path names, if it is one of the table's.
std::optional<LayerProperty> layerPropertyNamed(std::string_view keyPath);
const char* keyPathOf(LayerProperty property);
PropertyKind kindOf(LayerProperty property);
// The whole property a part is stored in (BoundsWidth: Bounds); itself for a whole one.
LayerProperty storageOf(LayerProperty property);

} // namespace zx
