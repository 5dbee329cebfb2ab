#pragma once

#include "platform/gfx/Point.h"
#include "platform/gfx/Rect.h"
#include "platform/gfx/Size.h"

#include <optional>

namespace zx {

// A 2-D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// translated/scaled/rotated apply the new step before this transform (the new
// step acts in this transform's input space), as a drawing context's CTM does.
struct AffineTransform {
    double a { 1 };
    double b { 0 };
    double c { 0 };
    double d { 1 };
    double tx { 0 };
    double ty { 0 };

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_)
        , b(b_)
        , c(c_)
        , d(d_)
        , tx(tx_)
        , ty(ty_)
    { }

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform makeTranslation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static constexpr AffineTransform makeScale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    // Positive angles (radians) turn clockwise on screen (y grows downwards).
    static AffineTransform makeRotation(double radians);

    bool isIdentity() const { return *this == AffineTransform(); }
    AffineTransform translated(double x, double y) const;
    AffineTransform scaled(double sx, double sy) const;
    AffineTransform rotated(double radians) const;
    // First this transform, then other.
    AffineTransform concat(const AffineTransform& other) const;
    std::optional<AffineTransform> inverted() const;
    // The inverse, or this transform unchanged when it cannot be inverted.
    AffineTransform invertedOrSelf() const { return inverted().value_or(*this); }

    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    Size apply(Size s) const { return { a * s.width + c * s.height, b * s.width + d * s.height }; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;

    double rotationAngle() const;
    double xScale() const;
    double yScale() const;

    constexpr bool operator==(const AffineTransform&) const = default;
};

}
