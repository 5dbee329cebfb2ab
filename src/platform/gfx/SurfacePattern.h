#pragma once

#include "platform/gfx/CairoHandles.h"

#include <cairo.h>

namespace zx {

// A source pattern for a surface, as cairo_pattern_create_for_surface makes,
// for drawing with cr. Drawn into a recording surface, a surface pattern
// leaves a copy-on-write snapshot on the surface that outlives the recording
// and copies every pixel of the surface once it changes or is destroyed
// (tens of milliseconds for a screen-sized picture). Into a recording this
// pattern instead reads the surface when the recording is replayed: replay it
// before the surface changes. The pattern holds a reference to the surface.
CairoPattern createSurfacePattern(cairo_t* cr, cairo_surface_t* surface);

// As cairo_set_source_surface, through createSurfacePattern.
void setSourceSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y);

// As cairo_mask_surface, through createSurfacePattern.
void maskSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y);

}
