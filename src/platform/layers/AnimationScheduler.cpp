#include "platform/layers/AnimationScheduler.h"

#include "platform/layers/Layer.h"

#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zx {

namespace {

    constexpr double kNever = std::numeric_limits<double>::infinity();
    constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

}

AnimationScheduler& AnimationScheduler::shared()
{
    // Never destroyed: layers held by other static objects may go after it.
    static NoDestructor<AnimationScheduler> scheduler;
    return *scheduler;
}

AnimationScheduler::Entry* AnimationScheduler::entryOf(const Layer& layer)
{
    if (!layer.m_scheduled)
        return nullptr;
    auto it = std::find_if(m_layers.begin(), m_layers.end(), [&](const Entry& e) { return e.layer == &layer; });
    return it == m_layers.end() ? nullptr : &*it;
}

bool AnimationScheduler::wake(Layer& layer)
{
    auto resting = m_resting.find(&layer);
    if (resting == m_resting.end())
        return false;
    m_layers.push_back({ &layer, kUnknown, resting->second });
    m_resting.erase(resting);
    return true;
}

void AnimationScheduler::add(const std::shared_ptr<Layer>& layer)
{
    if (!layer)
        return;
    if (wake(*layer))
        return;
    if (auto* entry = entryOf(*layer)) {
        entry->next = kUnknown;
        return;
    }
    layer->m_scheduled = true;
    m_layers.push_back({ layer.get(), kUnknown, ++m_listed });
}

void AnimationScheduler::animationsChanged(Layer& layer)
{
    auto& scheduler = shared();
    if (scheduler.wake(layer))
        return;
    if (auto* entry = scheduler.entryOf(layer))
        entry->next = kUnknown;
}

void AnimationScheduler::layerGone(Layer& layer)
{
    auto& scheduler = shared();
    if (layer.m_scheduled && scheduler.m_resting.erase(&layer) == 0) {
        if (auto* entry = scheduler.entryOf(layer))
            entry->layer = nullptr;
    }
    layer.m_scheduled = false;
}

void AnimationScheduler::enqueue(std::function<void()> work)
{
    m_queued.push_back(std::move(work));
}

bool AnimationScheduler::tick()
{
    double now = currentMediaTime();
    // What was found for another time base, or before the clock went back,
    // is found again.
    if (m_epoch != s_timingEpoch || now < m_lastTick) {
        for (auto& entry : m_layers)
            entry.next = kUnknown;
        std::vector<Entry> woken;
        for (auto [layer, listed] : m_resting)
            woken.push_back({ layer, kUnknown, listed });
        m_resting.clear();
        std::sort(woken.begin(), woken.end(), [](const Entry& a, const Entry& b) { return a.listed < b.listed; });
        m_layers.insert(m_layers.end(), woken.begin(), woken.end());
    }
    m_epoch = s_timingEpoch;
    m_lastTick = now;
    // Notices may add or remove animations (and layers): layers added on the
    // way wait for the next tick, and a layer that goes is let go of after it.
    size_t count = m_layers.size();
    for (size_t i = 0; i < count; ++i) {
        // (Not known, NaN, is never later than now.)
        if (!m_layers[i].layer || m_layers[i].next > now)
            continue;
        // Held while its notices run, which may let go of it.
        auto layer = m_layers[i].layer->weak_from_this().lock();
        if (!layer)
            continue;
        layer->processAnimationEvents(now);
        if (!layer->hasAnimations()) {
            m_layers[i].layer = nullptr;
            layer->m_scheduled = false;
        } else if (auto next = layer->nextAnimationEvent(now)) {
            m_layers[i].next = *next;
        } else {
            // Nothing more to tell until its animations or its time change.
            m_resting.emplace(layer.get(), m_layers[i].listed);
            m_layers[i].layer = nullptr;
        }
    }
    auto queued = std::move(m_queued);
    m_queued.clear();
    for (auto& work : queued)
        work();
    std::erase_if(m_layers, [](const Entry& e) { return !e.layer; });
    return hasWork();
}

double AnimationScheduler::nextOf(const Entry& entry, double mediaTime) const
{
    if (m_epoch == s_timingEpoch && !std::isnan(entry.next))
        return entry.next;
    return entry.layer->nextAnimationEvent(mediaTime).value_or(kNever);
}

std::optional<double> AnimationScheduler::nextEvent(double mediaTime) const
{
    if (!m_queued.empty())
        return mediaTime;
    std::optional<double> next;
    auto consider = [&](double at) {
        if (at < kNever)
            next = std::min(next.value_or(at), at);
    };
    for (const auto& entry : m_layers) {
        if (entry.layer)
            consider(nextOf(entry, mediaTime));
    }
    // Resting layers were found to send nothing more under the time base
    // of then; under another one, they are asked again.
    if (m_epoch != s_timingEpoch) {
        for (const auto& resting : m_resting)
            consider(resting.first->nextAnimationEvent(mediaTime).value_or(kNever));
    }
    return next;
}

bool AnimationScheduler::hasWork() const
{
    return !m_layers.empty() || !m_resting.empty() || !m_queued.empty();
}

}
