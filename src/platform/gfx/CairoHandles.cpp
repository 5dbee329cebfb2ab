/*
 * Ties the owning pointer types to the release calls of cairo and Pango, and makes additional
 * owners for shared cairo handles. An owner runs its deleter once when it goes away, which gives
 * back one reference or frees a plain structure.
 */
#include "platform/gfx/CairoHandles.h"

#include <cairo.h>
#include <pango/pango.h>

namespace zx {

void CairoDestroy::operator()(cairo_t* cr) const
{
    // Drops one reference; the context lives on while another owner holds one.
    cairo_destroy(cr);
}

void CairoDestroy::operator()(cairo_surface_t* surface) const
{
    cairo_surface_destroy(surface);
}

void CairoDestroy::operator()(cairo_pattern_t* pattern) const
{
    cairo_pattern_destroy(pattern);
}

void CairoDestroy::operator()(cairo_region_t* region) const
{
    cairo_region_destroy(region);
}

void CairoDestroy::operator()(cairo_font_options_t* options) const
{
    cairo_font_options_destroy(options);
}

void PangoFree::operator()(PangoFontDescription* description) const
{
    // Descriptions have no reference count, so this frees outright and two owners of one pointer
    // would free it twice.
    pango_font_description_free(description);
}

void PangoFree::operator()(PangoAttrList* list) const
{
    pango_attr_list_unref(list);
}

void PangoFree::operator()(PangoLayoutIter* iter) const
{
    pango_layout_iter_free(iter);
}

void PangoFree::operator()(PangoGlyphString* glyphs) const
{
    pango_glyph_string_free(glyphs);
}

CairoContext retain(cairo_t* cr)
{
    // A null handle gives an empty owner.
    return CairoContext(cr ? cairo_reference(cr) : nullptr);
}

CairoSurface retain(cairo_surface_t* surface)
{
    return CairoSurface(surface ? cairo_surface_reference(surface) : nullptr);
}

CairoPattern retain(cairo_pattern_t* pattern)
{
    return CairoPattern(pattern ? cairo_pattern_reference(pattern) : nullptr);
}

CairoRegion retain(cairo_region_t* region)
{
    return CairoRegion(region ? cairo_region_reference(region) : nullptr);
}

} // namespace zx
