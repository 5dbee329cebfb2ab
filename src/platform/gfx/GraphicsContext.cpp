/*
 * Implements drawing on a cairo context with extra state that cairo lacks, such as shadows, soft
 * masks and a context-wide alpha. Transforms and hard clips go straight to cairo, while colours,
 * stroke style and effects live in a state stack that moves in step with cairo's own. Most drawing
 * methods wrap their work in a callback for perform, which applies the mask, then the shadow, then
 * blending and alpha. The callback can run twice, so it must draw on the cairo_t it receives and
 * give the same result each time. Masks and shadows are built in device pixels.
 */
#include "platform/gfx/GraphicsContext.h"

#include "platform/gfx/Blur.h"
#include "platform/gfx/SurfacePattern.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace zx {

namespace {

    cairo_matrix_t toCairo(const AffineTransform& t)
    {
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        return m;
    }

    AffineTransform fromCairo(const cairo_matrix_t& m)
    {
        // Cairo names the fields by output and input axis, so yx comes before xy to match the
        // order a, b, c, d.
        return { m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 };
    }

    cairo_operator_t toCairo(BlendMode mode)
    {
        // Indexed by the value of the blend mode, so the entries must stay in the order of the
        // enumerators, and a new mode needs its operator at the same position.
        static constexpr cairo_operator_t table[] = {
            CAIRO_OPERATOR_OVER,
            CAIRO_OPERATOR_MULTIPLY,
            CAIRO_OPERATOR_SCREEN,
            CAIRO_OPERATOR_OVERLAY,
            CAIRO_OPERATOR_DARKEN,
            CAIRO_OPERATOR_LIGHTEN,
            CAIRO_OPERATOR_COLOR_DODGE,
            CAIRO_OPERATOR_COLOR_BURN,
            CAIRO_OPERATOR_SOFT_LIGHT,
            CAIRO_OPERATOR_HARD_LIGHT,
            CAIRO_OPERATOR_DIFFERENCE,
            CAIRO_OPERATOR_EXCLUSION,
            CAIRO_OPERATOR_HSL_HUE,
            CAIRO_OPERATOR_HSL_SATURATION,
            CAIRO_OPERATOR_HSL_COLOR,
            CAIRO_OPERATOR_HSL_LUMINOSITY,
            CAIRO_OPERATOR_CLEAR,
            CAIRO_OPERATOR_SOURCE,
            CAIRO_OPERATOR_IN,
            CAIRO_OPERATOR_OUT,
            CAIRO_OPERATOR_ATOP,
            CAIRO_OPERATOR_DEST_OVER,
            CAIRO_OPERATOR_DEST_IN,
            CAIRO_OPERATOR_DEST_OUT,
            CAIRO_OPERATOR_DEST_ATOP,
            CAIRO_OPERATOR_XOR,
            CAIRO_OPERATOR_ADD,
        };
        return table[static_cast<int>(mode)];
    }

    cairo_filter_t toCairo(InterpolationQuality q)
    {
        switch (q) {
        case InterpolationQuality::None:
            return CAIRO_FILTER_NEAREST;
        case InterpolationQuality::Low:
            return CAIRO_FILTER_FAST;
        case InterpolationQuality::High:
            return CAIRO_FILTER_BEST;
        default:
            return CAIRO_FILTER_GOOD;
        }
    }

    // Shadows and masks larger than this (in device pixels, per side) are cut, to bound memory.
    constexpr int kMaxOffscreen = 8192;

}

Pattern::Pattern(Size cell, double scale, const std::function<void(GraphicsContext&)>& drawCell)
    : m_tile(Image::render(cell, scale, drawCell))
    , m_cell(cell)
{ }

// The cell size is read from m_tile, as the parameter has been moved from by then. This needs
// m_tile to be declared before m_cell, since members are initialised in declaration order.
Pattern::Pattern(ImagePtr tile)
    : m_tile(std::move(tile))
    , m_cell(m_tile ? m_tile->size() : Size())
{ }

GraphicsContext::GraphicsContext(cairo_surface_t* target, double baseScale)
    : m_cr(cairo_create(target))
    , m_baseScale(baseScale)
{
    cairo_scale(m_cr.get(), baseScale, baseScale);
    // Remembers the starting matrix, so that ctm() can report the caller's transform without the
    // scale of the target.
    m_base = AffineTransform::makeScale(baseScale, baseScale);
}

GraphicsContext::GraphicsContext(cairo_t* cr, double baseScale)
    : m_cr(retain(cr))
    , m_baseScale(baseScale)
{
    // Whatever transform the given context already has becomes the base. The scale passed in is
    // not applied to the matrix; drawShadow uses it to size the blur.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    m_base = fromCairo(m);
}

GraphicsContext::~GraphicsContext()
{
    // Layers still open are closed here, so that what was drawn into them reaches the target
    // before the context is released.
    while (!m_layerStates.empty())
        endTransparencyLayer();
}

