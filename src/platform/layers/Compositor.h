#pragma once

#include "platform/layers/DamageTracker.h"
#include "platform/layers/LayerCache.h"
#include "platform/layers/TransitionStart.h"

#include "platform/gfx/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zx {

class GraphicsContext;
class Layer;
class LayerRenderer;

// Brings the shown windows up to date for a frame (layout, animation notices)
// and draws them bottom to top. Finds what changed on screen since the last
// frame (DamageTracker), so that a host draws only then and only there.
// Keeps the still parts of the layer trees as pictures at device pixels
// between frames, so that a frame draws again only the layers that changed
// or move, and paints the rest.
class Compositor {
public:
    // The root layers the compositor draws, bottom to top, as they stand
    // when a frame starts (a host answers its shown windows' layers).
    using Roots = std::function<std::vector<Layer*>()>;

    explicit Compositor(Roots roots);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Layout and animation notices for every root.
    void prepareFrame();
    // Draws the roots, as presented at the current media time, into a
    // context in screen points whose clip is the whole target.
    void drawWindows(GraphicsContext& context, double scale);
    // prepareFrame, then the screen of the size into a new opaque image at the scale.
    ImagePtr renderScreen(Size size, double scale);

    // What the next frame must draw anew (after prepareFrame): device boxes
    // within the target's box `area` at the scale, empty when nothing shown
    // changed. Boxes answered once are counted as drawn.
    std::vector<DeviceBox> collectDamage(double scale, const DeviceBox& area);
    // Draws the windows into the boxes of a target that holds the last frame
    // drawn at the same scale, leaving the rest of it as it is. The target
    // is cleared to opaque black under the boxes first.
    void drawDamage(GraphicsContext& context, double scale, const DeviceBox& area, const std::vector<DeviceBox>& boxes);
    // Something shown moves with time: the next frame has damage too.
    bool showsMotion() const { return m_showsMotion; }
    // The media time when a frame or an animation notice is next due: now
    // when something shown moves or a redraw is forced, else the earlier of
    // the animation scheduler's next notice and the time an animation shown
    // holding still moves again; nullopt when nothing is due until something
    // changes.
    // With nothing shown (a hidden window) only the animations' notices are
    // due: what would be drawn waits until it shows.
    std::optional<double> nextDueTime(double mediaTime, bool shown = true) const;

    // Whether a frame now would draw anything (prepares the frame and finds
    // the damage, kept for the next frame drawn).
    bool needsRedraw();
    // Forces the next frame to draw everything (into a target that may hold
    // nothing of the last frame).
    void setNeedsRedraw()
    {
        m_forced = true;
        m_targetKept = false;
    }

    // The appearance a transition of the layer starts from, as the layer was
    // last shown. Where a compositor drew it on its last frame into a target
    // it keeps (drawDamage), on whole pixels, opaque all over and under
    // nothing drawn after it, the next frame copies those pixels before it
    // draws over them; otherwise a picture of it is drawn now.
    static TransitionStart transitionStart(Layer& layer);

    // Whether still parts are kept between frames (on by default); off, every
    // frame draws every layer.
    bool keepsPictures() const { return m_keepsPictures; }
    void setKeepsPictures(bool keeps);
    // A compositor that only makes reference pictures (a full redraw to
    // compare with) leaves the layers' damage records to the one that
    // draws the windows: each layer keeps one record.
    void setTracksDamage(bool tracks) { m_tracksDamage = tracks; }
    // What the last drawn frame drew and painted.
    const LayerCache::Stats& lastFrameStats() const { return m_cache.stats(); }
    // Device pixels of the pictures kept between frames.
    int64_t keptPixels() const { return m_cache.keptPixels(); }

    // Pictures are kept up to this many screenfuls of the target's device
    // pixels; past it, those painted least recently are released first.
    static constexpr int kScreenfulsKept = 4;
    // and those painted in the last few seconds up to this many more (the
    // side menu's and the page's while the menu opens and closes).
    static constexpr int kScreenfulsLately = 2;
    // Releases the pictures not painted for a few seconds, those on screen
    // apart: frames release them as they are drawn, a host calls this when
    // it has drawn none for a while. Answers the bytes released.
    size_t releaseUnusedPictures();
    // The system runs short of memory (the application's memory warning,
    // which calls it on every compositor): every picture not painted on the
    // last frame is released and the memory handed back to the system.
    void releaseMemory();

private:
    static bool pagesSlide(double mediaTime);
    // damage: the boxes drawn, when only those are (else the whole area).
    void drawAll(
        GraphicsContext& context, double scale, const DeviceBox& area, const std::vector<DeviceBox>* damage = nullptr);
    // `extents`: the target's clip in device pixels; `roots`: the frame's.
    void prepareLayersNotShown(LayerRenderer& renderer, GraphicsContext& context, double mediaTime,
        const cairo_rectangle_t& extents, const std::vector<Layer*>& roots);
    bool rootsChanged(const std::vector<Layer*>& roots);
    // The device box the first root paints opaque with its own background,
    // before anything else is drawn (empty when that is not sure).
    DeviceBox openingCover() const;
    // Hands the memory back after a release of many pictures at once, at
    // most every few seconds (it costs the next pictures their faults).
    void returnMemoryAfter(size_t releasedBytes);

    // Where the layer was drawn whole on the last frame (nullopt when the
    // screen's pixels there are not its own).
    std::optional<DeviceBox> shownBox(const Layer& layer, const Layer& root) const;
    // Copies the pixels of the transitions started since the last frame off
    // the target, before the frame draws over them.
    void takeScreenSnapshots(cairo_t* cr);

    struct ScreenSnapshot {
        std::weak_ptr<ImagePtr> slot; // gone with its transition
        std::weak_ptr<Layer> layer;
        DeviceBox box;
        double scale { 1 };
    };
    std::vector<ScreenSnapshot> m_screenSnapshots;
    // The last frame's target holds what drawDamage drew there.
    bool m_targetKept { false };
    bool m_forced { true };
    bool m_keepsPictures { true };
    bool m_tracksDamage { true };
    bool m_showsMotion { false };
    std::optional<double> m_nextMotion; // when what holds still on screen moves again
    double m_frameTime { 0 };
    double m_damageScale { 0 };
    DeviceBox m_damageArea;
    std::vector<DeviceBox> m_pending; // found by needsRedraw, not drawn yet
    std::vector<DeviceBox> m_covers; // painted opaque all over, as last found
    Roots m_roots;
    std::vector<const void*> m_drawnRoots; // the roots as last collected
    double m_memoryReturnedAt { -1e9 }; // steady seconds
    uint64_t m_memoryWarningObserver { 0 };
    DamageTracker m_damage;
    LayerCache m_cache;
};

}
