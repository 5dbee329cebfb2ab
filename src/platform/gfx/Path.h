#pragma once

#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rect.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace zx {

enum class FillRule { NonZero, EvenOdd };

struct CornerRadii {
    double topLeft { 0 };
    double topRight { 0 };
    double bottomRight { 0 };
    double bottomLeft { 0 };

    static constexpr CornerRadii uniform(double r) { return { r, r, r, r }; }
};

// Which corners of a rounded rectangle are rounded.
enum RectCorner : unsigned {
    CornerTopLeft = 1 << 0,
    CornerTopRight = 1 << 1,
    CornerBottomLeft = 1 << 2,
    CornerBottomRight = 1 << 3,
    CornerAll = 0xf,
};

// A vector path of straight lines and cubic curves in user space. Arcs,
// ellipses and quadratic curves are stored as cubic curves, so a path can be
// measured, hit-tested and transformed without a drawing surface.
class Path {
public:
    enum class Verb { Move, Line, Cubic, Close };
    struct Element {
        Verb verb;
        Point points[3];
    };

    Path() = default;

    static Path rect(const Rect& r);
    static Path ellipseIn(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path roundedRect(const Rect& r, unsigned corners, Size radii);
    static Path roundedRect(const Rect& r, const CornerRadii& radii);
    // Clockwise on screen when clockwise is true (angles grow clockwise with y down).
    static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    static Path line(Point from, Point to);

    void moveTo(Point p);
    void lineTo(Point p);
    void cubicTo(Point c1, Point c2, Point end);
    void quadTo(Point control, Point end);
    // Adds an arc of the circle; draws a line from the current point to the arc's start first.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // The rounded corner between the lines current→tangent1 and tangent1→tangent2.
    void arcTo(Point tangent1, Point tangent2, double radius);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addRoundedRect(const Rect& r, const CornerRadii& radii);
    void addLines(const std::vector<Point>& points);
    void addPath(const Path& other);
    void addPath(const Path& other, const AffineTransform& t);
    void close();

    bool isEmpty() const { return m_elements.empty(); }
    const std::vector<Element>& elements() const { return m_elements; }
    bool hasCurrentPoint() const { return m_hasCurrent; }
    Point currentPoint() const { return m_current; }

    // The tight bounding box of the path's outline (control points excluded).
    Rect bounds() const;
    // The box of every point including curve control points.
    Rect controlPointBounds() const;
    bool contains(Point p, FillRule rule = FillRule::NonZero) const;
    Path transformed(const AffineTransform& t) const;
    // Total length of the outline, curves flattened.
    double length() const;

    // Replays the path onto a cairo context as its current path (after clearing it).
    void applyTo(cairo_t* cr) const;

private:
    void ensureStart();

    std::vector<Element> m_elements;
    Point m_current;
    Point m_subpathStart;
    bool m_hasCurrent { false };
};

}
