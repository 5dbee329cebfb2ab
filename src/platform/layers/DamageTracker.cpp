#include "platform/layers/DamageTracker.h"

#include "platform/layers/Layer.h"
#include "platform/layers/LayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <variant>

namespace zx {

namespace {

    uint64_t nextTrackerId()
    {
        static uint64_t last = 0;
        return ++last;
    }

    bool samePresentedValues(const std::vector<AnimationValue>& a, const std::vector<AnimationValue>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), AnimationValue::same);
    }

    // What the list of sublayers (and the mask) is: who and in which order.
    size_t sublayerHash(const Layer& layer)
    {
        size_t hash = std::hash<const void*>()(layer.mask().get());
        for (const auto& sub : layer.sublayers())
            hash = hash * 1099511628211ull ^ std::hash<const void*>()(sub.get());
        return hash;
    }

    // The presented values of an animated layer, put back when done.
    class Presented {
    public:
        Presented(Layer& layer, double mediaTime)
            : m_layer(layer.hasAnimations() ? &layer : nullptr)
        {
            if (m_layer)
                m_saved = layer.applyPresentation(mediaTime);
        }
        ~Presented()
        {
            if (m_layer)
                m_layer->restorePresentation(m_saved);
        }
        // The values animations give the layer now.
        std::vector<AnimationValue> values() const
        {
            std::vector<AnimationValue> values;
            if (m_layer)
                for (const auto& saved : m_saved.values)
                    values.push_back(saved.property ? m_layer->valueForProperty(*saved.property)
                                                    : m_layer->valueForKeyPath(saved.keyPath));
            return values;
        }
        Presented(const Presented&) = delete;
        Presented& operator=(const Presented&) = delete;

    private:
        Layer* m_layer;
        Layer::SavedValues m_saved;
    };

}

DamageTracker::DamageTracker()
    : m_id(nextTrackerId())
{ }

void DamageTracker::reset()
{
    m_id = nextTrackerId();
    m_backdrops.clear();
}

DeviceBox DamageTracker::deviceBox(const AffineTransform& placement, const Rect& area, const DeviceBox& clip)
{
    if (area.isNull() || area.isEmpty())
        return {};
    Rect r = placement.apply(area);
    // A pixel of margin for antialiased edges.
    return DeviceBox::enclosing(r.minX() - 1, r.minY() - 1, r.maxX() + 1, r.maxY() + 1).intersected(clip);
}

DeviceBox DamageTracker::innerBox(const AffineTransform& placement, const Rect& area, const DeviceBox& clip)
{
    Rect r = placement.apply(area);
    return DeviceBox::inside(r.minX(), r.minY(), r.maxX(), r.maxY()).intersected(clip);
}

void DamageTracker::add(const DeviceBox& box)
{
    if (box.isEmpty())
        return;
    m_damage.push_back(box);
    m_damageSteps.push_back(m_step);
}

void DamageTracker::addWhole(const DeviceBox& box)
{
    if (box.isEmpty())
        return;
    m_whole.push_back(box);
    m_wholeSteps.push_back(m_step);
}

void DamageTracker::addCover(const DeviceBox& box)
{
    if (!box.isEmpty())
        m_covers.emplace_back(box, ++m_step);
}

void DamageTracker::addVeil(const DeviceBox& box)
{
    if (!box.isEmpty())
        m_veils.emplace_back(box, ++m_step);
}

// The veils of the backdrops in a tree passed over as it was (still, and
// so moving nothing under them of its own), as they were last found.
void DamageTracker::addVeilsWithin(const Layer& layer)
{
    for (const auto& backdrop : m_backdrops) {
        auto shown = backdrop.layer.lock();
        if (!shown || shown->m_damage.tracker != m_id || !shown->m_damage.drawn)
            continue;
        for (const Layer* above = shown.get(); above; above = above->superlayer()) {
            if (above == &layer) {
                addVeil(backdrop.veil);
                break;
            }
        }
    }
}

void DamageTracker::noteMotion(const DeviceBox& box, std::optional<double> next)
{
    m_motions.push_back({ box, m_step, next });
}

