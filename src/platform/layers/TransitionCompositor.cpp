/*
 * Paints a single frame of a layer transition with cairo, given the old picture, the new one and a
 * progress value. composite() handles every type from two ready pictures, while
 * compositeDrawingAfter() handles the three slides with a callback in place of the new picture.
 * Both derive the slide's offset from direction() and snap it with onDevicePixels(), so the two
 * routes place things alike. Page curls go to drawCurl(), which cuts the page along a fold line
 * with clipHalfPlane(). No state is kept between frames, and each route restores the cairo state
 * it changes.
 */
#include "platform/layers/TransitionCompositor.h"

#include "platform/layers/Transition.h"

#include "platform/gfx/CairoHandles.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <vector>

namespace zx {

namespace {

    // Stretches the image to fill dest whatever its pixel size: an image 200 pixels wide in a dest
    // 100 wide is scaled by 0.5. A null image or an alpha of 0 paints nothing, so callers may pass
    // a missing picture.
    void paintImage(cairo_t* cr, const ImagePtr& image, const Rect& dest, double alpha = 1)
    {
        if (!image || alpha <= 0)
            return;
        cairo_save(cr);
        cairo_translate(cr, dest.x(), dest.y());
        cairo_scale(cr, dest.width() / image->pixelWidth(), dest.height() / image->pixelHeight());
        cairo_set_source_surface(cr, image->surface(), 0, 0);
        // The filter belongs to the source pattern, so it has to be set after the surface has
        // become the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }

    // The way a moving picture travels, with y growing downwards: FromRight moves left, FromTop
    // moves down.
    Point direction(Transition::Subtype s)
    {
        switch (s) {
        case Transition::Subtype::FromRight:
            return { -1, 0 };
        case Transition::Subtype::FromLeft:
            return { 1, 0 };
        case Transition::Subtype::FromTop:
            return { 0, 1 };
        case Transition::Subtype::FromBottom:
            return { 0, -1 };
        }
        return { 1, 0 };
    }

    // A sliding picture's offset, moved to whole device pixels where the
    // drawing is not turned, as a screen slides pages: each frame copies the
    // pictures instead of filtering every pixel between two.
    Point onDevicePixels(cairo_t* cr, const Rect& bounds, Point offset)
    {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // A turned or skewed drawing has no pixel grid to snap to, and a zero scale would make
        // snap() divide by zero.
        if (m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0)
            return offset;
        // Where the bounds lie, in device pixels, and where they go.
        auto snap
            = [](double origin, double scale, double v) { return (std::round(origin + v * scale) - origin) / scale; };
        // The landing edge is rounded, not the offset, so a fractional origin is absorbed too.
        // With scale 2 and origin 0, an offset of 10.3 would land on 20.6; it is moved to 21 and
        // the offset becomes 10.5.
        return { snap(m.x0 + bounds.x() * m.xx, m.xx, offset.x), snap(m.y0 + bounds.y() * m.yy, m.yy, offset.y) };
    }

    // The part of a convex polygon where (p - origin) . normal >= 0.
    std::vector<Point> clipHalfPlane(const std::vector<Point>& polygon, Point origin, Point normal)
    {
        auto side = [&](Point p) { return (p.x - origin.x) * normal.x + (p.y - origin.y) * normal.y; };
        std::vector<Point> out;
        // Walks the edges a to b, the modulo closing the last one back to the first corner.
        // Corners on the kept side are copied, and an edge that changes side adds its crossing
        // point. A polygon wholly on the other side comes out empty.
        for (size_t i = 0; i < polygon.size(); ++i) {
            Point a = polygon[i];
            Point b = polygon[(i + 1) % polygon.size()];
            double sa = side(a), sb = side(b);
            if (sa >= 0)
                out.push_back(a);
            if ((sa >= 0) != (sb >= 0)) {
                // With sa = 3 and sb = -1 the crossing lies at t = 0.75. The divisor cannot be
                // zero here, since one side is negative and the other is not.
                double t = sa / (sa - sb);
                out.push_back(a + (b - a) * t);
            }
        }
        return out;
    }

    // An empty polygon adds no path, and clipping to that lets nothing through.
    void addPolygon(cairo_t* cr, const std::vector<Point>& polygon)
    {
        for (size_t i = 0; i < polygon.size(); ++i) {
            if (i == 0)
                cairo_move_to(cr, polygon[i].x, polygon[i].y);
            else
                cairo_line_to(cr, polygon[i].x, polygon[i].y);
        }
        cairo_close_path(cr);
    }

    void drawFlip(
        cairo_t* cr, const ImagePtr& before, const ImagePtr& after, double p, bool horizontal, const Rect& bounds)
    {
        // The visible size runs from 1 through 0 at the halfway point and back to 1; at p = 0.25
        // it is about 0.71. The faces are swapped at 0.5, when the picture is edge-on and the
        // change cannot be seen.
        double squeeze = std::fabs(std::cos(p * M_PI));
        const ImagePtr& face = p < 0.5 ? before : after;
        cairo_save(cr);
        // Moving the centre to the origin and back makes the picture shrink about its middle. The
        // floor of 1e-3 keeps the matrix invertible, as cairo puts the context in an error state
        // otherwise.
        cairo_translate(cr, bounds.midX(), bounds.midY());
        if (horizontal)
            cairo_scale(cr, std::max(squeeze, 1e-3), 1);
        else
            cairo_scale(cr, 1, std::max(squeeze, 1e-3));
        cairo_translate(cr, -bounds.midX(), -bounds.midY());
        paintImage(cr, face, bounds);
        cairo_restore(cr);
    }

}

void TransitionCompositor::composite(cairo_t* cr, const Transition& transition, double progress, const ImagePtr& before,
    const ImagePtr& after, const Rect& bounds)
{
    double p = std::clamp(progress, 0.0, 1.0);
    Point dir = direction(transition.subtype());
    // A shift by one whole width or height; the other axis stays 0.
    Point full(dir.x * bounds.width(), dir.y * bounds.height());
    cairo_save(cr);
    switch (transition.type()) {
    case Transition::Type::Fade:
        paintImage(cr, before, bounds, 1 - p);
        paintImage(cr, after, bounds, p);
        break;
    case Transition::Type::Push:
        cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
        cairo_clip(cr);
        // Both pictures move together, one full size apart. For a width of 100 coming from the
        // left at p = 0.25, the old one sits at 25 and the new one at -75, so they meet at 25.
        paintImage(cr, before, bounds.offsetBy(onDevicePixels(cr, bounds, full * p)));
        paintImage(cr, after, bounds.offsetBy(onDevicePixels(cr, bounds, full * (p - 1))));
        break;
    case Transition::Type::MoveIn:
        cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
        cairo_clip(cr);
        // The old picture stays put and is painted first, so the new one slides over it.
        paintImage(cr, before, bounds);
        paintImage(cr, after, bounds.offsetBy(onDevicePixels(cr, bounds, full * (p - 1))));
        break;
    case Transition::Type::Reveal:
        cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
        cairo_clip(cr);
        // The reverse order of MoveIn: the new picture rests below while the old one slides off on
        // top.
        paintImage(cr, after, bounds);
        paintImage(cr, before, bounds.offsetBy(onDevicePixels(cr, bounds, full * p)));
        break;
    case Transition::Type::Flip:
        // The left and right subtypes squeeze the width, the top and bottom ones the height.
        drawFlip(cr, before, after, p, dir.y == 0, bounds);
        break;
    case Transition::Type::PageCurl:
        drawCurl(cr, before, after, p, bounds);
        break;
    case Transition::Type::PageUnCurl:
        // A curl played backwards with the roles swapped: the new picture is the page and the old
        // one lies under it. At p = 0 the amount is 1, so only the old picture shows.
        drawCurl(cr, after, before, 1 - p, bounds);
        break;
    }
    cairo_restore(cr);
}

bool TransitionCompositor::compositeDrawingAfter(cairo_t* cr, const Transition& transition, double progress,
    const ImagePtr& before, const Rect& bounds, const std::function<void()>& drawAfter)
{
    // Other types are turned away before cr is touched, so the caller can still fall back to
    // composite().
    auto type = transition.type();
    if (type != Transition::Type::Push && type != Transition::Type::MoveIn && type != Transition::Type::Reveal)
        return false;
    double p = std::clamp(progress, 0.0, 1.0);
    Point dir = direction(transition.subtype());
    Point full(dir.x * bounds.width(), dir.y * bounds.height());
    auto after = [&](Point offset) {
        cairo_save(cr);
        Rect shown = bounds.offsetBy(offset);
        // The clip is set before the translation because shown already includes the offset; the
        // other way round it would be shifted twice.
        cairo_rectangle(cr, shown.x(), shown.y(), shown.width(), shown.height());
        cairo_clip(cr);
        cairo_translate(cr, offset.x, offset.y);
        drawAfter();
        cairo_restore(cr);
    };
    cairo_save(cr);
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_clip(cr);
    switch (type) {
    case Transition::Type::Push:
        paintImage(cr, before, bounds.offsetBy(onDevicePixels(cr, bounds, full * p)));
        after(onDevicePixels(cr, bounds, full * (p - 1)));
        break;
    case Transition::Type::MoveIn:
        paintImage(cr, before, bounds);
        after(onDevicePixels(cr, bounds, full * (p - 1)));
        break;
    // Only Reveal gets here after the check above. The callback has to run first so that the old
    // picture lies on top.
    default:
        after({ 0, 0 });
        paintImage(cr, before, bounds.offsetBy(onDevicePixels(cr, bounds, full * p)));
        break;
    }
    cairo_restore(cr);
    return true;
}

void TransitionCompositor::drawCurl(
    cairo_t* cr, const ImagePtr& page, const ImagePtr& under, double amount, const Rect& bounds)
{
    // Painted whole, since later steps cover it again where the page still lies.
    paintImage(cr, under, bounds);
    if (amount >= 1)
        return;
    if (amount <= 0) {
        paintImage(cr, page, bounds);
        return;
    }
    // The fold moves from the bottom right corner towards the top left, mostly upwards.
    double dx = -0.28, dy = -1.0;
    double len = std::hypot(dx, dy);
    Point d(dx / len, dy / len);
    Point corner(bounds.maxX(), bounds.maxY());
    // How far along d the far corner lies, so that amount 1 clears the whole page.
    double reach = std::fabs((bounds.minX() - corner.x) * d.x + (bounds.minY() - corner.y) * d.y);
    // The fold travels half the distance the lifted corner does.
    Point fold = corner + d * (reach * amount);
    std::vector<Point> page4 { { bounds.minX(), bounds.minY() }, { bounds.maxX(), bounds.minY() },
        { bounds.maxX(), bounds.maxY() }, { bounds.minX(), bounds.maxY() } };
    // d points to the top left, so kept is the flat part beyond the fold and lifted the part
    // between the fold and the bottom right corner. On a 100 by 100 page reach is about 123, so at
    // amount 0.5 the fold lies about 62 along d from that corner.
    auto kept = clipHalfPlane(page4, fold, d);
    auto lifted = clipHalfPlane(page4, fold, d * -1);

    cairo_save(cr);
    addPolygon(cr, kept);
    cairo_clip(cr);
    paintImage(cr, page, bounds);
    cairo_restore(cr);

    // The back of the lifted part, mirrored over the fold line.
    Point u(-d.y, d.x);
    cairo_save(cr);
    // Clipped before the mirroring is applied, so the flap cannot spill outside the upright
    // bounds.
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_clip(cr);
    cairo_matrix_t reflect;
    // Keeps the part of a vector that runs along the fold (u) and negates the part across it (d).
    // The translations around it make the mirror line pass through fold instead of the origin.
    cairo_matrix_init(&reflect, 2 * u.x * u.x - 1, 2 * u.x * u.y, 2 * u.x * u.y, 2 * u.y * u.y - 1, 0, 0);
    cairo_translate(cr, fold.x, fold.y);
    cairo_transform(cr, &reflect);
    cairo_translate(cr, -fold.x, -fold.y);
    // Added in mirrored coordinates, so the lifted shape lands on the other side of the fold, over
    // the kept page.
    addPolygon(cr, lifted);
    cairo_clip(cr);
    // A nearly opaque pale grey serves as the paper's back, and the page painted at 0.18 shows
    // faintly through it, mirrored.
    cairo_set_source_rgba(cr, 0.94, 0.94, 0.94, 0.97);
    cairo_paint(cr);
    paintImage(cr, page, bounds, 0.18);
    cairo_restore(cr);

    // A soft shade along the fold on the uncovered side.
    cairo_save(cr);
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_clip(cr);
    // The second clip intersects the first. Without it the gradient's darkest colour would extend
    // past its start, over the flap and the flat page.
    addPolygon(cr, lifted);
    cairo_clip(cr);
    // Fades from the fold to nothing 24 units into the uncovered area.
    CairoPattern shade(cairo_pattern_create_linear(fold.x, fold.y, fold.x - d.x * 24, fold.y - d.y * 24));
    cairo_pattern_add_color_stop_rgba(shade.get(), 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(shade.get(), 1, 0, 0, 0, 0);
    cairo_set_source(cr, shade.get());
    cairo_paint(cr);
    cairo_restore(cr);
}

}
