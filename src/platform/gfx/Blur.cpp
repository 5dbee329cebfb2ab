/*
 * Blurs the pixels of a cairo image surface in place. The sigma becomes a box radius, then three
 * rounds of a horizontal and a vertical pass run over the same memory. Both passes keep running
 * sums, so the cost for each pixel hardly depends on the radius, and they read from copies because
 * their output overwrites the input.
 */
#include "platform/gfx/Blur.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zx {

namespace {

    // Averages over a window of 2r+1 samples by multiplying with a 16-bit reciprocal.
    struct BoxAverage {
        uint32_t reciprocal;
        explicit BoxAverage(int r)
            : reciprocal(static_cast<uint32_t>((1u << 16) / static_cast<uint32_t>(2 * r + 1)))
        { }
        uint8_t operator()(uint32_t sum) const
        {
            // Adding half before the shift rounds to nearest. For r = 1 the reciprocal is 21845,
            // and a full window of 765 comes out as 255. The reciprocal is rounded down, so the
            // product stays within 255 * 65536 and fits 32 bits.
            return static_cast<uint8_t>(std::min<uint32_t>(255, (sum * reciprocal + (1u << 15)) >> 16));
        }
    };

    // One running-sum pass along each row. Outside the row counts as zero, or as
    // the edge sample with extend.
    void horizontalPass(uint8_t* data, int w, int h, std::ptrdiff_t stride, int channels, int r, bool extend)
    {
        BoxAverage average(r);
        // Samples leaving the window lie to the left, where the row already holds blurred values,
        // so they must come from this copy.
        std::vector<uint8_t> line(static_cast<size_t>(w * channels));
        for (int y = 0; y < h; ++y) {
            uint8_t* row = data + y * stride;
            std::memcpy(line.data(), row, line.size());
            for (int c = 0; c < channels; ++c) {
                auto sample = [&](int i) -> uint32_t {
                    if (i < 0)
                        return extend ? line[static_cast<size_t>(c)] : 0;
                    if (i >= w)
                        return extend ? line[static_cast<size_t>((w - 1) * channels + c)] : 0;
                    return line[static_cast<size_t>(i * channels + c)];
                };
                // Starts with the window centred on x = 0, from -r to r.
                uint32_t sum = 0;
                for (int i = -r; i <= r; ++i)
                    sum += sample(i);
                for (int x = 0; x < w; ++x) {
                    row[x * channels + c] = average(sum);
                    // Slides the window one pixel: with r = 1 at x = 0, sample 2 enters and sample
                    // -1 leaves.
                    sum += sample(x + r + 1);
                    sum -= sample(x - r);
                }
            }
        }
    }

    // The same down each column, walking rows so that memory is read in order.
    void verticalPass(uint8_t* data, int w, int h, std::ptrdiff_t stride, int channels, int r, bool extend)
    {
        BoxAverage average(r);
        size_t rowBytes = static_cast<size_t>(w * channels);
        std::vector<uint8_t> copy(rowBytes * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(copy.data() + rowBytes * static_cast<size_t>(y), data + y * stride, rowBytes);
        // A null row stands for zeros, which the callers below skip or count as 0.
        auto rowAt = [&](int y) -> const uint8_t* {
            if (y < 0)
                return extend ? copy.data() : nullptr;
            if (y >= h)
                return extend ? copy.data() + rowBytes * static_cast<size_t>(h - 1) : nullptr;
            return copy.data() + rowBytes * static_cast<size_t>(y);
        };
        // One sum for each byte of a row keeps the channels apart without a channel loop.
        std::vector<uint32_t> sums(rowBytes, 0);
        for (int i = -r; i <= r; ++i)
            if (const uint8_t* src = rowAt(i))
                for (size_t k = 0; k < rowBytes; ++k)
                    sums[k] += src[k];
        for (int y = 0; y < h; ++y) {
            uint8_t* out = data + y * stride;
            for (size_t k = 0; k < rowBytes; ++k)
                out[k] = average(sums[k]);
            const uint8_t* entering = rowAt(y + r + 1);
            const uint8_t* leaving = rowAt(y - r);
            for (size_t k = 0; k < rowBytes; ++k)
                sums[k] = sums[k] + (entering ? entering[k] : 0) - (leaving ? leaving[k] : 0);
        }
    }

}

int boxBlurRadiusForSigma(double sigma)
{
    if (sigma <= 0)
        return 0;
    // Three box passes of width d approximate a gaussian when d = sigma * 3 * sqrt(2 pi) / 4.
    int d = static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
    // Sigma 2 gives d = 4 and r = 2, a window of 5. Below a sigma of about 0.8 the radius is 0 and
    // nothing is blurred.
    return std::max(0, d / 2);
}

void blurImageSurface(cairo_surface_t* surface, double sigma, bool extendEdges)
{
    int r = boxBlurRadiusForSigma(sigma);
    if (r <= 0 || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    // Cairo's ARGB32 colours are premultiplied, so averaging the four bytes separately lets no
    // colour bleed from transparent pixels. Other formats give 0 and are left untouched.
    int channels
        = format == CAIRO_FORMAT_A8 ? 1 : (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24 ? 4 : 0);
    if (channels == 0)
        return;
    // Pending drawing must reach the memory before it is read directly; marking the surface dirty
    // afterwards makes cairo drop what it cached.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    // Rows may be padded, so stepping between them uses the stride and not w * channels.
    std::ptrdiff_t stride = cairo_image_surface_get_stride(surface);
    if (w <= 0 || h <= 0)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        horizontalPass(data, w, h, stride, channels, r, extendEdges);
        verticalPass(data, w, h, stride, channels, r, extendEdges);
    }
    cairo_surface_mark_dirty(surface);
}

}
