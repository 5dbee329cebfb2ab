#pragma once

#include "platform/gfx/PixelSampling.h"

#include <cairo.h>
#include <vector>

namespace zx {

// Draws many small images (particles) straight into the pixels of the image
// surface a cairo context draws on, with the same bilinear sampling, alpha
// and compositing as painting each through cairo, without cairo's set-up
// cost for every image. Open only when the context's target is a plain
// ARGB32 image and its clip is a set of whole-pixel boxes; otherwise the
// caller draws through cairo.
class SpriteBlitter {
public:
    // Additive adds the images' light to what lies beneath instead of laying them over it.
    SpriteBlitter(cairo_t* cr, bool additive);
    ~SpriteBlitter();
    SpriteBlitter(const SpriteBlitter&) = delete;
    SpriteBlitter& operator=(const SpriteBlitter&) = delete;

    bool isOpen() const { return m_pixels != nullptr; }
    // Draws an ARGB32 image placed by `placement` (image pixels to the
    // context's user space) at the alpha; answers false, drawing nothing,
    // for an image it cannot draw (another format, a placement that cannot
    // be inverted).
    bool draw(cairo_surface_t* image, const cairo_matrix_t& placement, double alpha);

private:
    cairo_surface_t* m_target { nullptr };
    unsigned char* m_pixels { nullptr };
    int m_stride { 0 };
    bool m_additive { false };
    cairo_matrix_t m_userToPixel {};
    std::vector<pixels::Box> m_clip;
};

}
