/*
 * Reads the network flags through a probe and calls back when they differ from the last ones kept.
 * startNotifier() has either a monitor's listener or a repeating timer call checkForChange(),
 * which probes again and compares. m_lock guards the callback, the last flags and the timer or
 * listener in use; the probe and the callback run outside it.
 */
#include "platform/net/Reachability.h"

#include "platform/net/NetworkMonitor.h"
#include "platform/runtime/Timer.h"

namespace zx {

Reachability::Reachability()
    : Reachability(NetworkMonitor::system())
{ }

// The probe keeps a bare pointer; m_monitor, declared before m_probe, is set first and holds the
// monitor for as long as the probe exists.
Reachability::Reachability(std::shared_ptr<NetworkMonitor> monitor)
    : m_monitor(std::move(monitor))
    , m_probe([monitor = m_monitor.get()] { return monitor->flags(); })
{ }

Reachability::Reachability(Probe probe)
    : m_probe(std::move(probe))
{ }

Reachability::~Reachability()
{
    stopNotifier();
}

Reachability::Probe Reachability::systemProbe()
{
    return [monitor = NetworkMonitor::system()] { return monitor->flags(); };
}

Reachability::Flags Reachability::currentFlags() const
{
    return m_probe ? m_probe() : 0;
}

Reachability::Flags Reachability::lastFlags() const
{
    std::lock_guard guard(m_lock);
    return m_lastFlags;
}

void Reachability::startNotifier(ChangeCallback callback, double interval)
{
    stopNotifier();
    // A weak reference, so a running notifier does not keep the object alive. It is empty unless a
    // shared_ptr owns the object, and the checks then do nothing.
    std::weak_ptr<Reachability> weak = weak_from_this();
    auto check = [weak] {
        if (auto self = weak.lock())
            self->checkForChange();
    };
    // The listener is added before the first probe, so that no change falls
    // between the two.
    int listener = 0;
    std::shared_ptr<Timer> timer;
    if (m_monitor)
        listener = m_monitor->addListener(check);
    else
        timer = Timer::scheduled(interval, true, check);
    Flags now = currentFlags();
    std::lock_guard guard(m_lock);
    m_callback = std::move(callback);
    m_lastFlags = now;
    m_timer = std::move(timer);
    m_listener = listener;
}

void Reachability::stopNotifier()
{
    std::shared_ptr<Timer> timer;
    int listener = 0;
    {
        std::lock_guard guard(m_lock);
        timer.swap(m_timer);
        std::swap(listener, m_listener);
        m_callback = nullptr;
    }
    if (timer)
        timer->invalidate();
    if (listener)
        m_monitor->removeListener(listener);
}

bool Reachability::watchesRouteChanges() const
{
    std::lock_guard guard(m_lock);
    return m_listener != 0;
}

void Reachability::checkForChange()
{
    Flags now = currentFlags();
    ChangeCallback callback;
    {
        std::lock_guard guard(m_lock);
        if (now == m_lastFlags)
            return;
        m_lastFlags = now;
        // Copied so that it runs unlocked: a callback that asks lastFlags() or calls
        // stopNotifier() takes m_lock again, which must not be held by then.
        callback = m_callback;
    }
    if (callback)
        callback(*this);
}

} // namespace zx
