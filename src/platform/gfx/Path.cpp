/*
 * Builds vector paths as a flat list of move, line, cubic and close elements, and measures or
 * hit-tests them by replaying that list into cairo. The shape builders all come down to moveTo,
 * lineTo, cubicTo and close, which append elements and keep the current point and the subpath's
 * start in step. Bounds, containment and length borrow one small cairo context per thread: they
 * load the path with applyTo, ask their question, then empty the context again.
 */
#include "platform/gfx/Path.h"

#include "platform/gfx/CairoHandles.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>
#include <numbers>

namespace zx {

namespace {

    constexpr double kPi = std::numbers::pi;

    // The surface must be declared before the context, which is created from it. One pixel is
    // enough: nothing is drawn, and cairo's path extents and fill test ignore the surface's size.
    struct ScratchContext {
        CairoSurface surface { cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1) };
        CairoContext cr { cairo_create(surface.get()) };
    };

    cairo_t* scratch()
    {
        // A cairo context can't be used by two threads at once, so each thread keeps its own. Only
        // the path and the matrix are reset here; a caller that changes other state, as contains
        // does with the fill rule, has to put it back.
        thread_local ScratchContext context;
        cairo_new_path(context.cr.get());
        cairo_identity_matrix(context.cr.get());
        return context.cr.get();
    }

}

Path Path::rect(const Rect& r)
{
    Path p;
    p.addRect(r);
    return p;
}

Path Path::ellipseIn(const Rect& r)
{
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius)
{
    Path p;
    p.addRoundedRect(r, CornerRadii::uniform(radius));
    return p;
}

Path Path::roundedRect(const Rect& r, unsigned corners, Size radii)
{
    // Elliptical corners are approximated by their mean radius; the program only asks for circular ones.
    double radius = (radii.width + radii.height) / 2;
    // Radii of 4 by 8 give every selected corner a radius of 6. Corners left out get 0, which
    // addRoundedRect draws as a sharp corner.
    CornerRadii cr;
    cr.topLeft = (corners & CornerTopLeft) ? radius : 0;
    cr.topRight = (corners & CornerTopRight) ? radius : 0;
    cr.bottomLeft = (corners & CornerBottomLeft) ? radius : 0;
    cr.bottomRight = (corners & CornerBottomRight) ? radius : 0;
    Path p;
    p.addRoundedRect(r, cr);
    return p;
}

Path Path::roundedRect(const Rect& r, const CornerRadii& radii)
{
    Path p;
    p.addRoundedRect(r, radii);
    return p;
}

Path Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Path p;
    p.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

Path Path::line(Point from, Point to)
{
    Path p;
    p.moveTo(from);
    p.lineTo(to);
    return p;
}

// Keeps the rule that a line or cubic has a Move somewhere before it: on a fresh path, one is
// added at m_current's default position.
void Path::ensureStart()
{
    if (!m_hasCurrent)
        moveTo(m_current);
}

// The one place that sets m_subpathStart and m_hasCurrent. The flag stays set after close, so a
// line added then continues from the closed subpath's start without a new Move, as in cairo.
void Path::moveTo(Point p)
{
    m_elements.push_back({ Verb::Move, { p } });
    m_current = p;
    m_subpathStart = p;
    m_hasCurrent = true;
}

void Path::lineTo(Point p)
{
    ensureStart();
    m_elements.push_back({ Verb::Line, { p } });
    m_current = p;
}

void Path::cubicTo(Point c1, Point c2, Point end)
{
    ensureStart();
    m_elements.push_back({ Verb::Cubic, { c1, c2, end } });
    m_current = end;
}

