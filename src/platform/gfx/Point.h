/*
 * A pair of doubles with componentwise arithmetic, usable in constant expressions except for the
 * distance.
 */
#pragma once

#include <cmath>

namespace zx {

// A position in points. The y axis grows downwards, as on the screen.
struct Point {
    double x { 0 };
    double y { 0 };

    constexpr Point() = default;
    constexpr Point(double x_, double y_)
        : x(x_)
        , y(y_)
    { }

    static constexpr Point zero() { return {}; }

    // hypot avoids overflow in the squares; (0, 0) to (3, 4) gives 5.
    double distanceTo(Point other) const { return std::hypot(other.x - x, other.y - y); }

    constexpr Point operator+(Point o) const { return { x + o.x, y + o.y }; }
    constexpr Point operator-(Point o) const { return { x - o.x, y - o.y }; }
    constexpr Point operator*(double f) const { return { x * f, y * f }; }
    // The divisor is not checked: zero yields infinities or NaN.
    constexpr Point operator/(double f) const { return { x / f, y / f }; }
    constexpr Point& operator+=(Point o) { return *this = *this + o; }
    constexpr Point& operator-=(Point o) { return *this = *this - o; }
    // Compares exactly, without a tolerance, so computed positions may differ by a rounding error.
    constexpr bool operator==(const Point&) const = default;
};

}
