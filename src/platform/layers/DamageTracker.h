#pragma once

#include "platform/layers/DeviceBox.h"

#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zx {

class Layer;

// Finds the device pixels of a window that a frame must draw anew: where
// layers that changed, came, went or move with time lay on the frame before
// and lie now. Each layer remembers where its tree was drawn, so a tree
// that did not change since is passed over whole. A layer that is hidden,
// inside a hidden one, fully transparent or outside the window adds nothing,
// and its animations ask for no frames; nor do those of a tree that lies
// wholly under something drawn later that hides it (a screen painted opaque
// over a page, or a backdrop that blurs it), until it shows again.
class DamageTracker {
public:
    DamageTracker();
    DamageTracker(const DamageTracker&) = delete;
    DamageTracker& operator=(const DamageTracker&) = delete;

    struct Result {
        // A few boxes, empty when nothing shows a change.
        std::vector<DeviceBox> boxes;
        // Something shown moves with time: the next frame will have damage too.
        bool moves { false };
        // When something shown that holds still now (an animation between
        // two steps) moves again, if it does.
        std::optional<double> nextChange;
        // Boxes of what the tree draws that a clip of whole pixels must not
        // cut (turned or rounded edges, paths, text; see
        // LayerRenderer::cutsCleanly): cut, it would not come out as drawn
        // whole. Those hidden under something opaque drawn later are left out.
        std::vector<DeviceBox> whole;
        // Boxes the tree paints opaque, each all over (in no order): a box
        // inside one shows nothing drawn before the frame's layers.
        std::vector<DeviceBox> covers;
    };
    // Walks the tree of a window's root layer as presented at the media
    // time, drawn at `scale` device pixels per point into `area`.
    Result collect(Layer& root, double scale, const DeviceBox& area, double mediaTime);
    // Forgets where things were: the next collect damages the whole area.
    void reset();
    // Which tracker, and which of its passes since a reset, a layer's
    // record of where its tree lies belongs to: a record of this id is
    // where the tree was found on the last collect (or, for a tree passed
    // over whole, where it was found before and still lies).
    uint64_t id() const { return m_id; }
    // Where the backdrops found on the last collect read the pixels drawn
    // under them (their trees' device boxes).
    std::vector<DeviceBox> backdropBoxes() const;

    // At most this many boxes; more are merged.
    static constexpr size_t kMaxBoxes = 16;
    // Joins overlapping boxes where that adds nothing to draw, then the
    // pairs whose union adds least, down to kMaxBoxes.
    static std::vector<DeviceBox> simplify(std::vector<DeviceBox> boxes);
    // Widens the damage so that each box of `whole` it touches lies inside
    // one of its boxes and meets no other: drawn, such a part is drawn with
    // all its edges, and comes out as a full redraw draws it.
    static std::vector<DeviceBox> takeInWhole(std::vector<DeviceBox> boxes, const std::vector<DeviceBox>& whole);

private:
    DeviceBox visit(Layer& layer, const AffineTransform& parent, const DeviceBox& clip, bool quiet, double fade);
    void addCover(const DeviceBox& box);
    void addVeil(const DeviceBox& box);
    void addVeilsWithin(const Layer& layer);
    void noteMotion(const DeviceBox& box, std::optional<double> next);
    bool hidden(const DeviceBox& box, uint64_t step) const;
    void add(const DeviceBox& box);
    void addWhole(const DeviceBox& box);
    static DeviceBox deviceBox(const AffineTransform& placement, const Rect& area, const DeviceBox& clip);
    // The whole device pixels inside the area.
    static DeviceBox innerBox(const AffineTransform& placement, const Rect& area, const DeviceBox& clip);

    uint64_t m_id { 0 };
    double m_scale { 1 };
    double m_mediaTime { 0 };
    bool m_moves { false };
    std::optional<double> m_nextChange;
    std::vector<DeviceBox> m_damage;
    // In drawing order: each damaged box and each box painted opaque with
    // the step it came at; a box painted opaque after a damaged one hides it.
    uint64_t m_step { 0 };
    std::vector<uint64_t> m_damageSteps;
    std::vector<std::pair<DeviceBox, uint64_t>> m_covers;
    // What a clip must not cut, with the step it was drawn at.
    std::vector<DeviceBox> m_whole;
    std::vector<uint64_t> m_wholeSteps;
    // Boxes that hide what moves under them from sight without painting
    // them opaque (a backdrop's blur), with their steps.
    std::vector<std::pair<DeviceBox, uint64_t>> m_veils;
    // Where something moves now (no time) or will move next, with the step
    // it was drawn at.
    struct Motion {
        DeviceBox box;
        uint64_t step { 0 };
        std::optional<double> next;
    };
    std::vector<Motion> m_motions;
    // The backdrops drawn, with where each hides what lies under it.
    struct Backdrop {
        std::weak_ptr<Layer> layer;
        DeviceBox veil;
    };
    std::vector<Backdrop> m_backdrops;
};

}
