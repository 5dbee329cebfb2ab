#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace zx {

// Approximates a gaussian blur of standard deviation sigma (pixels) by three
// box passes, in place, on an A8 or ARGB32 image surface. Pixels outside the
// surface count as transparent, or repeat the edge pixels with extendEdges (so
// a picture blurred on its own keeps solid borders).
void blurImageSurface(cairo_surface_t* surface, double sigma, bool extendEdges = false);

// The box widths of the three passes for a given sigma.
int boxBlurRadiusForSigma(double sigma);

}