void GraphicsContext::save()
{
    cairo_save(m_cr.get());
    m_states.push_back(state());
}

void GraphicsContext::restore()
{
    // The bottom state has no matching cairo_save, so it must stay. An unbalanced restore is
    // ignored, which keeps the two stacks at the same depth.
    if (m_states.size() <= 1)
        return;
    m_states.pop_back();
    cairo_restore(m_cr.get());
}

void GraphicsContext::translate(double tx, double ty)
{
    cairo_translate(m_cr.get(), tx, ty);
}

void GraphicsContext::scale(double sx, double sy)
{
    cairo_scale(m_cr.get(), sx, sy);
}

void GraphicsContext::rotate(double radians)
{
    cairo_rotate(m_cr.get(), radians);
}

void GraphicsContext::concat(const AffineTransform& t)
{
    cairo_matrix_t m = toCairo(t);
    // Cairo applies the new transform to coordinates before the one already in force, so t works
    // within the current user space.
    cairo_transform(m_cr.get(), &m);
}

AffineTransform GraphicsContext::userToDevice() const
{
    cairo_matrix_t m;
    cairo_get_matrix(m_cr.get(), &m);
    return fromCairo(m);
}

AffineTransform GraphicsContext::ctm() const
{
    // Takes the base back out of the full matrix: on a fresh context with a base scale of 2 the
    // result is the identity, not a scale of 2.
    return userToDevice().concat(m_base.invertedOrSelf());
}

void GraphicsContext::setCTM(const AffineTransform& t)
{
    // Replaces the whole matrix, so the base must be put back in, or drawing would lose the
    // target's scale.
    cairo_matrix_t m = toCairo(t.concat(m_base));
    cairo_set_matrix(m_cr.get(), &m);
}

void GraphicsContext::setFillColor(const Color& c)
{
    state().fillColor = c;
    // A pattern wins over the colour in setFillSource, so it has to go for the new colour to show.
    state().fillPattern.reset();
}

void GraphicsContext::setStrokeColor(const Color& c)
{
    state().strokeColor = c;
}

void GraphicsContext::setFillPattern(std::shared_ptr<const Pattern> pattern)
{
    state().fillPattern = std::move(pattern);
}

void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths)
{
    state().stroke.dash = lengths;
    state().stroke.dashPhase = phase;
}

void GraphicsContext::setShadow(Point offset, double blur, const Color& color)
{
    state().shadow = Shadow { offset, blur, color };
}

