/*
 * A plain value of four edge distances with sums for each axis, usable in constant expressions.
 */
#pragma once

namespace zx {

// Distances inwards from each edge of a rectangle.
struct EdgeInsets {
    double top { 0 };
    double left { 0 };
    double bottom { 0 };
    double right { 0 };

    constexpr EdgeInsets() = default;
    // The order is top, left, bottom, right: (1, 2, 3, 4) gives horizontal 6 and vertical 4.
    constexpr EdgeInsets(double t, double l, double b, double r)
        : top(t)
        , left(l)
        , bottom(b)
        , right(r)
    { }

    static constexpr EdgeInsets zero() { return {}; }
    static constexpr EdgeInsets uniform(double v) { return { v, v, v, v }; }

    constexpr double horizontal() const { return left + right; }
    constexpr double vertical() const { return top + bottom; }
    // Tests the four edges and not the sums: left 2 with right -2 is not zero.
    constexpr bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    constexpr bool operator==(const EdgeInsets&) const = default;
};

}
