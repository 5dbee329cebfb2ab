#pragma once

namespace zx {

class GraphicsContext;
class Layer;

// Draws a layer's content and lays out its sublayers on the layer's behalf; a
// view is the delegate of its own layer.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;

    virtual void drawLayer(Layer& layer, GraphicsContext& context) { }
    virtual void layoutSublayersOfLayer(Layer& layer) { }
    // True when the delegate draws anything at all, so that layers without
    // drawing need no bitmap.
    virtual bool drawsLayerContent(const Layer& layer) const { return false; }
    // True when the delegate knows it draws without drawing once to find
    // out, which for text would shape it once more than it is drawn.
    virtual bool knownToDrawLayerContent(const Layer& layer) const { return false; }
    // True when the delegate's drawing leaves none of the layer's pixels as
    // they were (it paints them opaque, or clears those it does not): its
    // picture, drawn again into the same pixels, is not cleared first.
    virtual bool drawsOverEveryPixel(const Layer& layer) const { return false; }
};

}