void GraphicsContext::setAntialias(bool on)
{
    // Kept in cairo's own state rather than in State. The matching cairo_save and cairo_restore
    // carry it, and drawShadow copies it to its mask context.
    cairo_set_antialias(m_cr.get(), on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void GraphicsContext::applyStroke(cairo_t* cr, const StrokeStyle& style) const
{
    double width = style.width;
    // A width of zero or less means a hairline of one device pixel. Under a scale of 2 that is 0.5
    // user units. The length is measured along the device's x axis.
    if (width <= 0) {
        double dx = 1, dy = 0;
        cairo_device_to_user_distance(cr, &dx, &dy);
        width = std::hypot(dx, dy);
    }
    cairo_set_line_width(cr, width);
    // Both tables are indexed by enum value, so their order must match the cap and join
    // enumerators.
    static constexpr cairo_line_cap_t caps[] = { CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE };
    static constexpr cairo_line_join_t joins[]
        = { CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL };
    cairo_set_line_cap(cr, caps[static_cast<int>(style.cap)]);
    cairo_set_line_join(cr, joins[static_cast<int>(style.join)]);
    cairo_set_miter_limit(cr, style.miterLimit);
    // Cairo puts a context into a lasting error state when a dash has a negative length or only
    // zeros, and later drawing is then lost. Such dashes give a solid line instead.
    bool usableDash = !style.dash.empty()
        && std::any_of(style.dash.begin(), style.dash.end(), [](double d) { return d > 0; })
        && std::none_of(style.dash.begin(), style.dash.end(), [](double d) { return d < 0; });
    if (usableDash)
        cairo_set_dash(cr, style.dash.data(), static_cast<int>(style.dash.size()), style.dashPhase);
    else
        cairo_set_dash(cr, nullptr, 0, 0);
}

void GraphicsContext::setFillSource(cairo_t* cr, double alpha) const
{
    const State& st = state();
    // A pattern takes precedence over the fill colour. The alpha argument is not used on this
    // path, which is why fillPath tells perform that alpha is still to be applied.
    if (st.fillPattern && st.fillPattern->tile()) {
        const Image& tile = *st.fillPattern->tile();
        CairoPattern p = createSurfacePattern(cr, tile.surface());
        cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        // A pattern matrix maps user space to tile pixels. A cell of 10 units rendered at scale 2
        // has 20 pixels, and with this factor it repeats every 10 units.
        cairo_matrix_init_scale(&m, tile.scale(), tile.scale());
        cairo_pattern_set_matrix(p.get(), &m);
        cairo_set_source(cr, p.get());
        return;
    }
    const Color& c = st.fillColor;
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

GraphicsContext::DeviceExtents GraphicsContext::clipExtentsOnDevice(cairo_t* cr)
{
    DeviceExtents e { 0, 0, 0, 0 };
    cairo_save(cr);
    // Under the identity matrix user space equals device space, so the extents come back in device
    // pixels. The restore brings the caller's matrix back.
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &e.x0, &e.y0, &e.x1, &e.y1);
    cairo_restore(cr);
    return e;
}

Rect GraphicsContext::deviceClipExtents() const
{
    auto [x0, y0, x1, y1] = clipExtentsOnDevice(m_cr.get());
    // The near edges are limited first, because the far edges are measured from them. A clip from
    // 0 to 10000 is cut to 0 to 8192, while an empty one gives a null rectangle.
    x0 = std::max(x0, -static_cast<double>(kMaxOffscreen));
    y0 = std::max(y0, -static_cast<double>(kMaxOffscreen));
    x1 = std::min(x1, x0 + kMaxOffscreen);
    y1 = std::min(y1, y0 + kMaxOffscreen);
    if (x1 <= x0 || y1 <= y0)
        return Rect::null();
    return Rect(x0, y0, x1 - x0, y1 - y0).integral();
}

void GraphicsContext::perform(const std::function<void(cairo_t*)>& op, bool handlesAlpha)
{
    // With handlesAlpha set, the operation has to multiply the context alpha into its own colours.
    // Otherwise perform fades the finished result. The bounds overload serves to narrow the
    // shadow's area and does not clip the drawing.
    performMasked(op, handlesAlpha, nullptr);
}

void GraphicsContext::perform(const std::function<void(cairo_t*)>& op, bool handlesAlpha, const Rect& userBounds)
{
    performMasked(op, handlesAlpha, &userBounds);
}

void GraphicsContext::performMasked(const std::function<void(cairo_t*)>& op, bool handlesAlpha, const Rect* userBounds)
{
    State& st = state();
    // Looking at the first mask is enough, since addDeviceMask folds an older mask into the new
    // one and keeps a single entry.
    if (st.masks.empty() || !st.masks.front()) {
        performUnmasked(op, handlesAlpha, userBounds);
        return;
    }
    // This copy keeps the pattern alive while the list is cleared, and is put back afterwards.
    std::shared_ptr<cairo_pattern_t> mask = st.masks.front();
    BlendMode mode = st.blendMode;
    cairo_push_group(m_cr.get());
    // Inside the group the drawing and its shadow are made without mask or blending, so both
    // effects are applied once, when the group meets the target. The operation must leave the
    // state stack as it found it, because st is still used after it returns.
    st.masks.clear();
    st.blendMode = BlendMode::Normal;
    performUnmasked(op, handlesAlpha, userBounds);
    st.blendMode = mode;
    st.masks.push_back(mask);
    cairo_pop_group_to_source(m_cr.get());
    cairo_save(m_cr.get());
    // The mask pattern is placed in device space, so it must be read under the identity matrix.
    // The group stays in place, since cairo fixes a source to the matrix in force when it was set.
    cairo_identity_matrix(m_cr.get());
    cairo_set_operator(m_cr.get(), toCairo(mode));
    cairo_mask(m_cr.get(), mask.get());
    cairo_restore(m_cr.get());
}

void GraphicsContext::performUnmasked(
    const std::function<void(cairo_t*)>& op, bool handlesAlpha, const Rect* userBounds)
{
    const State& st = state();
    if (st.alpha <= 0)
        return;
    // The shadow goes down first so that the drawing covers it.
    if (st.shadow.isVisible())
        drawShadow(op, handlesAlpha, userBounds);
    cairo_operator_t oper = toCairo(st.blendMode);
    // Drawing directly saves a group when there is nothing to fade or the operation fades its own
    // colours. The operator is set back to OVER so that the blend mode does not outlast this call.
    if (st.alpha >= 1 || handlesAlpha) {
        cairo_set_operator(m_cr.get(), oper);
        op(m_cr.get());
        cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_OVER);
        return;
    }
    // Collecting the drawing first lets it fade as one. If each shape faded by itself at alpha
    // 0.5, overlapping shapes would show through each other.
    cairo_push_group(m_cr.get());
    cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_OVER);
    op(m_cr.get());
    cairo_pop_group_to_source(m_cr.get());
    cairo_set_operator(m_cr.get(), oper);
    cairo_paint_with_alpha(m_cr.get(), st.alpha);
    cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_OVER);
}

