#pragma once

#include "platform/gfx/Image.h"
#include "platform/gfx/Rect.h"

typedef struct _cairo cairo_t;

namespace zx {

class GraphicsContext;
class Layer;

// Draws a layer tree as it is presented at a media time: animations applied,
// transitions composited, custom drawing taken from each layer's cached
// bitmap. Drawing is in points; the scale gives the pixels per point of the
// target, which decides the resolution of cached drawing.
class LayerRenderer {
public:
    explicit LayerRenderer(double scale)
        : m_scale(scale)
    { }

    // Draws the layer (placed in its superlayer's coordinates) and everything under it.
    void renderLayer(Layer& layer, GraphicsContext& context, double mediaTime);
    // A picture of the layer's own bounds with its content and sublayers, without its placement.
    ImagePtr renderContentToImage(Layer& layer, double mediaTime, bool withOpacity);
    // The whole tree of a root layer into a new image of the given size in points.
    static ImagePtr renderTree(Layer& root, Size size, double scale, double mediaTime);

    // The appearance a transition starts from, drawn as the layer was last shown.
    static ImagePtr snapshotForTransition(Layer& layer);
    // The pixels per point for transition snapshots (the main screen's scale).
    static void setSnapshotScale(double scale);
    static double snapshotScale();

private:
    void renderLayer(Layer& layer, cairo_t* cr, double mediaTime);
    void renderBody(Layer& layer, cairo_t* cr, double mediaTime);
    void renderTransition(Layer& layer, cairo_t* cr, double mediaTime);
    void drawBackground(Layer& layer, cairo_t* cr);
    void drawContentsImage(Layer& layer, cairo_t* cr);
    void drawBorder(Layer& layer, cairo_t* cr);
    void drawShadow(Layer& layer, cairo_t* cr, double mediaTime);
    void applyMask(Layer& layer, cairo_t* cr, double mediaTime);

    double m_scale { 1 };
};

}
