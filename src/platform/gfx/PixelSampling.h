#pragma once

// Where a picture's bilinear samples fall among the pixels of an image
// target, for painters that do cairo's sampling themselves: the target's clip
// as boxes of whole pixels, the pixels a placed picture can reach, and the
// run of a row whose samples reach it.

#include <algorithm>
#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zx::pixels {

// Bilinear weights in 128ths and positions in 16.16 fixed point: the
// arithmetic of cairo's own bilinear drawing.
constexpr int kWeightBits = 7;
constexpr int kOne = 1 << kWeightBits;
constexpr int kFixedBits = 16;

// One picture with its size, in premultiplied ARGB32 words.
struct Picture {
    const unsigned char* data { nullptr };
    int stride { 0 };
    int width { 0 };
    int height { 0 };
    const uint32_t* row(int y) const
    {
        return reinterpret_cast<const uint32_t*>(data + size_t(std::clamp(y, 0, height - 1)) * stride);
    }
};

struct Box {
    int x0 { 0 }, y0 { 0 }, x1 { 0 }, y1 { 0 };
    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    Box intersected(const Box& o) const
    {
        return { std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1) };
    }
    Box offsetBy(int dx, int dy) const { return { x0 + dx, y0 + dy, x1 + dx, y1 + dy }; }
};

// The box of whole pixels around a rectangle placed by `m` (its corners
// mapped, rounded outwards); nothing when it lies beyond any surface.
std::optional<Box> boxOnDevice(const cairo_matrix_t& m, double left, double top, double right, double bottom);

// The pixels whose centres a bilinear sample of a width × height picture
// placed by `m` can reach: its rectangle widened by the filter's half pixel.
inline std::optional<Box> reachOf(const cairo_matrix_t& m, int width, int height)
{
    return boxOnDevice(m, -0.5, -0.5, width + 0.5, height + 0.5);
}

// cr's clip in the pixels of the image it draws on (its group's, if any), cut
// to the image, with the image's device offset (its pixel (x, y) is device
// point (x - offsetX, y - offsetY)); false when the target is not an ARGB32
// image at device scale 1 on whole pixels, or the clip is not a set of boxes
// on whole pixels.
bool clipInPixels(cairo_t* cr, std::vector<Box>& boxes, int& offsetX, int& offsetY);

// Cuts [from, to) of a row starting at x0 to the pixels whose samples,
// f + (x - x0) * step in 16.16 fixed point (half a pixel back), reach texels
// -1 to limit - 1 (with a pixel to spare).
void narrowRow(int64_t f, int64_t step, int64_t limit, int x0, int x1, int& from, int& to);

} // namespace zx::pixels