void GraphicsContext::drawShadow(const std::function<void(cairo_t*)>& op, bool handlesAlpha, const Rect* userBounds)
{
    const State& st = state();
    // The offset goes through the base matrix and not the current one, so rotating or scaling the
    // user space does not turn or stretch the shadow's offset.
    Size offset = m_base.apply(Size(st.shadow.offset.x, st.shadow.offset.y));
    // Blur is given in base units and sigma is half of it in device pixels. A blur of 4 at base
    // scale 2 gives sigma 4 and a margin of 13: three sigmas, plus one pixel for rounding.
    double sigma = std::max(0.0, st.shadow.blur * m_baseScale / 2);
    int margin = static_cast<int>(std::ceil(3 * sigma)) + 1;
    // Only where the clip and the blurred, shifted drawing meet can the shadow show.
    Rect area = deviceClipExtents();
    // The bounds are moved to where the shadow falls and grown by the blur's reach. Without usable
    // bounds the whole clip area is taken, which is correct but costs more.
    if (userBounds && !userBounds->isNull()) {
        Rect cast = userToDevice().apply(*userBounds).offsetBy(offset.width, offset.height).insetBy(-margin, -margin);
        area = area.intersection(cast.integral());
    }
    if (area.isEmpty())
        return;
    // The mask reaches a margin beyond the visible area on every side, up to the size limit,
    // because shapes just outside it still blur into it.
    int width = std::min(static_cast<int>(area.width()) + 2 * margin, kMaxOffscreen);
    int height = std::min(static_cast<int>(area.height()) + 2 * margin, kMaxOffscreen);
    // Device position of the mask's first pixel. With an area starting at x 100 and a margin of 13
    // it is 87, so a point at device x 95 with a shadow offset of 5 is drawn in column 13.
    double originX = area.minX() - margin;
    double originY = area.minY() - margin;

    CairoSurface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    {
        CairoContext mcr(cairo_create(mask.get()));
        cairo_matrix_t m;
        cairo_get_matrix(m_cr.get(), &m);
        // Changing the translation alone keeps the scale and rotation of the real drawing, so the
        // shadow has exactly its shape.
        m.x0 += offset.width - originX;
        m.y0 += offset.height - originY;
        cairo_set_matrix(mcr.get(), &m);
        cairo_set_antialias(mcr.get(), cairo_get_antialias(m_cr.get()));
        // An A8 surface keeps alpha and drops colour, so whatever colours the operation uses, the
        // result is its silhouette, tinted later with the shadow's colour.
        op(mcr.get());
    }
    blurImageSurface(mask.get(), sigma);

    const Color& c = st.shadow.color;
    cairo_save(m_cr.get());
    cairo_identity_matrix(m_cr.get());
    // Confines the result to the area worked out above, leaving the extra margin of the mask
    // unpainted.
    cairo_rectangle(m_cr.get(), area.minX(), area.minY(), area.width(), area.height());
    cairo_clip(m_cr.get());
    cairo_set_operator(m_cr.get(), toCairo(st.blendMode));
    // An operation that applies the context alpha itself has it in the mask already.
    cairo_set_source_rgba(m_cr.get(), c.r, c.g, c.b, c.a * (handlesAlpha ? 1 : std::min(1.0, st.alpha)));
    maskSurface(m_cr.get(), mask.get(), originX, originY);
    cairo_restore(m_cr.get());
}

void GraphicsContext::paintTextPath(cairo_t* cr, const Color& color) const
{
    const State& st = state();
    double alpha = st.alpha;
    switch (st.textMode) {
    case TextDrawingMode::Invisible:
        // Drops the outlines, or they would stay as the current path and join the next drawing.
        cairo_new_path(cr);
        return;
    case TextDrawingMode::Fill:
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * alpha);
        cairo_fill(cr);
        return;
    case TextDrawingMode::Stroke:
    case TextDrawingMode::FillStroke:
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * alpha);
        // Preserving the path leaves the outlines for the stroke that follows. Fill and stroke
        // both use the colour passed in, not the state's stroke colour.
        if (st.textMode == TextDrawingMode::FillStroke)
            cairo_fill_preserve(cr);
        cairo_save(cr);
        applyStroke(cr, st.stroke);
        // Text outlines are stroked solid: this removes any dash that applyStroke has just set.
        // The save and restore around it keep the line settings from leaking out.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
}

void GraphicsContext::addDeviceMask(cairo_surface_t* mask, double deviceX, double deviceY)
{
    // Writes into the surface it is given, so the caller must not use that surface for anything
    // else. Masks held by saved states are left untouched and come back with restore.
    State& st = state();
    if (!st.masks.empty() && st.masks.front()) {
        // Intersect with the mask already in force so one mask pattern is enough at draw time.
        CairoContext mcr(cairo_create(mask));
        // Puts device coordinates onto this surface, so that the older mask lines up even when it
        // has another origin.
        cairo_translate(mcr.get(), -deviceX, -deviceY);
        // DEST_IN multiplies the new mask by the alpha of the old one: 0.5 under 0.5 leaves 0.25,
        // and places the old mask does not cover become empty.
        cairo_set_operator(mcr.get(), CAIRO_OPERATOR_DEST_IN);
        cairo_set_source(mcr.get(), st.masks.front().get());
        cairo_paint(mcr.get());
    }
    CairoPattern p(cairo_pattern_create_for_surface(mask));
    cairo_matrix_t m;
    // Maps device positions to mask pixels, so device (deviceX, deviceY) reads the first pixel.
    cairo_matrix_init_translate(&m, -deviceX, -deviceY);
    cairo_pattern_set_matrix(p.get(), &m);
    st.masks.clear();
    st.masks.emplace_back(std::move(p));
}