// Whether a box drawn at the step lies wholly under a cover or a veil drawn after it.
bool DamageTracker::hidden(const DeviceBox& box, uint64_t step) const
{
    auto over = [&](const auto& hider) { return hider.second > step && hider.first.contains(box); };
    return std::any_of(m_covers.begin(), m_covers.end(), over) || std::any_of(m_veils.begin(), m_veils.end(), over);
}

DamageTracker::Result DamageTracker::collect(Layer& root, double scale, const DeviceBox& area, double mediaTime)
{
    if (scale != m_scale) {
        reset();
        m_scale = scale;
    }
    m_mediaTime = mediaTime;
    m_moves = false;
    m_nextChange.reset();
    m_damage.clear();
    m_damageSteps.clear();
    m_covers.clear();
    m_veils.clear();
    m_motions.clear();
    m_whole.clear();
    m_wholeSteps.clear();
    m_step = 0;
    visit(root, AffineTransform::makeScale(scale, scale), area, false, 1);

    // What moves under a page painted over it, or under a backdrop that
    // blurs it, asks for no frames: it stands as a page off the window
    // does, and moves on once what covers it goes (a change that damages).
    for (const Motion& motion : m_motions) {
        if (hidden(motion.box, motion.step))
            continue;
        if (!motion.next)
            m_moves = true;
        else
            m_nextChange = std::min(m_nextChange.value_or(*motion.next), *motion.next);
    }

    // What changed under a page painted opaque over it shows nothing.
    auto uncovered = [this](const std::vector<DeviceBox>& boxes, const auto& steps) {
        std::vector<DeviceBox> shown;
        for (size_t i = 0; i < boxes.size(); ++i) {
            bool covered = std::any_of(m_covers.begin(), m_covers.end(),
                [&](const auto& cover) { return cover.second > steps[i] && cover.first.contains(boxes[i]); });
            if (!covered)
                shown.push_back(boxes[i]);
        }
        return shown;
    };
    m_damage = uncovered(m_damage, m_damageSteps);
    std::vector<DeviceBox> whole = uncovered(m_whole, m_wholeSteps);

    // A layer that blurs what lies under it reads every pixel under its
    // bounds: where any changed, it is drawn anew over all of them.
    std::erase_if(m_backdrops, [&](const Backdrop& backdrop) {
        auto layer = backdrop.layer.lock();
        return !layer || layer->m_damage.tracker != m_id || !layer->m_damage.drawn;
    });
    for (bool grew = true; grew && !m_damage.empty();) {
        grew = false;
        for (const auto& backdrop : m_backdrops) {
            DeviceBox box = backdrop.layer.lock()->m_damage.box;
            bool touched = std::any_of(m_damage.begin(), m_damage.end(),
                [&](const DeviceBox& d) { return d.intersects(box) && !d.contains(box); });
            bool covered
                = std::any_of(m_damage.begin(), m_damage.end(), [&](const DeviceBox& d) { return d.contains(box); });
            if (touched && !covered) {
                m_damage.push_back(box);
                grew = true;
            }
        }
    }
    std::vector<DeviceBox> covers;
    for (const auto& cover : m_covers)
        covers.push_back(cover.first);
    return { simplify(std::move(m_damage)), m_moves, m_nextChange, std::move(whole), std::move(covers) };
}

