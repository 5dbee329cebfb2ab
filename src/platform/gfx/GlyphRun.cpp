/*
 * Draws shaped glyphs through Pango onto the cairo context held by a GraphicsContext. Both drawing
 * methods read the text matrix first, then hand a callback to perform, which may run it once for
 * the shadow and again for the target. The callback therefore saves and restores the cairo state
 * around its transform. The conversion to Pango's own glyph format is shared by both.
 */
#include "platform/gfx/GlyphRun.h"

#include "platform/gfx/GraphicsContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace zx {

namespace {

    void showGlyphs(GraphicsContext& ctx, cairo_t* cr, PangoFont* font, const std::vector<GlyphRun::Glyph>& glyphs,
        size_t first, size_t count, Point offset, const Color& color)
    {
        PangoGlyphStringPtr string(pango_glyph_string_new());
        pango_glyph_string_set_size(string.get(), static_cast<int>(count));
        for (size_t i = 0; i < count; ++i) {
            const GlyphRun::Glyph& g = glyphs[first + i];
            PangoGlyphInfo& info = string->glyphs[i];
            info.glyph = g.id;
            // Pango moves on by each glyph's width. The positions are already absolute within the
            // run, so a width here would be added on top of them.
            info.geometry.width = 0;
            // Pango counts in units of 1/1024, so an x of 10.5 becomes 10752. The cast cuts off
            // any smaller fraction.
            info.geometry.x_offset = static_cast<int>((g.position.x + offset.x) * PANGO_SCALE);
            info.geometry.y_offset = static_cast<int>((g.position.y + offset.y) * PANGO_SCALE);
            info.attr.is_cluster_start = 1;
            string->log_clusters[i] = g.cluster;
        }
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        // Plain filling can draw the glyphs directly. The other modes need outlines, which
        // paintTextPath then strokes, fills or drops.
        if (ctx.textDrawingMode() == TextDrawingMode::Fill) {
            cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * ctx.alpha());
            pango_cairo_show_glyph_string(cr, font, string.get());
        } else {
            pango_cairo_glyph_string_path(cr, font, string.get());
            ctx.paintTextPath(cr, color);
        }
    }

}

GlyphRun::GlyphRun(PangoFont* font, std::vector<Glyph> glyphs, bool rightToLeft)
    : m_font(retainObject(font))
    , m_glyphs(std::move(glyphs))
    , m_rightToLeft(rightToLeft)
{ }

double GlyphRun::width() const
{
    double w = 0;
    for (const Glyph& g : m_glyphs)
        w += g.advance;
    return w;
}

void GlyphRun::drawGlyph(GraphicsContext& ctx, size_t index, Point position, const Color& color) const
{
    if (index >= m_glyphs.size() || !m_font)
        return;
    AffineTransform textMatrix = ctx.textMatrix();
    Glyph single = m_glyphs[index];
    // The glyph's place in the line is cleared, or it would be added to the position the caller
    // asks for.
    single.position = Point();
    std::vector<Glyph> one { single };
    ctx.perform(
        [&](cairo_t* cr) {
            cairo_save(cr);
            cairo_matrix_t m;
            cairo_matrix_init(&m, textMatrix.a, textMatrix.b, textMatrix.c, textMatrix.d, textMatrix.tx, textMatrix.ty);
            cairo_transform(cr, &m);
            // Moving after the text matrix keeps position in text space: under a matrix that
            // doubles sizes, (10, 0) lands at user x 20.
            cairo_translate(cr, position.x, position.y);
            showGlyphs(ctx, cr, m_font.get(), one, 0, 1, Point(), color);
            cairo_restore(cr);
        },
        true);
}

void GlyphRun::draw(GraphicsContext& ctx, Point origin, const Color& color) const
{
    if (m_glyphs.empty() || !m_font)
        return;
    AffineTransform textMatrix = ctx.textMatrix();
    ctx.perform(
        [&](cairo_t* cr) {
            cairo_save(cr);
            cairo_matrix_t m;
            cairo_matrix_init(&m, textMatrix.a, textMatrix.b, textMatrix.c, textMatrix.d, textMatrix.tx, textMatrix.ty);
            cairo_transform(cr, &m);
            showGlyphs(ctx, cr, m_font.get(), m_glyphs, 0, m_glyphs.size(), origin, color);
            cairo_restore(cr);
        },
        true);
}

}
