#pragma once

#include <cairo.h>

namespace zx {

// Paints a picture shown much larger than its pixels, as cairo paints it with
// a bilinear filter and padded edges (CAIRO_FILTER_GOOD when magnifying,
// CAIRO_EXTEND_PAD), at a fraction of the cost: each picture row is widened
// once per box, and every device pixel is then one blend of two widened rows
// instead of a sample of four picture pixels. The arithmetic is cairo's own
// (positions in 16.16 fixed point held at the centre of the drawing, 7-bit
// weights, the same rounding), so the pixels are those cairo draws, at most
// a level apart where a faint fade rounds otherwise.
//
// Takes the drawing only where it comes out the same: an OVER paint onto an
// image surface (ARGB32) of an ARGB32 picture, the picture's pixels at user
// space's unit squares, not turned or mirrored, shown at least 1.5 times
// larger along both axes, inside a clip made of rectangles on whole device
// pixels. Anything else is left to cairo.
class PictureMagnifier {
public:
    static constexpr double kLeastMagnification = 1.5;

    // Paints `picture` with user space's origin at its top left corner and
    // its pixels one unit wide, faded by `alpha`, within cr's clip. Returns
    // false, drawing nothing, when the drawing is not one it takes.
    static bool paint(cairo_t* cr, cairo_surface_t* picture, double alpha);

    // Eight pixels at a time where the processor can (AVX2), else four;
    // tests turn the wider path off to check the other gives the same.
    static void allowWideRegisters(bool allowed);
};

} // namespace zx
