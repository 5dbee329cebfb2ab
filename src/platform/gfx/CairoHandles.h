#pragma once

#include "platform/base/GLibHandles.h"

#include <memory>

// Named here rather than through <cairo.h> and <pango/pango.h>, so that a
// header holding one as a member keeps the drawing libraries to itself.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_region cairo_region_t;
typedef struct _cairo_font_options cairo_font_options_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoAttrList PangoAttrList;
typedef struct _PangoLayoutIter PangoLayoutIter;
typedef struct _PangoGlyphString PangoGlyphString;

namespace zx {

// Owners of cairo and pango handles, one reference each, as the curl handles
// are owned in the network layer. Pango's layouts and contexts are GObjects
// (GObjectRef); its plain structures have their own free functions.
struct CairoDestroy {
    void operator()(cairo_t* cr) const;
    void operator()(cairo_surface_t* surface) const;
    void operator()(cairo_pattern_t* pattern) const;
    void operator()(cairo_region_t* region) const;
    void operator()(cairo_font_options_t* options) const;
};
struct PangoFree {
    void operator()(PangoFontDescription* description) const;
    void operator()(PangoAttrList* list) const;
    void operator()(PangoLayoutIter* iter) const;
    void operator()(PangoGlyphString* glyphs) const;
};

using CairoContext = std::unique_ptr<cairo_t, CairoDestroy>;
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoDestroy>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoDestroy>;
using CairoRegion = std::unique_ptr<cairo_region_t, CairoDestroy>;
using CairoFontOptions = std::unique_ptr<cairo_font_options_t, CairoDestroy>;
using PangoLayoutRef = GObjectRef<PangoLayout>;
using PangoContextRef = GObjectRef<PangoContext>;
using PangoFontDescriptionPtr = std::unique_ptr<PangoFontDescription, PangoFree>;
using PangoAttrListRef = std::unique_ptr<PangoAttrList, PangoFree>;
using PangoLayoutIterPtr = std::unique_ptr<PangoLayoutIter, PangoFree>;
using PangoGlyphStringPtr = std::unique_ptr<PangoGlyphString, PangoFree>;

// Takes over the reference a `_create` handed to the caller.
inline CairoContext adopt(cairo_t* cr)
{
    return CairoContext(cr);
}
inline CairoSurface adopt(cairo_surface_t* surface)
{
    return CairoSurface(surface);
}
inline CairoPattern adopt(cairo_pattern_t* pattern)
{
    return CairoPattern(pattern);
}
inline CairoRegion adopt(cairo_region_t* region)
{
    return CairoRegion(region);
}

// Takes a reference of its own to a handle someone else keeps (a context
// lent by a caller, a surface that a cache shares).
CairoContext retain(cairo_t* cr);
CairoSurface retain(cairo_surface_t* surface);
CairoPattern retain(cairo_pattern_t* pattern);
CairoRegion retain(cairo_region_t* region);

} // namespace zx
