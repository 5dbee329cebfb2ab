#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zx {

class Layer;

// Keeps the layers that carry animations and, once per frame, lets each send
// its start and stop notices. Work that must wait for the next frame (the
// completion of an animation block that changed nothing) is queued here too.
// Each layer's next notice is remembered, so a frame visits only the layers
// with a notice due. Layers whose animations have no notice left (they run
// on for ever or only hold their end: those of pages kept off screen) rest
// apart and a frame does not look at them at all, so that a frame costs the
// same however many such pages were kept; they come back when their
// animations or the time they run on change.
class AnimationScheduler {
public:
    static AnimationScheduler& shared();

    void add(const std::shared_ptr<Layer>& layer);
    void enqueue(std::function<void()> work);
    // Sends the notices due at the current media time; answers true while anything is still animating.
    bool tick();
    bool hasWork() const;
    // How many layers a tick and nextEvent look at (those that may still send
    // a notice), and how many rest apart with none left.
    size_t watchedLayerCount() const { return m_layers.size(); }
    size_t restingLayerCount() const { return m_resting.size(); }
    // The media time when tick next has something to do (queued work: now),
    // if ever. Animations that only run, starting and ending later or never,
    // need no tick meanwhile: frames are the compositor's business.
    std::optional<double> nextEvent(double mediaTime) const;

    // The layer's animations changed (added, taken away): its next notice is
    // found again on the next tick.
    static void animationsChanged(Layer& layer);
    // The time of some layers moved against media time (a layer's begin
    // time, speed or offset set, or a layer moved under another time):
    // every next notice is found again.
    static void timingChanged() { s_timingEpoch.fetch_add(1, std::memory_order_relaxed); }
    // The layer goes: it is forgotten.
    static void layerGone(Layer& layer);

private:
    struct Entry {
        Layer* layer { nullptr }; // nullptr once it went
        // The media time of its next notice (infinity: none); NaN: not known.
        double next { 0 };
        // When it was first listed: layers that wake together are looked at
        // in that order, as they were before they rested.
        uint64_t listed { 0 };
    };
    double nextOf(const Entry& entry, double mediaTime) const;
    Entry* entryOf(const Layer& layer);
    // Brings a resting layer back among those looked at, its next notice to
    // be found again; answers whether it rested.
    bool wake(Layer& layer);

    std::vector<Entry> m_layers;
    // Layers with animations but no notice to send, found for m_epoch, and
    // when each was first listed.
    std::unordered_map<Layer*, uint64_t> m_resting;
    uint64_t m_listed { 0 };
    std::vector<std::function<void()>> m_queued;
    uint64_t m_epoch { 0 };
    double m_lastTick { 0 };
    // (Layers drawn for a moment on another thread may go there.)
    static inline std::atomic<uint64_t> s_timingEpoch { 0 };
};

}
