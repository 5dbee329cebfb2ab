/*
 * A width and height as plain doubles, with scaling and exact comparison in constant expressions.
 */
#pragma once

namespace zx {

// An extent in points.
struct Size {
    double width { 0 };
    double height { 0 };

    constexpr Size() = default;
    constexpr Size(double w, double h)
        : width(w)
        , height(h)
    { }

    static constexpr Size zero() { return {}; }

    // Negative extents count as empty here, whereas Rect::isEmpty accepts them as flipped.
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr Size operator*(double f) const { return { width * f, height * f }; }
    constexpr Size operator/(double f) const { return { width / f, height / f }; }
    constexpr bool operator==(const Size&) const = default;
};

}
