#pragma once

#include <cairo.h>
#include <cstdint>

namespace zx {

// Paints a picture turned (or mirrored) and shown at least as large as its
// pixels, as cairo paints it with a bilinear filter (CAIRO_FILTER_GOOD when
// not shrinking), for much less: device pixels whose samples fall only on
// blocks of the picture without ink are passed over, and no clip path is
// rasterized. The arithmetic is cairo's own (positions in 16.16 fixed point,
// 7-bit weights, the same truncation and blending), so the pixels are those
// cairo draws, a level apart where a position rounds the other way.
//
// Only for a picture whose edge pixels are all clear: its own edges then cut
// nothing, so padded or not, and clipped to its rectangle or not, it draws the
// same pixels. Takes an OVER paint of an ARGB32 picture; onto an ARGB32 image
// within a clip of rectangles on whole device pixels it draws straight into
// the target, and onto anything else (a recording made into a picture, a clip
// between pixels) it turns the picture once into a picture of the device
// pixels it covers, which cairo then paints as it is.
class PictureTurner {
public:
    // Which blocks of the picture's pixels (block × block, a power of two, in
    // rows of `columns`) have ink within reach of a bilinear sample: a block
    // is marked when a pixel within one pixel of it is not clear.
    struct InkBlocks {
        int block { 0 };
        int columns { 0 };
        int rows { 0 };
        const uint8_t* inked { nullptr };
    };

    // Paints `picture` with user space's origin at its top left corner and
    // its pixels one unit wide, faded by `alpha`, within cr's clip. `ink`, when
    // given, lets it pass over clear blocks. Returns false, drawing nothing,
    // when the drawing is not one it takes: not turned, shrunk, an edge pixel
    // not clear, another operator or format.
    static bool paint(cairo_t* cr, cairo_surface_t* picture, double alpha, const InkBlocks* ink = nullptr);
};

} // namespace zx
