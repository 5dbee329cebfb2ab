#include "platform/gfx/SurfacePattern.h"

namespace zx {

namespace {

    cairo_surface_t* acquire(cairo_pattern_t*, void* data, cairo_surface_t*, const cairo_rectangle_int_t*)
    {
        return cairo_surface_reference(static_cast<cairo_surface_t*>(data));
    }

    void release(cairo_pattern_t*, void*, cairo_surface_t* surface)
    {
        cairo_surface_destroy(surface);
    }

    // Each copy of the pattern (a recording keeps one) holds the surface too.
    cairo_status_t copy(cairo_pattern_t*, void* data, const cairo_pattern_t*)
    {
        cairo_surface_reference(static_cast<cairo_surface_t*>(data));
        return CAIRO_STATUS_SUCCESS;
    }

    void finish(cairo_pattern_t*, void* data)
    {
        cairo_surface_destroy(static_cast<cairo_surface_t*>(data));
    }

    bool drawsIntoRecording(cairo_t* cr)
    {
        return cairo_surface_get_type(cairo_get_group_target(cr)) == CAIRO_SURFACE_TYPE_RECORDING;
    }

    // An image surface whose pixels map to user units one to one, as the
    // reading callbacks hand it over without its device transformation.
    bool isPlainImage(cairo_surface_t* surface)
    {
        if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
            return false;
        double sx = 1, sy = 1, ox = 0, oy = 0;
        cairo_surface_get_device_scale(surface, &sx, &sy);
        cairo_surface_get_device_offset(surface, &ox, &oy);
        return sx == 1 && sy == 1 && ox == 0 && oy == 0;
    }

}

CairoPattern createSurfacePattern(cairo_t* cr, cairo_surface_t* surface)
{
    if (!surface || !drawsIntoRecording(cr) || !isPlainImage(surface))
        return CairoPattern(cairo_pattern_create_for_surface(surface));
    cairo_content_t content = cairo_surface_get_content(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    // The pattern's own reference to the surface is given back by its finish callback.
    CairoPattern pattern(cairo_pattern_create_raster_source(cairo_surface_reference(surface), content, width, height));
    cairo_raster_source_pattern_set_acquire(pattern.get(), acquire, release);
    cairo_raster_source_pattern_set_copy(pattern.get(), copy);
    cairo_raster_source_pattern_set_finish(pattern.get(), finish);
    return pattern;
}

namespace {

    // The surface's pattern with its top left corner at (x, y) in user space.
    CairoPattern placedPattern(cairo_t* cr, cairo_surface_t* surface, double x, double y)
    {
        CairoPattern pattern = createSurfacePattern(cr, surface);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, -x, -y);
        cairo_pattern_set_matrix(pattern.get(), &m);
        return pattern;
    }

} // namespace

void setSourceSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y)
{
    cairo_set_source(cr, placedPattern(cr, surface, x, y).get());
}

void maskSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y)
{
    cairo_mask(cr, placedPattern(cr, surface, x, y).get());
}

}
