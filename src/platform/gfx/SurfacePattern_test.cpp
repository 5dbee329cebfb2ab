/*
 * Holds the surface pattern helpers to cairo's own drawing, byte for byte. A striped source is
 * drawn once with plain cairo calls into an image, then through the helpers both straight into an
 * image and into a recording that is replayed into one, and the pixels must match. A second test
 * drops the caller's reference to the source between recording and replay, to show that the
 * recording keeps the surface alive.
 */
#include "platform/gfx/SurfacePattern.h"

#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

using namespace zx;

namespace {

// A picture with a different pixel at every place, so that a shift shows.
cairo_surface_t* stripes(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    for (int x = 0; x < width; ++x) {
        // The three remainders repeat together only after 42 columns, so each of the 17 columns
        // used here has its own combination; alpha alternates between 0.4 and 1 to bring in
        // translucent pixels.
        cairo_set_source_rgba(cr, (x % 7) / 6.0, (x % 3) / 2.0, 0.5, 0.4 + 0.6 * (x % 2));
        // Only the upper half is filled; the transparent rest makes a vertical shift visible.
        cairo_rectangle(cr, x, 0, 1, height / 2.0);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return surface;
}

bool samePixels(cairo_surface_t* a, cairo_surface_t* b)
{
    // cairo may have drawing pending, so both surfaces are flushed before their bytes are read
    // directly.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int height = cairo_image_surface_get_height(a);
    int stride = cairo_image_surface_get_stride(a);
    // Height and stride are compared first so that memcmp stays inside both buffers.
    return height == cairo_image_surface_get_height(b) && stride == cairo_image_surface_get_stride(b)
        && std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), size_t(stride) * height) == 0;
}

// Draws through a recording replayed into a new image, as a picture is made.
template<class Draw> cairo_surface_t* throughRecording(Draw draw, cairo_surface_t* source)
{
    // Null extents make the recording unbounded, so nothing is cut off before the replay.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rc = cairo_create(recording);
    draw(rc, source);
    cairo_destroy(rc);
    // The size must match that of the expected image, or samePixels fails on the dimensions.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, recording, 0, 0);
    // The recording is replayed here, so it and the source must both still be alive.
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(recording);
    return out;
}

} // namespace

TEST(SurfacePattern, DrawsAsTheSurfaceItselfIntoImagesAndRecordings)
{
    struct Case {
        const char* name;
        // The flag chooses between the helper and cairo's own call, so that both sides share the
        // remaining steps of a case.
        void (*draw)(cairo_t*, cairo_surface_t*, bool viaPattern);
    };
    Case cases[] = {
        { "moved",
            [](cairo_t* cr, cairo_surface_t* s, bool via) {
                via ? setSourceSurface(cr, s, 3, 2) : cairo_set_source_surface(cr, s, 3, 2);
                cairo_paint(cr);
            } },
        { "scaled and filtered",
            [](cairo_t* cr, cairo_surface_t* s, bool via) {
                // Uneven scaling and a fractional position make samples fall between pixels, so
                // the filter's results are compared as well.
                cairo_scale(cr, 1.5, 0.75);
                via ? setSourceSurface(cr, s, 1.25, 0) : cairo_set_source_surface(cr, s, 1.25, 0);
                // The filter belongs to the pattern, so it is set after the source is in place, on
                // whichever pattern that is.
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_paint(cr);
            } },
        { "repeated",
            [](cairo_t* cr, cairo_surface_t* s, bool) {
                // The flag is ignored: for an image target createSurfacePattern gives an ordinary
                // surface pattern, which serves as the reference for the replayed one.
                CairoPattern p = createSurfacePattern(cr, s);
                cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
                cairo_set_source(cr, p.get());
                cairo_paint(cr);
            } },
        { "as a mask",
            [](cairo_t* cr, cairo_surface_t* s, bool via) {
                cairo_set_source_rgb(cr, 0.2, 0.9, 0.1);
                // The negative x pushes the first four columns of the mask off the image, so
                // clipping at the left edge is covered.
                via ? maskSurface(cr, s, -4, 5) : cairo_mask_surface(cr, s, -4, 5);
            } },
    };
    cairo_surface_t* source = stripes(17, 12);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "repeated" has no plain form: compare it drawn into an image.
        auto plain = [&](cairo_t* cr, cairo_surface_t* s) { c.draw(cr, s, std::strcmp(c.name, "repeated") == 0); };
        auto via = [&](cairo_t* cr, cairo_surface_t* s) { c.draw(cr, s, true); };
        cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
        cairo_t* cr = cairo_create(expected);
        plain(cr, source);
        cairo_destroy(cr);
        cairo_surface_t* recorded = throughRecording(via, source);
        // Drawing without a recording takes the helper's other branch, the ordinary surface
        // pattern.
        cairo_surface_t* direct = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
        cr = cairo_create(direct);
        via(cr, source);
        cairo_destroy(cr);
        EXPECT_TRUE(samePixels(recorded, expected));
        EXPECT_TRUE(samePixels(direct, expected));
        cairo_surface_destroy(expected);
        cairo_surface_destroy(recorded);
        cairo_surface_destroy(direct);
    }
    // The source is shared by all cases and so is released only after the last of them.
    cairo_surface_destroy(source);
}

TEST(SurfacePattern, ARecordingReadsTheSurfaceEvenWhenItsOwnerLetItGo)
{
    cairo_surface_t* source = stripes(17, 12);
    cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    cairo_t* cr = cairo_create(expected);
    // The reference picture is drawn while the test still owns the source.
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);

    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rc = cairo_create(recording);
    // On a recording target this makes a pattern that takes its own reference and leaves the
    // pixels to be read at replay.
    setSourceSurface(rc, source, 0, 0);
    cairo_paint(rc);
    cairo_destroy(rc);
    // The pattern in the recording holds the surface.
    cairo_surface_destroy(source);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    cr = cairo_create(out);
    cairo_set_source_surface(cr, recording, 0, 0);
    // Replays after the test's own reference is gone, so the pixels can come only through the one
    // held by the recording.
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(recording);
    EXPECT_TRUE(samePixels(out, expected));
    cairo_surface_destroy(out);
    cairo_surface_destroy(expected);
}
