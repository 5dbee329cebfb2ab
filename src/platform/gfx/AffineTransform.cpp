/*
 * Builds and combines affine maps by returning new values. The drawing-style steps put a fresh
 * matrix in front of this one through concat, so the last step added acts first on a point.
 * Inversion and the bounding box work straight from the six coefficients.
 */
#include "platform/gfx/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace zx {

AffineTransform AffineTransform::makeRotation(double radians)
{
    double s = std::sin(radians);
    double co = std::cos(radians);
    return { co, s, -s, co, 0, 0 };
}

AffineTransform AffineTransform::translated(double x, double y) const
{
    return makeTranslation(x, y).concat(*this);
}

AffineTransform AffineTransform::scaled(double sx, double sy) const
{
    return makeScale(sx, sy).concat(*this);
}

AffineTransform AffineTransform::rotated(double radians) const
{
    return makeRotation(radians).concat(*this);
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const
{
    return { a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx,
        tx * o.b + ty * o.d + o.ty };
}

std::optional<AffineTransform> AffineTransform::inverted() const
{
    double det = a * d - b * c;
    // A zero determinant flattens the plane, and an overflowed or NaN one would poison the
    // quotients.
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    double ia = d / det;
    double ib = -b / det;
    double ic = -c / det;
    double id = a / det;
    // The inverse offset is the old one sent through the inverted linear part and negated.
    return AffineTransform(ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty));
}

Rect AffineTransform::apply(const Rect& r) const
{
    if (r.isNull())
        return r;
    // Rotation or mirroring can make any corner the extreme one, so four are mapped.
    Point corners[4] = { apply(Point(r.minX(), r.minY())), apply(Point(r.maxX(), r.minY())),
        apply(Point(r.minX(), r.maxY())), apply(Point(r.maxX(), r.maxY())) };
    double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

double AffineTransform::rotationAngle() const
{
    return std::atan2(b, a);
}

double AffineTransform::xScale() const
{
    // Length of the mapped x unit vector, so mirroring is lost: scale -2 gives 2.
    return std::hypot(a, b);
}

double AffineTransform::yScale() const
{
    return std::hypot(c, d);
}

}
