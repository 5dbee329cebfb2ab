#include "Blur.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zx {

namespace {

    // One running-sum box pass of half-width r over `count` samples spaced `step`
    // apart, for `channels` interleaved byte channels.
    void boxPass(uint8_t* data, int count, int step, int channels, int r, bool extend, std::vector<uint32_t>& line)
    {
        if (r <= 0 || count <= 0)
            return;
        int window = 2 * r + 1;
        line.assign(static_cast<size_t>(count) * static_cast<size_t>(channels), 0);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                line[static_cast<size_t>(i * channels + c)] = data[static_cast<std::ptrdiff_t>(i) * step + c];
        auto sample = [&](int i, int c) -> uint32_t {
            if (i < 0 || i >= count) {
                if (!extend)
                    return 0;
                i = i < 0 ? 0 : count - 1;
            }
            return line[static_cast<size_t>(i * channels + c)];
        };
        for (int c = 0; c < channels; ++c) {
            uint32_t sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += sample(i, c);
            for (int i = 0; i < count; ++i) {
                data[static_cast<std::ptrdiff_t>(i) * step + c]
                    = static_cast<uint8_t>((sum + static_cast<uint32_t>(window / 2)) / static_cast<uint32_t>(window));
                sum -= sample(i - r, c);
                sum += sample(i + r + 1, c);
            }
        }
    }

}

int boxBlurRadiusForSigma(double sigma)
{
    if (sigma <= 0)
        return 0;
    // Three box passes of width d approximate a gaussian when d = sigma * 3 * sqrt(2 pi) / 4.
    int d = static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
    return std::max(0, d / 2);
}

void blurImageSurface(cairo_surface_t* surface, double sigma, bool extendEdges)
{
    int r = boxBlurRadiusForSigma(sigma);
    if (r <= 0 || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    int channels
        = format == CAIRO_FORMAT_A8 ? 1 : (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24 ? 4 : 0);
    if (channels == 0)
        return;
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint32_t> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxPass(data + static_cast<std::ptrdiff_t>(y) * stride, w, channels, channels, r, extendEdges, line);
        for (int x = 0; x < w; ++x)
            boxPass(data + static_cast<std::ptrdiff_t>(x) * channels, h, stride, channels, r, extendEdges, line);
    }
    cairo_surface_mark_dirty(surface);
}

}