void Path::quadTo(Point control, Point end)
{
    ensureStart();
    Point start = m_current;
    // Raises the quadratic curve to an equal cubic by moving each handle two thirds of the way to
    // the control point. Along one axis, start 0, control 3 and end 6 give handles at 2 and 4.
    Point c1 = start + (control - start) * (2.0 / 3);
    Point c2 = end + (control - end) * (2.0 / 3);
    cubicTo(c1, c2, end);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    // The sweep's sign must match the direction, and its size is held to one full turn. From 0 to
    // pi/2 anticlockwise, the sweep pi/2 becomes -3pi/2, the long way round.
    double sweep = endAngle - startAngle;
    if (clockwise) {
        if (sweep < 0)
            sweep = std::fmod(sweep, 2 * kPi) + 2 * kPi;
        sweep = std::min(sweep, 2 * kPi);
    } else {
        if (sweep > 0)
            sweep = std::fmod(sweep, 2 * kPi) - 2 * kPi;
        sweep = std::max(sweep, -2 * kPi);
    }
    Point start = center + Point(std::cos(startAngle), std::sin(startAngle)) * radius;
    if (m_hasCurrent)
        lineTo(start);
    else
        moveTo(start);
    // Each cubic covers at most a quarter turn, so 3pi/2 takes three. The small subtraction keeps
    // rounding noise from adding a fourth, and a zero sweep still yields one cubic.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
    double step = sweep / segments;
    // Handle length as a fraction of the radius, about 0.552 for a quarter turn. It is negative
    // for an anticlockwise step, which turns the handles round to follow the travel.
    double k = 4.0 / 3 * std::tan(step / 4);
    double angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        double a1 = angle + step;
        Point p0 = center + Point(std::cos(angle), std::sin(angle)) * radius;
        Point p3 = center + Point(std::cos(a1), std::sin(a1)) * radius;
        Point c1 = p0 + Point(-std::sin(angle), std::cos(angle)) * (radius * k);
        Point c2 = p3 - Point(-std::sin(a1), std::cos(a1)) * (radius * k);
        cubicTo(c1, c2, p3);
        angle = a1;
    }
}

void Path::arcTo(Point t1, Point t2, double radius)
{
    ensureStart();
    Point p0 = m_current;
    Point v1 = p0 - t1;
    Point v2 = t2 - t1;
    double l1 = std::hypot(v1.x, v1.y);
    double l2 = std::hypot(v2.x, v2.y);
    double cross = v1.x * v2.y - v1.y * v2.x;
    // No circle can be fitted when the radius isn't positive, a leg has no length or the legs lie
    // on one line. The path then goes straight to t1, and the divisions below never see a zero
    // leg.
    if (radius <= 0 || l1 == 0 || l2 == 0 || std::abs(cross) < 1e-12) {
        lineTo(t1);
        return;
    }
    Point u1 = v1 / l1;
    Point u2 = v2 / l2;
    // Rounding can push the dot product just past 1 or -1, where acos would return NaN.
    double angle = std::acos(std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0, 1.0));
    // From (0,0) with t1 (10,0), t2 (10,10) and radius 5, the angle is pi/2 and the distance 5.
    // The arc runs from (5,0) to (10,5) around (5,5), and cross is -100, so it turns clockwise.
    double tangentDistance = radius / std::tan(angle / 2);
    Point start = t1 + u1 * tangentDistance;
    Point end = t1 + u2 * tangentDistance;
    Point bisector = u1 + u2;
    double bl = std::hypot(bisector.x, bisector.y);
    Point center = t1 + bisector / bl * (radius / std::sin(angle / 2));
    double a0 = std::atan2(start.y - center.y, start.x - center.x);
    double a1 = std::atan2(end.y - center.y, end.x - center.x);
    // The corner turns towards the side where cross < 0 means a clockwise turn on screen.
    bool clockwise = cross < 0;
    addArc(center, radius, a0, a1, clockwise);
}

// Corners run clockwise on screen, the same way as in addEllipse and addRoundedRect, so nested
// shapes add up under the non-zero rule instead of cutting holes.
void Path::addRect(const Rect& r)
{
    Rect s = r.standardized();
    moveTo({ s.minX(), s.minY() });
    lineTo({ s.maxX(), s.minY() });
    lineTo({ s.maxX(), s.maxY() });
    lineTo({ s.minX(), s.maxY() });
    close();
}

void Path::addEllipse(const Rect& r)
{
    Rect s = r.standardized();
    double rx = s.width() / 2, ry = s.height() / 2;
    double k = 0.5522847498307936;
    Point c = s.center();
    moveTo({ c.x + rx, c.y });
    // Each cubic spans a quarter of the ellipse, its handles k times the half-axis long: about
    // 5.52 for a half-axis of 10.
    cubicTo({ c.x + rx, c.y + ry * k }, { c.x + rx * k, c.y + ry }, { c.x, c.y + ry });
    cubicTo({ c.x - rx * k, c.y + ry }, { c.x - rx, c.y + ry * k }, { c.x - rx, c.y });
    cubicTo({ c.x - rx, c.y - ry * k }, { c.x - rx * k, c.y - ry }, { c.x, c.y - ry });
    cubicTo({ c.x + rx * k, c.y - ry }, { c.x + rx, c.y - ry * k }, { c.x + rx, c.y });
    close();
}