void GraphicsContext::clip(const Path& path, FillRule rule)
{
    path.applyTo(m_cr.get());
    // Cairo can only narrow a clip; restore is the way to widen it again. The fill rule goes back
    // to winding afterwards so that it does not affect later fills.
    cairo_set_fill_rule(m_cr.get(), rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(m_cr.get());
    cairo_set_fill_rule(m_cr.get(), CAIRO_FILL_RULE_WINDING);
}

void GraphicsContext::clipToRect(const Rect& rect)
{
    Rect r = rect.standardized();
    cairo_new_path(m_cr.get());
    cairo_rectangle(m_cr.get(), r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(m_cr.get());
}

void GraphicsContext::clipToMask(const Rect& rect, const Image& mask)
{
    // The mask needs to cover no more than the pixels that can still be drawn.
    Rect clip = deviceClipExtents();
    if (clip.isEmpty() || mask.pixelWidth() == 0 || mask.pixelHeight() == 0)
        return;
    // A mask without transparency is read by its lightness, as a grey mask picture is meant.
    bool opaque = true;
    // Both loops stop at the first pixel that is not fully opaque, so a mask with transparency is
    // often recognised early.
    for (int y = 0; y < mask.pixelHeight() && opaque; ++y)
        for (int x = 0; x < mask.pixelWidth() && opaque; ++x)
            opaque = mask.pixel(x, y).a >= 1;
    CairoSurface alphaSource = retain(mask.surface());
    if (opaque) {
        CairoSurface lum(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mask.pixelWidth(), mask.pixelHeight()));
        // Cairo requires a flush before its pixels are touched directly and a dirty mark
        // afterwards, or it may work from stale contents.
        cairo_surface_flush(lum.get());
        unsigned char* data = cairo_image_surface_get_data(lum.get());
        int stride = cairo_image_surface_get_stride(lum.get());
        for (int y = 0; y < mask.pixelHeight(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < mask.pixelWidth(); ++x) {
                Color c = mask.pixel(x, y);
                // The weights add up to 1, so white gives 255 and black 0, while pure red gives
                // 76. The value is stored in all four channels, which is white at that alpha in
                // cairo's premultiplied format.
                auto v = static_cast<uint32_t>(std::lround((0.299 * c.r + 0.587 * c.g + 0.114 * c.b) * 255));
                row[x] = (v << 24) | (v << 16) | (v << 8) | v;
            }
        }
        cairo_surface_mark_dirty(lum.get());
        alphaSource = std::move(lum);
    }
    auto width = static_cast<int>(clip.width());
    auto height = static_cast<int>(clip.height());
    CairoSurface target(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    {
        CairoContext mcr(cairo_create(target.get()));
        cairo_matrix_t m;
        cairo_get_matrix(m_cr.get(), &m);
        // Moves the clip's corner to the first pixel of the target, so user coordinates land where
        // they would on the real surface, less that offset.
        m.x0 -= clip.minX();
        m.y0 -= clip.minY();
        cairo_set_matrix(mcr.get(), &m);
        Rect r = rect.standardized();
        cairo_translate(mcr.get(), r.minX(), r.minY());
        // From here one unit is one mask pixel: a mask 50 pixels wide over a rectangle of 100
        // units is scaled by 2.
        cairo_scale(mcr.get(), r.width() / mask.pixelWidth(), r.height() / mask.pixelHeight());
        cairo_set_source_surface(mcr.get(), alphaSource.get(), 0, 0);
        // Repeating the edge pixels keeps the mask's border from fading when the scaling samples
        // just beyond it.
        cairo_pattern_set_extend(cairo_get_source(mcr.get()), CAIRO_EXTEND_PAD);
        cairo_rectangle(mcr.get(), 0, 0, mask.pixelWidth(), mask.pixelHeight());
        cairo_fill(mcr.get());
    }
    alphaSource.reset();
    // Nothing outside the mask's rectangle survives.
    clipToRect(rect);
    addDeviceMask(target.get(), clip.minX(), clip.minY());
}

void GraphicsContext::clipToStrokedPath(const Path& path)
{
    Rect clip = deviceClipExtents();
    if (clip.isEmpty())
        return;
    CairoSurface target(
        cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(clip.width()), static_cast<int>(clip.height())));
    double x0, y0, x1, y1;
    {
        CairoContext mcr(cairo_create(target.get()));
        cairo_matrix_t m;
        cairo_get_matrix(m_cr.get(), &m);
        m.x0 -= clip.minX();
        m.y0 -= clip.minY();
        cairo_set_matrix(mcr.get(), &m);
        // The stroke style is applied under the copied matrix, so the line width matches what
        // strokePath would draw.
        applyStroke(mcr.get(), state().stroke);
        path.applyTo(mcr.get());
        // The extents have to be read before cairo_stroke, which uses up the path. They are in
        // user space, which both contexts share, so they can go straight to clipToRect.
        cairo_stroke_extents(mcr.get(), &x0, &y0, &x1, &y1);
        cairo_stroke(mcr.get());
    }
    // The hard clip limits later drawing to the stroke's box, and the mask then gives the exact
    // shape. A path with no stroke area clips everything away.
    if (x1 > x0 && y1 > y0)
        clipToRect(Rect(x0, y0, x1 - x0, y1 - y0));
    else
        clipToRect(Rect(0, 0, 0, 0));
    addDeviceMask(target.get(), clip.minX(), clip.minY());
}

Rect GraphicsContext::clipBoundingBox() const
{
    double x0, y0, x1, y1;
    // Measured in the current user space, unlike deviceClipExtents, and without its size limit.
    // Soft masks do not shrink this box.
    cairo_clip_extents(m_cr.get(), &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0)
        return Rect::null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void GraphicsContext::fillPath(const Path& path, FillRule rule)
{
    if (path.isEmpty())
        return;
    // A colour takes the context alpha in setFillSource. A pattern does not, so perform has to
    // fade it through a group.
    bool handlesAlpha = !state().fillPattern;
    perform(
        [&](cairo_t* cr) {
            setFillSource(cr, state().alpha);
            path.applyTo(cr);
            cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        },
        handlesAlpha, path.controlPointBounds());
}

namespace {

    // A box sure to hold the stroke: miter joins reach out up to miterLimit half-widths.
    Rect strokeBounds(const Path& path, const StrokeStyle& style)
    {
        // A width of 4 with a miter limit of 10 reaches 2 * 10 = 20, so the box grows by 21 on
        // each side. The factor of 1.5 covers the corners of square caps, which reach about 1.41
        // half-widths.
        double half = std::max(style.width, 1.0) / 2;
        double reach = style.join == LineJoin::Miter ? half * std::max(style.miterLimit, 1.5) : half * 1.5;
        return path.controlPointBounds().insetBy(-reach - 1, -reach - 1);
    }

}

void GraphicsContext::strokePath(const Path& path)
{
    strokePath(path, state().stroke);
}

void GraphicsContext::strokePath(const Path& path, const StrokeStyle& style)
{
    if (path.isEmpty())
        return;
    perform(
        [&](cairo_t* cr) {
            const Color& c = state().strokeColor;
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * state().alpha);
            // The save keeps width, caps, joins and dash inside this stroke.
            cairo_save(cr);
            applyStroke(cr, style);
            path.applyTo(cr);
            cairo_stroke(cr);
            cairo_restore(cr);
        },
        true, strokeBounds(path, style));
}

void GraphicsContext::fillRect(const Rect& rect)
{
    fillPath(Path::rect(rect));
}

void GraphicsContext::fillRect(const Rect& rect, const Color& color)
{
    // The state is saved because setFillColor also removes the current pattern. Restoring gives
    // the caller both back.
    save();
    setFillColor(color);
    fillRect(rect);
    restore();
}

void GraphicsContext::strokeRect(const Rect& rect)
{
    strokePath(Path::rect(rect));
}

void GraphicsContext::strokeRect(const Rect& rect, double width)
{
    StrokeStyle style = state().stroke;
    style.width = width;
    strokePath(Path::rect(rect), style);
}

void GraphicsContext::clearRect(const Rect& rect)
{
    Rect r = rect.standardized();
    // Bypasses perform, so alpha, shadow, blend mode and soft masks play no part. The cairo clip
    // still limits what is erased.
    cairo_save(m_cr.get());
    cairo_set_operator(m_cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(m_cr.get(), r.minX(), r.minY(), r.width(), r.height());
    cairo_fill(m_cr.get());
    cairo_restore(m_cr.get());
}

void GraphicsContext::fillEllipse(const Rect& rect)
{
    fillPath(Path::ellipseIn(rect));
}

void GraphicsContext::strokeEllipse(const Rect& rect)
{
    strokePath(Path::ellipseIn(rect));
}

void GraphicsContext::strokeLine(Point from, Point to)
{
    strokePath(Path::line(from, to));
}

void GraphicsContext::strokeLineSegments(const std::vector<Point>& points)
{
    Path p;
    // Points are taken in pairs and a last one without a partner is ignored: five points give two
    // segments. Putting them in a single path means one stroke and one shadow for all of them.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        p.moveTo(points[i]);
        p.lineTo(points[i + 1]);
    }
    strokePath(p);
}

void GraphicsContext::drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options)
{
    if (g.isEmpty())
        return;
    perform(
        [&](cairo_t* cr) {
            CairoPattern p(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
            g.addStopsTo(p.get(), state().alpha);
            bool before = options & GradientDrawsBeforeStart;
            bool after = options & GradientDrawsAfterEnd;
            // Padding continues the end colours without limit, while NONE leaves everything beyond
            // the ends transparent.
            cairo_pattern_set_extend(p.get(), before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
            cairo_save(cr);
            if (before != after) {
                // Cairo pads both ends or neither: cut away the side that must stay empty.
                Point axis = end - start;
                double len = std::hypot(axis.x, axis.y);
                // Without a length the axis has no direction to cut along, so no clip is made.
                if (len > 0) {
                    // The clip is a huge rectangle along the axis, with u pointing from start to
                    // end and n across it. For a gradient from (0, 0) to (100, 0) drawn before its
                    // start, it runs from x -1000000 to 100.
                    Point u = axis / len;
                    Point n(-u.y, u.x);
                    double big = 1e6;
                    Point from = before ? start - u * big : start;
                    Point to = before ? end : end + u * big;
                    cairo_move_to(cr, from.x + n.x * big, from.y + n.y * big);
                    cairo_line_to(cr, to.x + n.x * big, to.y + n.y * big);
                    cairo_line_to(cr, to.x - n.x * big, to.y - n.y * big);
                    cairo_line_to(cr, from.x - n.x * big, from.y - n.y * big);
                    cairo_close_path(cr);
                    cairo_clip(cr);
                }
            }
            cairo_set_source(cr, p.get());
            // Fills the whole clip rather than a shape, so no bounds are passed and a shadow has
            // to consider all of the clip.
            cairo_paint(cr);
            cairo_restore(cr);
        },
        true);
}

void GraphicsContext::drawRadialGradient(
    const Gradient& g, Point startCenter, double startRadius, Point endCenter, double endRadius, unsigned options)
{
    if (g.isEmpty())
        return;
    perform(
        [&](cairo_t* cr) {
            CairoPattern p(cairo_pattern_create_radial(
                startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius));
            g.addStopsTo(p.get(), state().alpha);
            bool after = options & GradientDrawsAfterEnd;
            bool before = options & GradientDrawsBeforeStart;
            cairo_pattern_set_extend(p.get(), before || after ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
            cairo_save(cr);
            if (after && !before && startRadius > 0) {
                // Keep the inside of the start circle empty.
                cairo_rectangle(cr, -1e6, -1e6, 2e6, 2e6);
                // Without a new subpath, cairo would join the rectangle to the start of the arc
                // with a line. Under the even-odd rule the circle then becomes a hole in the
                // rectangle.
                cairo_new_sub_path(cr);
                cairo_arc_negative(cr, startCenter.x, startCenter.y, startRadius, 0, -2 * M_PI);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_clip(cr);
            } else if (before && !after) {
                // Padding would also colour the area beyond the end circle, so drawing is kept
                // inside it.
                cairo_arc(cr, endCenter.x, endCenter.y, endRadius, 0, 2 * M_PI);
                cairo_clip(cr);
            }
            cairo_set_source(cr, p.get());
            cairo_paint(cr);
            cairo_restore(cr);
        },
        true);
}

namespace {

    // Paints pixels (sx, sy, sw, sh) of a surface stretched over a user-space rectangle.
    void paintSlice(cairo_t* cr, cairo_surface_t* surface, const Rect& src, const Rect& dst, cairo_filter_t filter)
    {
        // Empty slices are normal here, for instance those of an image without a cap on one side.
        // Skipping them also avoids dividing by zero below.
        if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0)
            return;
        // The whole surface needs no view onto a part of it.
        bool whole = src.minX() == 0 && src.minY() == 0 && src.width() == cairo_image_surface_get_width(surface)
            && src.height() == cairo_image_surface_get_height(surface);
        // A slice gets its own surface so that padding repeats the slice's edge pixels. On the
        // full surface, smoothing would mix in pixels from the neighbouring slice.
        CairoSurface sub = whole ? retain(surface)
                                 : CairoSurface(cairo_surface_create_for_rectangle(
                                     surface, src.minX(), src.minY(), src.width(), src.height()));
        CairoPattern p = createSurfacePattern(cr, sub.get());
        cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(p.get(), filter);
        cairo_matrix_t m;
        // Maps user space to slice pixels. With 20 pixels shown over 10 units starting at x 30,
        // user x 35 is first moved to 5 and then scaled to pixel 10.
        cairo_matrix_init_scale(&m, src.width() / dst.width(), src.height() / dst.height());
        cairo_matrix_translate(&m, -dst.minX(), -dst.minY());
        cairo_pattern_set_matrix(p.get(), &m);
        cairo_set_source(cr, p.get());
        cairo_rectangle(cr, dst.minX(), dst.minY(), dst.width(), dst.height());
        cairo_fill(cr);
    }

}

void GraphicsContext::drawImageOp(cairo_t* cr, const Image& image, const Rect& rect) const
{
    Rect dst = rect.standardized();
    cairo_filter_t filter = toCairo(state().interpolation);
    double pw = image.pixelWidth(), ph = image.pixelHeight();
    if (!image.isResizable()) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // Shown much smaller than its pixels without turning: drawn from a
        // copy shrunk once for this size.
        if (filter == CAIRO_FILTER_GOOD && m.xy == 0 && m.yx == 0) {
            // The matrix has no rotation or skew here, so its diagonal alone gives the size in
            // device pixels. The absolute values allow for mirrored drawing.
            double wide = dst.width() * std::fabs(m.xx), high = dst.height() * std::fabs(m.yy);
            if (wide < pw * Image::kReduceBelow && high < ph * Image::kReduceBelow) {
                // The size is kept to at least one pixel each way. If no reduced copy is returned,
                // the full image is drawn below.
                if (auto reduced
                    = image.reducedTo(std::max(1, int(std::lround(wide))), std::max(1, int(std::lround(high))))) {
                    paintSlice(
                        cr, reduced->surface(), Rect(0, 0, reduced->pixelWidth(), reduced->pixelHeight()), dst, filter);
                    return;
                }
            }
        }
        paintSlice(cr, image.surface(), Rect(0, 0, pw, ph), dst, filter);
        return;
    }
    const EdgeInsets& caps = image.capInsets();
    double s = image.scale();
    // Caps that do not fit the target shrink in proportion.
    double fx = caps.horizontal() > dst.width() ? dst.width() / caps.horizontal() : 1;
    double fy = caps.vertical() > dst.height() ? dst.height() / caps.vertical() : 1;
    // Caps are in image units, so the source edges are multiplied by the image scale, while the
    // target edges use the shrink factors. Caps of 10 and 10 in a target 10 wide get a factor of
    // 0.5: each takes 5, and the middle is empty and skipped.
    double sx[4] = { 0, caps.left * s, pw - caps.right * s, pw };
    double sy[4] = { 0, caps.top * s, ph - caps.bottom * s, ph };
    double dx[4] = { dst.minX(), dst.minX() + caps.left * fx, dst.maxX() - caps.right * fx, dst.maxX() };
    double dy[4] = { dst.minY(), dst.minY() + caps.top * fy, dst.maxY() - caps.bottom * fy, dst.maxY() };
    // Nine slices: corners keep their proportions to the caps, edges stretch along one axis and
    // the centre along both.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            paintSlice(cr, image.surface(), Rect(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]),
                Rect(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]), filter);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect)
{
    if (!image.surface() || rect.isEmpty())
        return;
    // The image operation ignores the context alpha, so perform fades the finished image, with all
    // of its slices together.
    perform([&](cairo_t* cr) { drawImageOp(cr, image, rect); }, false, rect.standardized());
}

