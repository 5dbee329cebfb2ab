#pragma once

#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Rect.h"
#include "platform/layers/DeviceBox.h"
#include "platform/layers/LayerCache.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zx {

class GraphicsContext;
class Layer;
class LayerCache;

// Draws a layer tree as it is presented at a media time: animations applied,
// transitions composited, custom drawing taken from each layer's cached
// bitmap. Drawing is in points; the scale gives the pixels per point of the
// target, which decides the resolution of cached drawing.
class LayerRenderer {
public:
    explicit LayerRenderer(double scale, LayerCache* cache = nullptr)
        : m_scale(scale)
        , m_cache(cache)
    { }

    // Notes on every layer of the tree whether something in it moves with
    // time (and so is drawn anew on every frame); answers it for the root.
    // Needed before drawing with a cache.
    static bool markMovingTrees(Layer& root);

    // Draws the layer (placed in its superlayer's coordinates) and everything under it.
    void renderLayer(Layer& layer, GraphicsContext& context, double mediaTime);
    // A frame drawn only in these boxes of the target's device pixels: a
    // tree that the damage tracker `tracker` found on its last collect to lie
    // wholly outside them is passed over (pictures being made are drawn
    // whole, as they are kept for later frames).
    void setDamage(uint64_t tracker, std::vector<DeviceBox> boxes)
    {
        m_damageTracker = tracker;
        m_damageBoxes = std::move(boxes);
    }
    // Drawing into those boxes of a target that keeps them (each frame's
    // pictures made for the whole target), what a layer drawn later paints
    // opaque over is left undrawn: the pixels under it are clipped away and
    // a tree that lies wholly there is passed over, as one outside the
    // damage is. Nothing is left undrawn under `readBack`, boxes whose pixels
    // something drawn on the frame reads (a backdrop's blur).
    void setOcclusion(bool occludes, std::vector<DeviceBox> readBack = {})
    {
        m_occlusion = occludes;
        m_readBack = std::move(readBack);
    }
    // Makes the kept pictures of a layer not shown, as it would be drawn as a
    // sublayer where cr's transformation places its superlayer, without
    // drawing it (cr's target only bounds what is kept). Needs a cache.
    void prepareLayer(Layer& layer, cairo_t* cr, double mediaTime);
    // Where the layer draws itself (background, contents, border, custom and
    // direct drawing, shadow), without its sublayers, in its own coordinates
    // at the given pixels per point; nullopt when that is not known.
    static std::optional<Rect> ownArea(const Layer& layer, double scale);
    // Whether what the layer draws itself (its own area) comes out the same
    // pixel for pixel when a clip of whole device pixels cuts through it, as
    // placed by `placement` on the device: fills and pictures set upright
    // do; turned and rounded edges, paths and text do not (the rasterizer
    // steps their edges from where the clip starts), nor does a clip to
    // rounded or turned bounds, for what it clips (`clipsCleanly`).
    static bool cutsCleanly(Layer& layer, const AffineTransform& placement);
    static bool clipsCleanly(const Layer& layer, const AffineTransform& placement);
    // Where a layer's sublayers are drawn: concatenated to cr's transformation.
    static void placeSublayersOf(const Layer& layer, cairo_t* cr);

    // A picture of the layer's own bounds with its content and sublayers,
    // without its placement. With keptPictures, still parts are painted from
    // (and kept as) pictures at the renderer's scale: only for a picture that
    // lands on the target's pixels, moved by whole pixels at most.
    ImagePtr renderContentToImage(Layer& layer, double mediaTime, bool withOpacity, bool keptPictures = false);
    // The whole tree of a root layer into a new image of the given size in points.
    static ImagePtr renderTree(Layer& root, Size size, double scale, double mediaTime);

