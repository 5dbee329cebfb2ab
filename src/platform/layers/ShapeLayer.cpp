/*
 * Draws a path as a fill with a stroke over it, the stroke cut to a part of the path's length. The
 * setters store a value and mark the layer changed, while the property table gives access to most
 * of the same members by key. On drawing, the fill takes the whole path and the stroke takes what
 * trimmed returns, which is measured along flattened curves. directContentArea must cover all that
 * drawDirectContent paints, so the two have to change together.
 */
#include "platform/layers/ShapeLayer.h"

#include "platform/gfx/CairoHandles.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace zx {

// Passing no path leaves a null content area and nothing to draw.
void ShapeLayer::setPath(std::optional<Path> path)
{
    m_path = std::move(path);
    markChanged();
}

void ShapeLayer::setFillColor(const Color& color)
{
    m_fillColor = color;
    markChanged();
}

void ShapeLayer::setFillRule(FillRule rule)
{
    m_fillRule = rule;
    markChanged();
}

void ShapeLayer::setStrokeColor(const Color& color)
{
    m_strokeColor = color;
    markChanged();
}

// A width of zero or less turns the stroke off, both in drawing and in the content area.
void ShapeLayer::setLineWidth(double width)
{
    m_lineWidth = width;
    markChanged();
}

void ShapeLayer::setLineCap(LineCap cap)
{
    m_lineCap = cap;
    markChanged();
}

void ShapeLayer::setLineJoin(LineJoin join)
{
    m_lineJoin = join;
    markChanged();
}

void ShapeLayer::setMiterLimit(double limit)
{
    m_miterLimit = limit;
    markChanged();
}

void ShapeLayer::setLineDashPattern(std::vector<double> pattern)
{
    m_lineDashPattern = std::move(pattern);
    markChanged();
}

void ShapeLayer::setLineDashPhase(double phase)
{
    m_lineDashPhase = phase;
    markChanged();
}

// Stored as given: trimmed clamps both fractions to 0..1, and an end not past the start strokes
// nothing.
void ShapeLayer::setStrokeStart(double start)
{
    m_strokeStart = start;
    markChanged();
}

void ShapeLayer::setStrokeEnd(double end)
{
    m_strokeEnd = end;
    markChanged();
}

const LayerPropertyTable& ShapeLayer::classProperties()
{
    using P = LayerProperty;
    // The fill rule, line cap and line join have no row here, so this table adds no key for them.
    static const PropertyRow rows[] = {
        { P::Path, "path", PropertyKind::Path, P::Path,
            [](const Layer& l) {
                auto& path = static_cast<const ShapeLayer&>(l).m_path;
                return path ? AnimationValue(*path) : AnimationValue();
            },
            [](Layer& l, const AnimationValue& v) {
                // Writes the member directly, without the setter's markChanged; a value that is
                // not a path clears it. The cast is unchecked, so the row may only be used on a
                // ShapeLayer.
                static_cast<ShapeLayer&>(l).m_path = v.holds<Path>() ? std::optional<Path>(v.toPath()) : std::nullopt;
            } },
        memberRow<&ShapeLayer::m_fillColor>(P::FillColor, "fillColor"),
        memberRow<&ShapeLayer::m_strokeColor>(P::StrokeColor, "strokeColor"),
        memberRow<&ShapeLayer::m_lineWidth>(P::LineWidth, "lineWidth"),
        memberRow<&ShapeLayer::m_miterLimit>(P::MiterLimit, "miterLimit"),
        memberRow<&ShapeLayer::m_lineDashPhase>(P::LineDashPhase, "lineDashPhase"),
        memberRow<&ShapeLayer::m_lineDashPattern>(P::LineDashPattern, "lineDashPattern"),
        memberRow<&ShapeLayer::m_strokeStart>(P::StrokeStart, "strokeStart"),
        memberRow<&ShapeLayer::m_strokeEnd>(P::StrokeEnd, "strokeEnd"),
    };
    // Asking for Layer's table here builds it before this one, whatever order the static objects
    // start in.
    static const LayerPropertyTable table(&Layer::classProperties(), rows);
    return table;
}

namespace {
    // This initializer builds the table during static initialization instead of on first use.
    [[maybe_unused]] const LayerPropertyTable& shapePropertiesAtStart = ShapeLayer::classProperties();
}