void Path::addRoundedRect(const Rect& r, const CornerRadii& radii)
{
    Rect s = r.standardized();
    // Half the short side is the most two neighbouring corners can share without overlapping: a 40
    // by 10 rectangle cuts a radius of 50 to 5. Negative radii become 0.
    double limit = std::min(s.width(), s.height()) / 2;
    auto clampRadius = [&](double v) { return std::clamp(v, 0.0, limit); };
    double tl = clampRadius(radii.topLeft), tr = clampRadius(radii.topRight);
    double br = clampRadius(radii.bottomRight), bl = clampRadius(radii.bottomLeft);
    moveTo({ s.minX() + tl, s.minY() });
    lineTo({ s.maxX() - tr, s.minY() });
    // A zero radius skips the arc, since addArc would still append a degenerate cubic.
    if (tr > 0)
        addArc({ s.maxX() - tr, s.minY() + tr }, tr, -kPi / 2, 0, true);
    lineTo({ s.maxX(), s.maxY() - br });
    if (br > 0)
        addArc({ s.maxX() - br, s.maxY() - br }, br, 0, kPi / 2, true);
    lineTo({ s.minX() + bl, s.maxY() });
    if (bl > 0)
        addArc({ s.minX() + bl, s.maxY() - bl }, bl, kPi / 2, kPi, true);
    lineTo({ s.minX(), s.minY() + tl });
    if (tl > 0)
        addArc({ s.minX() + tl, s.minY() + tl }, tl, kPi, 3 * kPi / 2, true);
    close();
}

void Path::addLines(const std::vector<Point>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            moveTo(points[i]);
        else
            lineTo(points[i]);
    }
}

void Path::addPath(const Path& other)
{
    addPath(other, AffineTransform());
}

// Mapping the control points is enough, because an affine transform of a cubic is the cubic of its
// transformed points. Going through the public methods keeps the current point and subpath start
// right.
void Path::addPath(const Path& other, const AffineTransform& t)
{
    for (const Element& e : other.m_elements) {
        switch (e.verb) {
        case Verb::Move:
            moveTo(t.apply(e.points[0]));
            break;
        case Verb::Line:
            lineTo(t.apply(e.points[0]));
            break;
        case Verb::Cubic:
            cubicTo(t.apply(e.points[0]), t.apply(e.points[1]), t.apply(e.points[2]));
            break;
        case Verb::Close:
            close();
            break;
        }
    }
}

void Path::close()
{
    if (!m_hasCurrent)
        return;
    m_elements.push_back({ Verb::Close, {} });
    m_current = m_subpathStart;
}

Rect Path::bounds() const
{
    if (m_elements.empty())
        return Rect::null();
    cairo_t* cr = scratch();
    applyTo(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0) {
        // A path made only of points: cairo reports nothing, so fall back to the points themselves.
        return controlPointBounds();
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Path::controlPointBounds() const
{
    Rect out = Rect::null();
    for (const Element& e : m_elements) {
        // Only the points a verb uses may count; the unused entries of the array would stretch the
        // box.
        int count = e.verb == Verb::Cubic ? 3 : (e.verb == Verb::Close ? 0 : 1);
        for (int i = 0; i < count; ++i)
            out = out.unionWith(Rect(e.points[i], Size()));
    }
    return out;
}

bool Path::contains(Point p, FillRule rule) const
{
    if (m_elements.empty())
        return false;
    cairo_t* cr = scratch();
    applyTo(cr);
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool inside = cairo_in_fill(cr, p.x, p.y);
    cairo_new_path(cr);
    // The context is shared by later calls and scratch() leaves the fill rule alone, so the
    // default is restored here.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    return inside;
}

Path Path::transformed(const AffineTransform& t) const
{
    Path out;
    out.addPath(*this, t);
    return out;
}

// Adds up the straight pieces of cairo's flattened copy, so curves come out very slightly short. A
// closed 2 by 2 rectangle gives 6 from its three lines and 2 from the closing edge.
double Path::length() const
{
    if (m_elements.empty())
        return 0;
    cairo_t* cr = scratch();
    applyTo(cr);
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    double total = 0;
    Point last, start;
    // The header's length counts the header itself plus its points, so it leads to the next
    // header.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            last = start = { d[1].point.x, d[1].point.y };
            break;
        case CAIRO_PATH_LINE_TO: {
            Point p { d[1].point.x, d[1].point.y };
            total += last.distanceTo(p);
            last = p;
            break;
        }
        case CAIRO_PATH_CLOSE_PATH:
            total += last.distanceTo(start);
            last = start;
            break;
        default:
            break;
        }
    }
    cairo_path_destroy(flat);
    return total;
}

// Cairo applies the context's matrix as points are added, so it must be set before this call.
void Path::applyTo(cairo_t* cr) const
{
    cairo_new_path(cr);
    for (const Element& e : m_elements) {
        switch (e.verb) {
        case Verb::Move:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Verb::Line:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Verb::Cubic:
            cairo_curve_to(
                cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case Verb::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

}
