#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zx {

class Layer;

// Keeps the layers that carry animations and, once per frame, lets each send
// its start and stop notices. Work that must wait for the next frame (the
// completion of an animation block that changed nothing) is queued here too.
class AnimationScheduler {
public:
    static AnimationScheduler& shared();

    void add(const std::shared_ptr<Layer>& layer);
    void enqueue(std::function<void()> work);
    // Sends the notices due at the current media time; answers true while anything is still animating.
    bool tick();
    bool hasWork() const;
    // The media time when tick next has something to do (queued work: now),
    // if ever. Animations that only run, starting and ending later or never,
    // need no tick meanwhile: frames are the compositor's business.
    std::optional<double> nextEvent(double mediaTime) const;

private:
    std::vector<std::weak_ptr<Layer>> m_layers;
    std::vector<std::function<void()>> m_queued;
};

}
