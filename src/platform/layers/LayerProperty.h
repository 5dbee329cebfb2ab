#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zx {

// The animatable properties of layers, by the key paths animations and views
// name them with ("bounds.size.width", "opacity", "strokeEnd"). Each has one
// row in the property table of the layer class that has it, made beside that
// class: its key path, the kind of value it holds, the whole property it is
// stored in, and how it is read and written. Key paths outside the tables
// (the parts of a transform, an emitter's cells) go by name.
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
    // GradientLayer's.
    Colors,
    Locations,
    StartPoint,
    EndPoint,
    // ShapeLayer's.
    Path,
    FillColor,
    StrokeColor,
    LineWidth,
    MiterLimit,
    LineDashPhase,
    LineDashPattern,
    StrokeStart,
    StrokeEnd,
    // TextLayer's.
    ForegroundColor,
    FontSize,
    // EmitterLayer's: where particles are born, and the multipliers of every cell's settings.
    EmitterPosition,
    EmitterSize,
    EmitterBirthRate,
    EmitterLifetime,
    EmitterVelocity,
    EmitterScale,
    EmitterSpin,
};
inline constexpr int kLayerPropertyCount = static_cast<int>(LayerProperty::EmitterSpin) + 1;

// The kinds of value a property holds (Hidden reads as a number, 0 or 1).
enum class PropertyKind : std::uint8_t { Number, Point, Size, Rect, Color, Path, Image, Transform, Colors, Numbers };

// The property a key path names, if a layer class linked into the program has it.
std::optional<LayerProperty> layerPropertyNamed(std::string_view keyPath);
// Of a property no class linked in has: an empty key path, a number, itself.
const char* keyPathOf(LayerProperty property);
PropertyKind kindOf(LayerProperty property);
// The whole property a part is stored in (BoundsWidth: Bounds); itself for a whole one.
LayerProperty storageOf(LayerProperty property);

} // namespace zx