void GraphicsContext::drawImage(const Image& image, Point topLeft)
{
    drawImage(image, Rect(topLeft, image.size()));
}

void GraphicsContext::drawTiledImage(const Image& image, const Rect& tileRect)
{
    Rect t = tileRect.standardized();
    if (!image.surface() || t.isEmpty())
        return;
    perform([&](cairo_t* cr) {
        CairoPattern p = createSurfacePattern(cr, image.surface());
        cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(p.get(), toCairo(state().interpolation));
        cairo_matrix_t m;
        // Stretches the image over the tile rectangle, whose corner also fixes where the
        // repetition starts. The paint below then covers the whole clip and not just that
        // rectangle.
        cairo_matrix_init_scale(&m, image.pixelWidth() / t.width(), image.pixelHeight() / t.height());
        cairo_matrix_translate(&m, -t.minX(), -t.minY());
        cairo_pattern_set_matrix(p.get(), &m);
        cairo_set_source(cr, p.get());
        cairo_paint(cr);
    });
}

void GraphicsContext::beginTransparencyLayer()
{
    // Keeps the effects in force now, to be applied to the layer as a whole when it ends.
    m_layerStates.push_back(state());
    cairo_push_group(m_cr.get());
    State& st = state();
    // Effects start out neutral inside the layer, or they would act on each drawing and then again
    // on the finished layer.
    st.alpha = 1;
    st.blendMode = BlendMode::Normal;
    st.shadow.color = Color::clear();
    st.masks.clear();
}

void GraphicsContext::endTransparencyLayer()
{
    if (m_layerStates.empty())
        return;
    // Popping the group also undoes transforms and clips made inside the layer, because cairo
    // saves its state when a group is pushed. Saves made within the layer must be restored before
    // this point, so that both stacks are back at the layer's level.
    CairoPattern content(cairo_pop_group(m_cr.get()));
    // The outer state must return before perform runs, since its alpha, blend mode, shadow and
    // mask are what the layer's content is drawn with.
    state() = m_layerStates.back();
    m_layerStates.pop_back();
    perform([&content](cairo_t* cr) {
        cairo_set_source(cr, content.get());
        cairo_paint(cr);
    });
}

}
