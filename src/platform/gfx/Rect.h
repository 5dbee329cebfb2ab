#pragma once

#include "platform/gfx/EdgeInsets.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Size.h"

#include <utility>

namespace zx {

enum class RectEdge { MinX, MinY, MaxX, MaxY };

// An axis-aligned rectangle: an origin and a size. A negative width or height
// is allowed; the accessors answer the standardised values. The null rectangle
// (the result of intersecting rectangles that do not meet) is empty and is the
// identity of unionWith.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s)
        : origin(o)
        , size(s)
    { }
    constexpr Rect(double x, double y, double w, double h)
        : origin(x, y)
        , size(w, h)
    { }

    static constexpr Rect zero() { return {}; }
    static Rect null();
    static Rect fromPoints(Point a, Point b);

    bool isNull() const;
    bool isEmpty() const;
    bool isInfinite() const;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width < 0 ? -size.width : size.width; }
    double height() const { return size.height < 0 ? -size.height : size.height; }
    double minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
    double minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
    double maxX() const { return minX() + width(); }
    double maxY() const { return minY() + height(); }
    double midX() const { return minX() + width() / 2; }
    double midY() const { return minY() + height() / 2; }
    Point center() const { return { midX(), midY() }; }
    Point topLeft() const { return { minX(), minY() }; }
    Point bottomRight() const { return { maxX(), maxY() }; }

    Rect standardized() const;
    Rect integral() const;
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;
    Rect outset(const EdgeInsets& insets) const;
    Rect offsetBy(double dx, double dy) const;
    Rect offsetBy(Point d) const { return offsetBy(d.x, d.y); }
    Rect unionWith(const Rect& other) const;
    Rect intersection(const Rect& other) const;
    // Splits off a slice of the given thickness from one edge: {slice, remainder}.
    std::pair<Rect, Rect> divided(double amount, RectEdge edge) const;

    bool contains(Point p) const;
    bool contains(const Rect& other) const;
    bool intersects(const Rect& other) const;

    bool operator==(const Rect& other) const;
};

}