    // The appearance a transition starts from, drawn as the layer was last shown.
    static ImagePtr snapshotForTransition(Layer& layer);
    // The pixels per point for transition snapshots (the main screen's scale).
    static void setSnapshotScale(double scale);
    static double snapshotScale();
    // How many pictures snapshotForTransition drew so far.
    static uint64_t snapshotsDrawn();
    // Pictures of a sliding layer's new appearance made for a frame (a slide
    // drawn straight onto the target makes none).
    static uint64_t slidePicturesMade();
    // How many shadows were blurred so far: the shadows a frame made anew
    // rather than took from what is kept.
    static uint64_t shadowsBlurred();

private:
    void renderLayer(Layer& layer, cairo_t* cr, double mediaTime);
    bool outsideDamage(const Layer& layer) const;
    // The tree lies, within the damage, wholly under what a layer drawn
    // later paints opaque.
    bool occluded(const Layer& layer) const;
    // Draws onto cr (a run of the layer's sublayers, or its body) with what
    // `cover` lists, less what is read back, clipped away and its trees
    // passed over.
    template<typename Draw> void drawOccluded(cairo_t* cr, std::vector<DeviceBox> cover, Draw&& draw);
    static bool onlyFades(const Layer& layer);
    bool renderFading(Layer& layer, cairo_t* cr, double mediaTime);
    // fade: an opacity handed down from a faded superlayer that draws its
    // sublayers one by one instead of as a group.
    void renderLayerDirect(Layer& layer, cairo_t* cr, double mediaTime, double fade = 1);
    static bool drawsOnlyItsPicture(Layer& layer);
    static bool bodyIsPictureAlone(Layer& layer);
    bool sublayersFadeAlone(Layer& layer, cairo_t* cr, double mediaTime);
    void renderBody(Layer& layer, cairo_t* cr, double mediaTime);
    // The parts of a layer drawn in runs: the body with the still sublayers
    // before the first that moves or changed lately (which is drawn alone),
    // then the still ones after it, and so on.
    struct Run {
        bool withBody { false };
        bool alone { false };
        std::vector<Layer*> subs;
        bool kept() const;
    };
    std::vector<Run> runsOf(Layer& layer) const;
    static void listMembers(Layer& layer, const Run& run, LayerCache::Members& members);
    static LayerCache::Id idOf(Layer& layer, const Run& run);
    std::vector<LayerCache::Box> coverOfNext(Layer& next, cairo_t* cr, double mediaTime);
    // Adds to cover where the layer, drawn now onto cr, paints opaque pixels
    // within a device box.
    void coverOf(
        Layer& layer, cairo_t* cr, double mediaTime, const DeviceBox& within, std::vector<LayerCache::Box>& cover);
    void coverOfPresented(
        Layer& layer, cairo_t* cr, double mediaTime, const DeviceBox& within, std::vector<LayerCache::Box>& cover);
    void renderBodyInRuns(Layer& layer, cairo_t* cr, double mediaTime);
    void drawOwnContent(Layer& layer, cairo_t* cr, double mediaTime);
    // Notes a layer drawing itself, in cr's user space (its own).
    void noteDrawn(Layer& layer, cairo_t* cr);
    // Drawing for the frame's target (not into a kept picture, nor for a
    // picture of another kind).
    bool drawsStraight() const { return m_suspended == 0 && !drawsNowhere() && !(m_cache && m_cache->making()); }
    bool caching() const { return m_cache && m_suspended == 0; }
    // Something other than a kept picture is about to be drawn onto cr.
    void drawingOnto(cairo_t* cr)
    {
        if (m_cache)
            m_cache->drawingOnto(cr);
    }
    bool drawsNowhere() const { return caching() && m_cache->drawsNowhere(); }
    bool changedLately(uint64_t version) const;
    void renderTransition(Layer& layer, cairo_t* cr, double mediaTime);
    void drawBackground(Layer& layer, cairo_t* cr);
    void drawContentsImage(Layer& layer, cairo_t* cr, double alpha = 1);
    void drawBorder(Layer& layer, cairo_t* cr);
    void drawShadow(Layer& layer, cairo_t* cr, double mediaTime);
    static bool layTurnedShadow(cairo_t* cr, cairo_surface_t* alpha, const Color& colour, int pad);
    static void clipOutOpaqueBody(Layer& layer, cairo_t* cr);
    static void layBoundsShadow(cairo_t* cr, int width, int height, int pad, double sigma, const Color& colour);
    CairoSurface keptShapeShadowAlpha(Layer& layer, double mediaTime, const Rect& area, int pad, double sigma);
    static bool anyRunningAnimation(const Layer& layer, bool (*accepts)(std::string_view keyPath));
    static bool onlyPlacedOrFaded(const Layer& layer);
    static bool placedByAnimation(const Layer& layer);
    CairoSurface keptShadowAlpha(Layer& layer, double mediaTime, double sigma);
    static bool picturesAlone(Layer& layer, bool casting);
    bool layPictureShadows(Layer& layer, cairo_t* a, double mediaTime, double sigma, double opacity);
    bool layPictureShadow(Layer& layer, cairo_t* a, double sigma, double opacity);
    static std::shared_ptr<cairo_surface_t> pictureShadow(Layer& layer, double scale, double sigma);
    CairoSurface makeShadowAlpha(Layer& layer, double mediaTime, const Rect& area, int pad, double sigma);
    bool castsShadowOfBounds(const Layer& layer) const;
    bool bodyHidesShadow(const Layer& layer, cairo_t* cr) const;
    void applyMask(Layer& layer, cairo_t* cr, double mediaTime);
    std::optional<Rect> drawnArea(Layer& layer, double mediaTime) const;
    std::optional<Rect> placedArea(Layer& layer, double mediaTime) const;
    std::optional<Rect> bodyArea(Layer& layer, double mediaTime) const;
    void clipToDrawnArea(Layer& layer, cairo_t* cr, double mediaTime) const;

    double m_scale { 1 };
    LayerCache* m_cache { nullptr };
    int m_suspended { 0 }; // drawing into a picture of its own, in other device pixels
    const Layer* m_unfaded { nullptr }; // drawn at full opacity, into a picture painted faded
    uint64_t m_damageTracker { 0 }; // none: everything is drawn
    std::vector<DeviceBox> m_damageBoxes;
    bool m_occlusion { false };
    std::vector<DeviceBox> m_readBack;
    std::vector<DeviceBox> m_occluders; // device boxes painted opaque later in the frame
    // The members of a part whose cover is asked, listed anew for each ask
    // into the same memory: a face's parts are asked about on every frame.
    LayerCache::Members m_askedMembers;
};

}
