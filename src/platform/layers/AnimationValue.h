#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"

#include <variant>
#include <vector>

namespace zx {

// A value an animation moves a layer property through: a number, a point, a
// size, a rectangle, a colour, a transform, or a list of colours or numbers
// (gradients), an image or a path (the last two change in one step). Values of different kinds do not mix;
// interpolating between them jumps at the half-way point.
class AnimationValue {
public:
    using Storage = std::variant<std::monostate, double, Point, Size, Rect, Color, AffineTransform, std::vector<Color>,
        std::vector<double>, ImagePtr, Path>;

    AnimationValue() = default;
    explicit AnimationValue(Storage v)
        : m_value(std::move(v))
    { }
    AnimationValue(double v)
        : m_value(v)
    { }
    AnimationValue(int v)
        : m_value(double(v))
    { }
    AnimationValue(Point v)
        : m_value(v)
    { }
    AnimationValue(Size v)
        : m_value(v)
    { }
    AnimationValue(Rect v)
        : m_value(v)
    { }
    AnimationValue(Color v)
        : m_value(v)
    { }
    AnimationValue(AffineTransform v)
        : m_value(v)
    { }
    AnimationValue(std::vector<Color> v)
        : m_value(std::move(v))
    { }
    AnimationValue(std::vector<double> v)
        : m_value(std::move(v))
    { }

    AnimationValue(ImagePtr v)
        : m_value(std::move(v))
    { }
    AnimationValue(Path v)
        : m_value(std::move(v))
    { }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    template<typename T> bool holds() const { return std::holds_alternative<T>(m_value); }

    // Each accessor answers the stored value, or a zero of its kind when the value is of another kind.
    double toDouble() const;
    Point toPoint() const;
    Size toSize() const;
    Rect toRect() const;
    Color toColor() const;
    AffineTransform toTransform() const;
    std::vector<Color> toColors() const;
    std::vector<double> toNumbers() const;
    ImagePtr toImage() const;
    Path toPath() const;

    const Storage& storage() const { return m_value; }

    // a + (b - a) * t, component by component.
    static AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t);
    static AnimationValue add(const AnimationValue& a, const AnimationValue& b);
    static AnimationValue subtract(const AnimationValue& a, const AnimationValue& b);
    static AnimationValue multiply(const AnimationValue& a, double factor);
    // The length of the step from a to b, for paced keyframes.
    static double distance(const AnimationValue& a, const AnimationValue& b);
    // Whether a and b are of one kind and equal: what setting b over a, or
    // presenting b after a, changes nothing to draw. Images are the same
    // picture; paths have no comparison and are never the same.
    static bool same(const AnimationValue& a, const AnimationValue& b);

private:
    Storage m_value;
};

}