Path ShapeLayer::trimmed(const Path& path, double start, double end)
{
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    if (end <= start)
        return {};
    // The whole path goes back untouched, keeping its curves and closed subpaths; a cut one comes
    // back as open lines.
    if (start == 0 && end == 1)
        return path;

    // Flatten the curves through cairo, then walk the polylines by length.
    CairoSurface scratch(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    // The context serves only to hold and flatten the path, so a surface of one pixel is enough.
    CairoContext cr(cairo_create(scratch.get()));
    cairo_set_tolerance(cr.get(), 0.05);
    path.applyTo(cr.get());
    cairo_path_t* flat = cairo_copy_path_flat(cr.get());

    struct Segment {
        Point a, b;
        bool startsSubpath;
    };
    std::vector<Segment> segments;
    Point current, subpathStart;
    bool fresh = true;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            current = subpathStart = Point(d[1].point.x, d[1].point.y);
            fresh = true;
            break;
        case CAIRO_PATH_LINE_TO: {
            Point next(d[1].point.x, d[1].point.y);
            segments.push_back({ current, next, fresh });
            fresh = false;
            current = next;
            break;
        }
        case CAIRO_PATH_CLOSE_PATH:
            // Closing adds an edge of its own, which counts towards the length, unless the path is
            // already back at its start.
            if (current != subpathStart)
                segments.push_back({ current, subpathStart, fresh });
            current = subpathStart;
            fresh = true;
            break;
        default:
            break;
        }
    }
    cairo_path_destroy(flat);

    double total = 0;
    for (const auto& s : segments)
        total += s.a.distanceTo(s.b);
    Path out;
    if (total <= 0)
        return out;
    // For lines (0, 0) to (10, 0) to (10, 10), the total is 20; fractions 0.25 and 0.75 give 5 and
    // 15, so the result runs from (5, 0) through (10, 0) to (10, 5).
    double from = start * total, to = end * total;
    double run = 0;
    bool drawing = false;
    for (const auto& s : segments) {
        double len = s.a.distanceTo(s.b);
        double s0 = run, s1 = run + len;
        run = s1;
        if (s1 <= from || s0 >= to || len <= 0) {
            // If a subpath's first segment is skipped, perhaps for having no length, its next one
            // must still begin with a move, or a line would join it to the previous subpath.
            if (s.startsSubpath)
                drawing = false;
            continue;
        }
        // The cut ends as fractions of this segment, held to 0..1 where the kept range reaches
        // past it.
        double t0 = std::max(0.0, (from - s0) / len);
        double t1 = std::min(1.0, (to - s0) / len);
        Point p0 = s.a + (s.b - s.a) * t0;
        Point p1 = s.a + (s.b - s.a) * t1;
        if (!drawing || s.startsSubpath || t0 > 0) {
            out.moveTo(p0);
            drawing = true;
        }
        out.lineTo(p1);
    }
    return out;
}

// The path's box with the stroke's reach around it: half the line, or as far
// as a mitred corner may stick out.
std::optional<Rect> ShapeLayer::directContentArea() const
{
    if (!m_path || m_path->isEmpty())
        return Rect::null();
    Rect box = m_path->bounds();
    if (m_strokeColor.a > 0 && m_lineWidth > 0) {
        double reach = m_lineWidth / 2 * std::max(1.0, m_lineJoin == LineJoin::Miter ? m_miterLimit : 1.0)
            + (m_lineCap == LineCap::Square ? m_lineWidth : 0);
        box = box.insetBy(-reach, -reach);
    }
    return box;
}

void ShapeLayer::drawDirectContent(GraphicsContext& context, double)
{
    if (!m_path || m_path->isEmpty())
        return;
    if (m_fillColor.a > 0) {
        context.setFillColor(m_fillColor);
        context.fillPath(*m_path, m_fillRule);
    }
    if (m_strokeColor.a > 0 && m_lineWidth > 0 && m_strokeEnd > m_strokeStart) {
        StrokeStyle style;
        style.width = m_lineWidth;
        style.cap = m_lineCap;
        style.join = m_lineJoin;
        style.miterLimit = m_miterLimit;
        style.dash = m_lineDashPattern;
        style.dashPhase = m_lineDashPhase;
        context.setStrokeColor(m_strokeColor);
        context.strokePath(trimmed(*m_path, m_strokeStart, m_strokeEnd), style);
    }
}

}
