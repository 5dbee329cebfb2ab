/*
 * Loads PNG screenshots into plain pixel arrays and measures regions of them, so that a check can
 * ask about colours instead of comparing whole images. load() and save() go through cairo, and the
 * code between works on the array alone. The measuring methods first cut the caller's rectangle to
 * the image with clip(), then read through pixel(), so a rectangle partly or wholly outside is
 * allowed. varied() is built from average() and fraction(). A rectangle with nothing left after
 * clipping measures as black or 0.
 */
#include "window-harness/Screenshot.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zx {

bool Rgb::near(const Rgb& other, int tolerance) const
{
    return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance
        && std::abs(b - other.b) <= tolerance;
}

std::string Rgb::text() const
{
    // Eight bytes hold '#', six hex digits and the closing zero. The masks keep each channel to
    // two digits, so 255, 128, 0 gives "#ff8000".
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", r & 0xff, g & 0xff, b & 0xff);
    return buffer;
}

// Negative sizes allocate nothing, and the trailing parentheses zero the array, so a new image is
// black. Copies of a Screenshot share one array through the shared_ptr.
Screenshot::Screenshot(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_pixels(new std::uint32_t[static_cast<size_t>(std::max(width, 0)) * std::max(height, 0)]())
{ }

std::optional<Screenshot> Screenshot::load(const std::string& pngPath)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(pngPath.c_str());
    // On failure cairo hands back a surface in an error state, not null, so the status tells, and
    // that surface is destroyed too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // Redraw into a known format whatever depth the file has.
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The new surface starts out black, so transparent parts of the file come out dark.
    cairo_paint(cr);
    cairo_destroy(cr);
    // Drawing must be finished before the pixel memory is read directly.
    cairo_surface_flush(rgb);

    Screenshot shot(width, height);
    const unsigned char* data = cairo_image_surface_get_data(rgb);
    int stride = cairo_image_surface_get_stride(rgb);
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may exceed width * 4, so rows are found by stride and stored
        // without the padding.
        auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        std::copy(row, row + width, shot.m_pixels.get() + static_cast<size_t>(y) * width);
    }
    cairo_surface_destroy(rgb);
    cairo_surface_destroy(surface);
    return shot;
}

Rgb Screenshot::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {};
    std::uint32_t value = m_pixels[static_cast<size_t>(y) * m_width + x];
    return { int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff) };
}

PixelRect Screenshot::clip(PixelRect rect) const
{
    // The right and bottom edges are clamped from left and top upwards, so the size cannot turn
    // negative. In a 100x50 image, x 90, y -5, 30 wide and 20 high becomes x 90, y 0, 10 wide and
    // 15 high.
    int left = std::clamp(rect.x, 0, m_width);
    int top = std::clamp(rect.y, 0, m_height);
    int right = std::clamp(rect.x + rect.width, left, m_width);
    int bottom = std::clamp(rect.y + rect.height, top, m_height);
    return { left, top, right - left, bottom - top };
}

Rgb Screenshot::average(PixelRect rect) const
{
    rect = clip(rect);
    long long sums[3] = {};
    long long count = static_cast<long long>(rect.width) * rect.height;
    if (count == 0)
        return {};
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            Rgb colour = pixel(x, y);
            sums[0] += colour.r;
            sums[1] += colour.g;
            sums[2] += colour.b;
        }
    }
    return { int(sums[0] / count), int(sums[1] / count), int(sums[2] / count) };
}

double Screenshot::fraction(PixelRect rect, const std::function<bool(const Rgb&)>& accept) const
{
    rect = clip(rect);
    long long count = static_cast<long long>(rect.width) * rect.height;
    if (count == 0)
        return 0;
    long long accepted = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            accepted += accept(pixel(x, y)) ? 1 : 0;
    }
    return double(accepted) / double(count);
}

double Screenshot::varied(PixelRect rect, int tolerance) const
{
    // The mean includes what is drawn. With 5% black on white it is 242, and the black alone
    // counts: 0.05. At half and half it is 127, and both colours count: 1.
    Rgb mean = average(rect);
    return fraction(rect, [&](const Rgb& colour) { return !colour.near(mean, tolerance); });
}

double Screenshot::changed(const Screenshot& other, PixelRect rect, int tolerance) const
{
    // Clipped to this image alone; where the other one is smaller, its missing pixels read as
    // black.
    rect = clip(rect);
    int total = 0;
    int differ = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            ++total;
            differ += !pixel(x, y).near(other.pixel(x, y), tolerance);
        }
    }
    return total ? double(differ) / total : 0;
}

Screenshot Screenshot::crop(PixelRect rect) const
{
    // The part has its own array, and its coordinates start again at 0, 0.
    rect = clip(rect);
    Screenshot part(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        const std::uint32_t* from = m_pixels.get() + static_cast<size_t>(rect.y + y) * m_width + rect.x;
        std::copy(from, from + rect.width, part.m_pixels.get() + static_cast<size_t>(y) * rect.width);
    }
    return part;
}

bool Screenshot::save(const std::string& pngPath) const
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < m_height; ++y) {
        const std::uint32_t* from = m_pixels.get() + static_cast<size_t>(y) * m_width;
        std::copy(from, from + m_width, reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride));
    }
    // Cairo must be told that the pixels were written behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(surface);
    bool written = cairo_surface_write_to_png(surface, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}