// Each visit answers the device box of the layer's whole tree as drawn now,
// and adds to the damage what changed, unless `quiet`: a layer above it
// already damaged all it covers, then and now.
DeviceBox DamageTracker::visit(
    Layer& layer, const AffineTransform& parent, const DeviceBox& clip, bool quiet, double fade)
{
    auto& record = layer.m_damage;
    bool known = record.tracker == m_id && record.drawn;
    Presented presented(layer, m_mediaTime);
    bool transition = layer.activeTransition(m_mediaTime).has_value();
    if (!transition && (layer.isHidden() || layer.opacity() <= 0)) {
        if (known && !quiet) {
            add(record.box);
            add(record.lost);
        }
        record = {};
        record.tracker = m_id;
        return {};
    }
    AffineTransform placement = layer.transformToSuperlayer().concat(parent);
    // (An animation that only places the layer leaves its tree's stamp: one
    // added since is found by the layer animating.)
    if (known && !record.moves && record.tree == layer.treeVersion() && record.placement == placement
        && record.clip == clip && record.fade == fade && !layer.hasRunningAnimations()) {
        addCover(record.cover);
        addVeilsWithin(layer);
        for (const auto& part : record.whole)
            addWhole(part);
        return record.box;
    }

    // Moving by itself (a transition, particles, a moving mask) or by its
    // animations.
    bool runsByItself = transition || layer.movesByItself() || (layer.mask() && layer.mask()->isTimeDependent());
    bool moves = runsByItself || layer.hasRunningAnimations();
    size_t hash = sublayerHash(layer);
    // Its own drawing changed, or where it lands: all its tree showed and
    // shows is damage. Sublayers reordered or swapped, or a mask changed,
    // change how the whole tree looks too.
    bool reordered = known && record.sublayerHash != hash && record.sublayers == layer.sublayers().size();
    // An animation that holds its value a while (a pause between two
    // steps) shows nothing new: only a value that moved is damage.
    auto presentedValues = presented.values();
    bool animates
        = runsByItself || (layer.hasRunningAnimations() && !samePresentedValues(presentedValues, record.presented));
    bool whole = !known || animates || record.own != layer.ownVersion() || !(record.placement == placement)
        || !(record.clip == clip) || reordered || (layer.mask() && record.tree != layer.treeVersion());
    auto area = LayerRenderer::ownArea(layer, m_scale);
    DeviceBox box = area ? deviceBox(placement, *area, clip) : clip;
    DeviceBox inner = clip;
    if (layer.masksToBounds())
        inner = deviceBox(placement, layer.bounds(), clip);
    // Nothing shows beyond where a mask has ink (one without sublayers: its
    // background, picture or drawing, as placed now).
    if (const auto& mask = layer.mask(); mask && mask->sublayers().empty() && !mask->hasRunningAnimations()) {
        if (auto ink = LayerRenderer::ownArea(*mask, m_scale)) {
            DeviceBox masked = deviceBox(mask->transformToSuperlayer().concat(placement), *ink, clip);
            inner = inner.intersected(masked);
            box = box.intersected(masked);
        }
    }
    // Its background, where it is opaque on screen, hides what was drawn
    // before it; its sublayers are drawn after it.
    double opacity = layer.opacity();
    DeviceBox cover;
    bool upright = placement.b == 0 && placement.c == 0;
    bool filled = layer.backgroundColor().a >= 1 || layer.isOpaque();
    if (fade * opacity >= 1 && !moves && !layer.mask() && filled && layer.cornerRadius() <= 0 && upright
        && !layer.drawsOntoBackdrop())
        cover = innerBox(placement, layer.bounds(), clip);
    addCover(cover);
    size_t firstWhole = m_whole.size();
    if (record.roughEdges)
        addWhole(box);
    // (Painted from a kept picture, a tree is cut cleanly.)
    if (record.straight && !LayerRenderer::clipsCleanly(layer, placement))
        addWhole(inner);
    // A backdrop shown whole blurs what lies under it out of sight.
    DeviceBox veil;
    if (fade * opacity >= 1 && !layer.mask() && upright && layer.drawsOntoBackdrop())
        veil = innerBox(placement, layer.bounds(), clip);
    addVeil(veil);
    // Under a mask or inside a transition nothing is surely opaque.
    double inside = layer.mask() || transition ? 0 : fade * opacity;
    bool treeMoves = moves;
    // In the order they are drawn: by z position, then as listed. (Visits
    // only read the tree: the list is walked where it lies unless it must be
    // sorted, which spares every frame a copy per layer.)
    auto visitSublayer = [&](Layer& sub) {
        box = box.united(visit(sub, placement, inner, quiet || whole, inside));
        treeMoves = treeMoves || sub.m_damage.moves;
        if (sub.m_damage.cover.area() > cover.area())
            cover = sub.m_damage.cover;
    };
    const auto& listed = layer.sublayers();
    if (std::any_of(listed.begin(), listed.end(), [](const auto& sub) { return sub->zPosition() != 0; })) {
        std::vector<Layer*> sublayers;
        sublayers.reserve(listed.size());
        for (const auto& sub : listed)
            sublayers.push_back(sub.get());
        std::stable_sort(sublayers.begin(), sublayers.end(),
            [](const Layer* a, const Layer* b) { return a->zPosition() < b->zPosition(); });
        for (Layer* sub : sublayers)
            visitSublayer(*sub);
    } else {
        for (const auto& sub : listed)
            visitSublayer(*sub);
    }
    // A mask, or a transition, is drawn over the tree as a whole.
    if ((layer.mask() && record.straight) || transition)
        addWhole(box);
    if (!quiet) {
        if (whole) {
            if (known)
                add(record.box);
            add(box);
        }
        // Sublayers taken away since.
        add(record.lost);
    }
    if (moves && !box.isEmpty()) {
        // Animations holding still until a later step ask for no frames
        // until then.
        bool changing = runsByItself;
        std::optional<double> next;
        if (!changing) {
            next = layer.nextPresentationChange(m_mediaTime);
            changing = next && *next <= m_mediaTime;
        }
        if (changing)
            noteMotion(box, std::nullopt);
        else if (next)
            noteMotion(box, next);
    }
    record.tracker = m_id;
    record.drawn = true;
    record.moves = treeMoves && !box.isEmpty();
    record.own = layer.ownVersion();
    record.tree = layer.treeVersion();
    record.sublayers = layer.sublayers().size();
    record.sublayerHash = hash;
    record.placement = placement;
    record.clip = clip;
    record.box = box;
    record.lost = {};
    record.cover = cover;
    record.whole.assign(m_whole.begin() + long(firstWhole), m_whole.end());
    record.fade = fade;
    record.presented = std::move(presentedValues);
    if (layer.drawsOntoBackdrop()) {
        auto self = layer.weak_from_this();
        auto listed = std::find_if(m_backdrops.begin(), m_backdrops.end(), [&](const Backdrop& backdrop) {
            return !backdrop.layer.owner_before(self) && !self.owner_before(backdrop.layer);
        });
        if (listed == m_backdrops.end())
            m_backdrops.push_back({ self, veil });
        else
            listed->veil = veil;
    }
    return box;
}

