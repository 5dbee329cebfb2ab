#include "platform/layers/AnimationScheduler.h"

#include "platform/layers/Layer.h"

#include <algorithm>

namespace zx {

AnimationScheduler& AnimationScheduler::shared()
{
    static AnimationScheduler scheduler;
    return scheduler;
}

void AnimationScheduler::add(const std::shared_ptr<Layer>& layer)
{
    for (const auto& known : m_layers)
        if (known.lock() == layer)
            return;
    m_layers.push_back(layer);
}

void AnimationScheduler::enqueue(std::function<void()> work)
{
    m_queued.push_back(std::move(work));
}

bool AnimationScheduler::tick()
{
    double now = currentMediaTime();
    // Notices may add or remove animations (and layers), so work on a copy.
    auto layers = m_layers;
    for (const auto& weak : layers)
        if (auto layer = weak.lock())
            layer->processAnimationEvents(now);
    auto queued = std::move(m_queued);
    m_queued.clear();
    for (auto& work : queued)
        work();
    std::erase_if(m_layers, [](const std::weak_ptr<Layer>& weak) {
        auto layer = weak.lock();
        return !layer || !layer->hasAnimations();
    });
    return hasWork();
}

std::optional<double> AnimationScheduler::nextEvent(double mediaTime) const
{
    if (!m_queued.empty())
        return mediaTime;
    std::optional<double> next;
    for (const auto& weak : m_layers)
        if (auto layer = weak.lock())
            if (auto at = layer->nextAnimationEvent(mediaTime))
                next = std::min(next.value_or(*at), *at);
    return next;
}

bool AnimationScheduler::hasWork() const
{
    return !m_layers.empty() || !m_queued.empty();
}

}
