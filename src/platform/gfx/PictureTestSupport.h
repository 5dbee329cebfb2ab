#pragma once

// Pictures and targets for the tests of the painters that do cairo's work
// themselves, and the measure of how far their pixels are from cairo's.

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace picturetest {

// A premultiplied ARGB32 picture (as cairo keeps it) whose pixel (x, y) has
// ink where `inked` says, each of a random alpha (at least 1; 255 where
// `opaque` says) and random colour within it, from a fixed seed.
inline cairo_surface_t* seededPicture(int width, int height, unsigned seed, const std::function<bool(int, int)>& inked,
    const std::function<bool(int, int)>& opaque = {})
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto next = [&] {
        seed = seed * 1103515245 + 12345;
        return int((seed >> 16) & 0xff);
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            int a = inked(x, y) ? std::max(1, next()) : 0;
            if (a && opaque && opaque(x, y))
                a = 255;
            int r = a ? next() % (a + 1) : 0, g = a ? next() % (a + 1) : 0, b = a ? next() % (a + 1) : 0;
            row[x] = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A target with something on it already, half see-through in places.
inline cairo_surface_t* ground(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 0.1, 0.6, 0.3, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0.9, 0.2, 0.5, 0.4);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    return surface;
}

// A picture painted as a layer paints its contents with cairo: user space
// on its pixels, filtered as cairo's "good", padded at its edges, faded by
// `alpha`; `clipped`, cut to its own rectangle, as a layer's contents are.
inline void paintWithCairo(cairo_t* cr, cairo_surface_t* picture, double alpha, bool clipped = false)
{
    cairo_save(cr);
    if (clipped) {
        cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture));
        cairo_clip(cr);
    }
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
}

// The largest difference between the bytes of two images of one size, and
// how many bytes differ.
inline int largestDifference(cairo_surface_t* a, cairo_surface_t* b, int* differing = nullptr)
{
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int height = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    int largest = 0, count = 0;
    for (int i = 0; i < height * stride; ++i) {
        int d = std::abs(int(pa[i]) - int(pb[i]));
        largest = std::max(largest, d);
        count += d != 0;
    }
    if (differing)
        *differing = count;
    return largest;
}

} // namespace picturetest