std::vector<DeviceBox> DamageTracker::backdropBoxes() const
{
    std::vector<DeviceBox> boxes;
    for (const auto& backdrop : m_backdrops) {
        auto layer = backdrop.layer.lock();
        if (layer && layer->m_damage.tracker == m_id && layer->m_damage.drawn && !layer->m_damage.box.isEmpty())
            boxes.push_back(layer->m_damage.box);
    }
    return boxes;
}

std::vector<DeviceBox> DamageTracker::takeInWhole(std::vector<DeviceBox> boxes, const std::vector<DeviceBox>& whole)
{
    for (bool grew = !boxes.empty(); grew;) {
        grew = false;
        for (const auto& part : whole) {
            int touching = 0;
            bool inside = false;
            for (const auto& box : boxes) {
                if (box.intersects(part)) {
                    ++touching;
                    inside = inside || box.contains(part);
                }
            }
            if (touching == 0 || (touching == 1 && inside))
                continue;
            // The part and the boxes it touches become one.
            DeviceBox joined = part;
            std::erase_if(boxes, [&](const DeviceBox& box) {
                if (!box.intersects(part))
                    return false;
                joined = joined.united(box);
                return true;
            });
            boxes.push_back(joined);
            grew = true;
        }
    }
    return boxes;
}

std::vector<DeviceBox> DamageTracker::simplify(std::vector<DeviceBox> boxes)
{
    std::erase_if(boxes, [](const DeviceBox& b) { return b.isEmpty(); });
    // Overlapping boxes become one where that adds nothing to draw (boxes
    // round a dial overlap only at their corners: joined, they would take in
    // the dial).
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size() && !merged; ++j)
                if (boxes[i].intersects(boxes[j])
                    && boxes[i].united(boxes[j]).area() <= boxes[i].area() + boxes[j].area()) {
                    boxes[i] = boxes[i].united(boxes[j]);
                    boxes.erase(boxes.begin() + long(j));
                    merged = true;
                }
    }
    // Then the pair whose union adds least, while there are too many.
    while (boxes.size() > kMaxBoxes) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                int64_t extra = boxes[i].united(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        // The union, and any other box it takes in, becomes one.
        DeviceBox joined = boxes[bi].united(boxes[bj]);
        std::erase_if(boxes, [&](const DeviceBox& b) { return joined.contains(b); });
        boxes.push_back(joined);
    }
    return boxes;
}

}
