#pragma once

#include "platform/layers/DeviceBox.h"

#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/GraphicsContext.h"

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace zx {

class Layer;

// The pictures a compositor keeps between frames: parts of the layer tree
// rasterized at device pixels, each valid while nothing in it changed and it
// lands on the same device pixels under the same clip. A part is kept only
// once it has stayed the same for two frames in a row, so that things that
// change every frame cost no more than drawing them; one whose picture keeps
// many times what the target shows, and that changed again soon after its
// last one, waits until it looks likely to pay for it.
class LayerCache {
public:
    // Frames a changed part stays apart from its neighbours, so that a part
    // that changes often does not make the kept picture around it redrawn;
    // or seconds (over at least a few frames), whichever pass first: a
    // window drawing a few frames a second (a clock's hand ticking) would
    // otherwise keep a part apart for half a minute, and make the picture
    // around it anew each time another of the parts changed together with
    // it joins it.
    static constexpr size_t kSettleFrames = 120;
    static constexpr double kSettleSeconds = 2;
    static constexpr size_t kSettleFramesAtLeast = 8;

    LayerCache() = default;
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // What a part is made of: (layer, stamp) pairs; a part changes when a
    // member or a stamp does.
    using Members = std::vector<std::pair<const Layer*, uint64_t>>;
    // Which kept part: a layer with its whole tree, or a run of a layer's
    // sublayers (owner, first member).
    struct Id {
        const void* owner { nullptr };
        const void* first { nullptr };
        bool operator<(const Id& other) const { return std::tie(owner, first) < std::tie(other.owner, other.first); }
    };

    // A box of device pixels.
    using Box = DeviceBox;

    // Paints the part onto cr from its kept picture and answers true, or
    // answers false when there is none, and the caller draws the part itself.
    // A part seen unchanged on the frame before is rasterized now (by draw,
    // into a context with cr's transformation) and then painted.
    // alpha: the picture is painted faded by it (the part drawn at full
    // opacity, shown as a group at that opacity would show it).
    // coveredLater, asked before a large picture is painted: device boxes
    // that a part painted later in the frame covers with opaque pixels
    // (coverOf); the picture is not painted there.
    using Cover = std::function<std::vector<Box>()>;
    bool paint(cairo_t* cr, const Id& id, const Members& members, const std::function<void(cairo_t*)>& draw,
        double alpha = 1, const Cover& coveredLater = {});
    // Where the part, painted now onto cr as paint would paint it (unchanged,
    // from its picture, on whole pixels), lays opaque pixels: boxes of device
    // pixels, none when it would be drawn or made instead.
    std::vector<Box> coverOf(cairo_t* cr, const Id& id, const Members& members);

    // Preparing: paint makes the pictures of parts not shown yet at once
    // (they are not drawn this frame, so waiting for them to settle shows
    // nothing) and paints nothing.
    void setPreparing(bool preparing) { m_preparing = preparing; }
    // How many device pixels of pictures preparing may make this frame; the
    // rest waits for later frames, so that no one frame makes them all.
    void setPrepareBudget(int64_t pixels) { m_prepareBudget = pixels; }
    // How many device pixels of pictures of shown parts may be made this
    // frame (unlimited until set); a part past it is drawn as it is and made
    // on a later frame, so that one frame where much changed does not make
    // every picture at once.
    void setMakeBudget(int64_t pixels) { m_makeBudget = pixels; }
    // Whether making a picture also makes the pictures of the settled parts
    // inside it, for when one of them is later painted on its own (on by
    // default). Off, the parts are drawn into it and made when they are
    // painted on their own: the frame rasterizes each pixel once.
    void setMakesInnerParts(bool makes) { m_makesInnerParts = makes; }
    // Preparing, and not drawing into a picture being made: what is drawn
    // goes nowhere.
    bool drawsNowhere() const { return m_preparing && m_making == 0; }
    // A picture is being made: what is drawn goes into it, not the target.
    bool making() const { return m_making > 0; }

    // A frame that draws only some boxes of a target keeping the frame
    // before: pictures are made and judged for this device box of the whole
    // target instead of the clip. nullopt: the clip.
    void setFrameClip(std::optional<Box> clip) { m_frameClip = clip; }

    // Parts painted between these are placed by a running animation (a layer
    // above them slides or turns): moved between pixels, they are painted
    // from the pictures they have from the first frame of the move on, since
    // they move again on the next.
    void beginMotion() { ++m_inMotion; }
    void endMotion() { --m_inMotion; }

    // The opening of a frame drawn into the boxes of a target keeping the
    // frame before: from beginOpening (cr's clip is the frame's boxes, the
    // target under them opaque black, or about to be painted over by an
    // opaque picture) until something other than a kept picture is drawn
    // onto the target (drawingOnto) or endOpening, the pictures painted are
    // held back. When the same pictures open the next frame the same way
    // (a still face under a hand that moves), they are flattened into one
    // picture of the area around the boxes, kept until any of them changes
    // or the boxes leave that area, and a frame paints that one picture.
    void beginOpening(cairo_t* cr);
    // Something is about to be drawn onto cr: when it is the target's, the
    // pictures held back are painted first.
    void drawingOnto(cairo_t* cr)
    {
        if (m_opening && cairo_get_group_target(cr) == m_openingTarget)
            endOpening();
    }
    void endOpening();

    // The surface the frame is drawn onto, and the boxes of it the frame
    // draws, the rest keeping what the frames before drew there (nullopt:
    // all of it); set after beginFrame. A picture painted straight onto that
    // surface on an earlier frame and lying outside the boxes is still
    // shown, and is kept as this frame's pictures are: a frame that draws
    // only a small box (a picture that came in, a label that changed) does
    // not let the pictures around it go, which the next frame that draws
    // everything would make anew. Unset, pictures painted onto any surface
    // count, and the frame draws all of it.
    void setFrameTarget(cairo_surface_t* target, std::optional<std::vector<Box>> boxes)
    {
        m_frameTarget = target;
        m_frameBoxes = std::move(boxes);
    }

    // Frame bookkeeping: forgets parts not painted for a while, counted in
    // frames and in seconds (a window may draw nothing for minutes, so a
    // page slid away would otherwise keep its pictures until it did).
    void beginFrame();
    void endFrame();
    uint64_t frame() const { return m_frame; }
    // The newest layer stamp when the frame `frames` frames ago ended (the
    // first frame's when fewer were drawn; 0 before any).
    uint64_t versionFramesAgo(size_t frames) const;
    // Parts stamped up to this have settled (kSettleFrames or kSettleSeconds
    // ago, or when the hold began).
    uint64_t settledBefore() const;
    // While held, no part settles: parts kept apart stay apart, and the
    // pictures around them are not made anew to take them in (while pages
    // slide, when every frame counts).
    void holdSettling(bool hold);

    // Seconds a picture not painted, nor shown still, is kept.
    static constexpr double kKeepSeconds = 5;
    // How many device pixels of pictures are kept at the end of a frame;
    // past it, those painted least recently go first (never one painted
    // this frame, nor one still shown). Unlimited until set.
    void setPictureBudget(int64_t pixels) { m_pictureBudget = pixels; }
    // Pictures painted in the last kRecentSeconds may go past the budget by
    // up to this many device pixels (none until set): a side menu opened
    // and closed again, or a page moved back and forth, is painted from the
    // pictures it had a moment ago instead of made anew, while what stands
    // a while is held to the budget.
    static constexpr double kRecentSeconds = 2;
    void setRecentAllowance(int64_t pixels) { m_recentAllowance = pixels; }
    // Device pixels of the pictures kept now.
    int64_t keptPixels() const;
    // Releases the pictures not painted for kKeepSeconds, those of the last
    // frame drawn and those still shown apart (they are what shows), for a
    // host that draws no frame for a while; answers the bytes released.
    size_t releaseIdle();
    // Releases every picture not painted on the last frame drawn (the
    // system runs short of memory); answers the bytes released.
    size_t releaseAllButLastFrame();

    // What the last frame did, for tests and benchmarks.
    struct Stats {
        std::vector<const Layer*> drawnLayers; // layers whose own content was drawn
        std::vector<const Layer*> visitedLayers; // layers drawn or painted, their trees not passed over
        int paintedParts { 0 }; // kept pictures painted
        int madeParts { 0 }; // pictures rasterized
        int64_t coveredPixels { 0 }; // pixels of pictures left out under opaque ones painted later
        int64_t clearPixels { 0 }; // pixels of pictures left out where they are clear
        int flattenedParts { 0 }; // pictures of the frame's opening painted as one flattened picture
        bool flattenedMade { false }; // that picture was made this frame
        size_t releasedBytes { 0 }; // of pictures let go at the frame's end
    };
    const Stats& stats() const { return m_stats; }
    Stats& currentStats() { return m_current; }
    size_t partCount() const { return m_entries.size(); }
    void clear();

private:
    // Parts are kept for how they land: the same scale and turn. A part
    // moved by whole device pixels is painted moved. One that keeps moving
    // between pixels is painted there with the bilinear filter, and made anew
    // where it starts or stops, so that a still frame is as sharp as drawn.
    struct Key {
        Members members;
        double linear[4] { 1, 0, 0, 1 };
    };
    struct Entry {
        Key key;
        bool made { false };
        CairoSurface surface; // none when made: the part draws nothing in its box
        double originX { 0 }, originY { 0 }; // device translation when made
        double lastX { 0 }, lastY { 0 }; // device translation when last painted
        bool moving { false }; // painted moved on the last frame it was painted
        Box ink; // everything the part draws, in device pixels when made
        Box kept; // the part of it kept (what the clip let show then)
        Box inked; // where the picture lies within kept: clear beyond
        std::vector<Box> opaque; // bands of the picture all of whose pixels are opaque, once asked
        bool opaqueKnown { false };
        // Bands of rows of a large picture with the run of columns that holds
        // all its pixels not clear there, once asked (none for a small one).
        std::shared_ptr<const std::vector<Box>> inkBands;
        uint64_t usedFrame { 0 };
        double usedTime { 0 }; // Clock time of the frame it was last painted on
        // Where it was last painted onto the frame's target, while no frame
        // since drew there: it shows there still.
        std::optional<Box> shownAt;
        uint64_t shownFrame { 0 };
        uint64_t serial { 0 }; // which picture, counted as they are made
        uint64_t sameSince { 0 }; // the frame the part took its present key
        uint64_t lastLasted { UINT64_MAX }; // frames its key before lasted (none before: all)
        // Pixels the last picture made (or about to be) kept for each pixel
        // of it on the target (0: none yet).
        double keptPerShown { 0 };
    };
    // How a picture held back at the opening of a frame is painted: at
    // (x, y) device pixels, within `placed` less `holes` when there are
    // holes. The same marks paint the same pixels.
    struct Mark {
        uint64_t serial { 0 }; // the picture's, as made
        double x { 0 }, y { 0 };
        cairo_filter_t filter { CAIRO_FILTER_NEAREST };
        double alpha { 1 };
        Box placed;
        std::vector<Box> holes;
        // Where the picture is not clear, in its own pixels (none: anywhere);
        // painted on whole pixels, it is painted only there.
        std::shared_ptr<const std::vector<Box>> ink;
        // The same pixels where no hole is: holes are what opaque parts
        // painted later cover, cut to the frame's boxes, so they differ
        // between frames whose boxes differ.
        bool paintsAs(const Mark& other) const
        {
            return serial == other.serial && x == other.x && y == other.y && filter == other.filter
                && alpha == other.alpha && placed == other.placed;
        }
    };
    struct Held {
        CairoSurface surface; // a reference of its own
        Mark mark;
    };
    void paintHeld(cairo_t* cr, cairo_surface_t* picture, const Mark& mark);
    bool holdsBack(cairo_t* cr);
    bool flatten(const std::vector<Held>& held, std::vector<Mark> opening, const Box& extent);
    static bool sameOpening(const std::vector<Mark>& a, const std::vector<Mark>& b);
    bool flattenedServes(const std::vector<Mark>& opening, const Box& extent) const;
    size_t releaseFlattened();
    int64_t flattenedPixels() const;

    static void release(Entry& entry);
    static size_t bytesOf(const Entry& entry);
    // Forgets the parts `drop` answers true for; answers the bytes released.
    template<typename Drop> size_t forget(Drop&& drop);
    size_t keepWithinBudget();
    // Pictures painted before that the frame's boxes drew over no longer show.
    void noteDrawnOver();
    bool settled(const Members& members) const;
    // settledBefore as it would be without a hold.
    uint64_t settledNow() const;
    uint64_t findSettled() const;
    // Cuts the made picture down to its pixels that are not clear.
    static void trim(Entry& entry);
    static const std::vector<Box>& opaqueBandsOf(Entry& entry);
    static std::shared_ptr<const std::vector<Box>> inkBandsOf(Entry& entry);
    static bool keptShows(const Entry& entry, const Box& clipThen);
    static Box placedOnPixels(const Entry& entry, double dx, double dy);
    bool paysOff(const Entry& entry) const;
    Box targetFor(cairo_t* cr, const Box& clip) const;
    bool make(cairo_t* cr, Entry& entry, const Box& clip, const std::function<void(cairo_t*)>& draw);
    // The device extents pictures are made for on cr.
    GraphicsContext::DeviceExtents clipFor(cairo_t* cr) const;

    std::map<Id, Entry> m_entries;
    int m_making { 0 }; // pictures being made, one inside another
    int m_inMotion { 0 };
    bool m_preparing { false };
    std::optional<Box> m_frameClip;
    std::optional<std::vector<Box>> m_frameBoxes;
    cairo_surface_t* m_frameTarget { nullptr };
    cairo_surface_t* m_lastFrameTarget { nullptr }; // compared, never used
    bool m_makesInnerParts { true };
    int64_t m_prepareBudget { 0 };
    int64_t m_makeBudget { INT64_MAX };
    uint64_t m_frame { 0 };
    double m_frameTime { 0 };
    int64_t m_pictureBudget { INT64_MAX };
    int64_t m_recentAllowance { 0 };
    // The newest layer stamp, and the time, as each of the last frames ended.
    struct FrameEnd {
        uint64_t version { 0 };
        double time { 0 };
    };
    std::vector<FrameEnd> m_frameVersions;
    bool m_holdsSettling { false };
    // settledNow, once found for the frame.
    mutable bool m_settledKnown { false };
    mutable uint64_t m_settled { 0 };
    uint64_t m_heldSettledBefore { 0 };
    Stats m_stats;
    Stats m_current;
    uint64_t m_serials { 0 };
    // The frame's opening.
    bool m_opening { false };
    cairo_surface_t* m_openingTarget { nullptr };
    std::vector<Box> m_openingClip; // the frame's boxes, as cairo lists the clip
    std::vector<Held> m_held;
    std::vector<Mark> m_lastOpening; // the pictures that opened the frame before
    uint64_t m_lastOpeningFrame { 0 };
    // The flattened opening, kept.
    struct Flattened {
        CairoSurface surface;
        Box box;
        std::vector<Mark> opening;
        uint64_t usedFrame { 0 };
        double usedTime { 0 };
    } m_flattened;
};

}
