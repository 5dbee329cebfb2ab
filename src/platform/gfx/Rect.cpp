/*
 * Geometry on rectangles whose stored size may be negative. Results are built from the minX to
 * maxY accessors or from a standardised copy, so the sign seldom reaches the arithmetic. The null
 * rectangle is marked by an infinite origin, and methods that would compute a new origin or extent
 * from it mostly test for it first.
 */
#include "platform/gfx/Rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zx {

namespace {
    constexpr double kInf = std::numeric_limits<double>::infinity();
}

Rect Rect::null()
{
    return Rect(kInf, kInf, 0, 0);
}

Rect Rect::fromPoints(Point a, Point b)
{
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Only the x origin is looked at, and only positive infinity counts, so ordinary code must not
// place a rectangle there.
bool Rect::isNull() const
{
    return std::isinf(origin.x) && origin.x > 0;
}

// A negative width is not empty, as it stands for a flipped rectangle; only an exact zero is.
bool Rect::isEmpty() const
{
    return isNull() || size.width == 0 || size.height == 0;
}

bool Rect::isInfinite() const
{
    return std::isinf(size.width) || std::isinf(size.height);
}

Rect Rect::standardized() const
{
    if (isNull())
        return *this;
    return Rect(minX(), minY(), width(), height());
}

// Rounds outwards so the result covers the original: 1.2 to 3.5 becomes 1 to 4, a width of 3.
Rect Rect::integral() const
{
    if (isNull())
        return *this;
    double x0 = std::floor(minX());
    double y0 = std::floor(minY());
    double x1 = std::ceil(maxX());
    double y1 = std::ceil(maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// A width of 10 inset by 5 leaves an empty rectangle of width 0, still with a position; inset by 6
// it would be -2 and the result is null. Negative insets grow the rectangle.
Rect Rect::insetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    Rect r(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy);
    if (r.size.width < 0 || r.size.height < 0)
        return null();
    return r;
}

// Unlike insetBy this does not answer null when the insets exceed the size; the width or height is
// then stored as negative.
Rect Rect::inset(const EdgeInsets& e) const
{
    Rect s = standardized();
    return Rect(s.origin.x + e.left, s.origin.y + e.top, s.size.width - e.horizontal(), s.size.height - e.vertical());
}

Rect Rect::outset(const EdgeInsets& e) const
{
    return inset(EdgeInsets(-e.top, -e.left, -e.bottom, -e.right));
}

Rect Rect::offsetBy(double dx, double dy) const
{
    if (isNull())
        return *this;
    Rect s = standardized();
    s.origin += Point(dx, dy);
    return s;
}

// Null is skipped as the identity, but a rectangle that is merely empty still counts: one of zero
// size at (50, 50) stretches the union to that point.
Rect Rect::unionWith(const Rect& other) const
{
    if (isNull())
        return other.standardized();
    if (other.isNull())
        return standardized();
    double x0 = std::min(minX(), other.minX());
    double y0 = std::min(minY(), other.minY());
    double x1 = std::max(maxX(), other.maxX());
    double y1 = std::max(maxY(), other.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::intersection(const Rect& other) const
{
    if (isNull() || other.isNull())
        return null();
    double x0 = std::max(minX(), other.minX());
    double y0 = std::max(minY(), other.minY());
    double x1 = std::min(maxX(), other.maxX());
    double y1 = std::min(maxY(), other.maxY());
    // The test is strict, so rectangles that share an edge give one of zero width or height, not
    // null; intersects relies on isEmpty to turn those down.
    if (x1 < x0 || y1 < y0)
        return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::pair<Rect, Rect> Rect::divided(double amount, RectEdge edge) const
{
    Rect s = standardized();
    bool horizontal = edge == RectEdge::MinX || edge == RectEdge::MaxX;
    double extent = horizontal ? s.size.width : s.size.height;
    // Clamping keeps slice and rest within the rectangle: an amount beyond the extent takes all of
    // it, a negative one takes nothing.
    amount = std::clamp(amount, 0.0, extent);
    Rect slice = s;
    Rect rest = s;
    switch (edge) {
    case RectEdge::MinX:
        slice.size.width = amount;
        rest.origin.x += amount;
        rest.size.width -= amount;
        break;
    // From the far edge the rest keeps its origin and only shrinks: 30 off a width of 100 at 0
    // gives a slice from 70 to 100 and a rest from 0 to 70.
    case RectEdge::MaxX:
        slice.origin.x = s.maxX() - amount;
        slice.size.width = amount;
        rest.size.width -= amount;
        break;
    case RectEdge::MinY:
        slice.size.height = amount;
        rest.origin.y += amount;
        rest.size.height -= amount;
        break;
    case RectEdge::MaxY:
        slice.origin.y = s.maxY() - amount;
        slice.size.height = amount;
        rest.size.height -= amount;
        break;
    }
    return { slice, rest };
}

// The far edges are left out, so a point on the border between two adjoining rectangles belongs to
// just one of them.
bool Rect::contains(Point p) const
{
    return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

// Here the far edges are included, so a rectangle contains itself.
bool Rect::contains(const Rect& other) const
{
    if (isNull() || other.isNull())
        return false;
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

bool Rect::intersects(const Rect& other) const
{
    // Rectangles that only share an edge do not intersect.
    return !intersection(other).isEmpty();
}

bool Rect::operator==(const Rect& other) const
{
    // Two nulls are equal whatever sizes they hold. Otherwise the standardised forms are compared:
    // (10, 0, -10, 5) equals (0, 0, 10, 5).
    if (isNull() || other.isNull())
        return isNull() == other.isNull();
    return standardized().origin == other.standardized().origin && standardized().size == other.standardized().size;
}

}
