/*
 * Follows GLib's network state on a loop thread and turns it into reachability flags. The loop's
 * set-up makes the monitor, reads the first flags and connects the signal; each later signal
 * refreshes the flags and posts a reply that calls the listeners. The listener map is guarded by a
 * lock.
 */
#include "platform/net/NetworkMonitor.h"

#include "platform/base/NoDestructor.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/PostTask.h"

#include <gio/gio.h>

namespace zx {

namespace {

    // FULL is a way out; LIMITED and PORTAL have a network that needs
    // something done first (a captive portal's sign-in); LOCAL has no route out.
    NetworkMonitor::Flags flagsOf(GNetworkMonitor* monitor)
    {
        // No monitor or no available network gives 0, the same answer as LOCAL.
        if (!monitor || !g_network_monitor_get_network_available(monitor))
            return 0;
        switch (g_network_monitor_get_connectivity(monitor)) {
        case G_NETWORK_CONNECTIVITY_FULL:
            return Reachability::Reachable;
        case G_NETWORK_CONNECTIVITY_LIMITED:
        case G_NETWORK_CONNECTIVITY_PORTAL:
            return Reachability::ConnectionRequired;
        case G_NETWORK_CONNECTIVITY_LOCAL:
            break;
        }
        return 0;
    }

} // namespace

std::shared_ptr<NetworkMonitor> NetworkMonitor::system()
{
    // GLib keeps ownership of its default monitor, so an extra reference is taken for m_monitor to
    // release.
    static NoDestructor<std::shared_ptr<NetworkMonitor>> monitor(create(
        [] { return static_cast<GNetworkMonitor*>(g_object_ref(g_network_monitor_get_default())); }, threadName));
    return *monitor;
}

std::shared_ptr<NetworkMonitor> NetworkMonitor::create(Maker maker, std::string threadName)
{
    // A shared_ptr must own the object before start, as networkChanged relies on weak_from_this.
    std::shared_ptr<NetworkMonitor> monitor(new NetworkMonitor(std::move(threadName)));
    monitor->start(std::move(maker));
    return monitor;
}

NetworkMonitor::NetworkMonitor(std::string threadName)
    : m_loop(std::move(threadName))
{ }

NetworkMonitor::~NetworkMonitor()
{
    // The thread lets the monitor go before it ends, so no signal reaches
    // this object once it is joined.
    m_loop.stop();
}

void NetworkMonitor::start(Maker maker)
{
    auto setUp = [this, maker = std::move(maker)] {
        m_monitor.reset(maker());
        m_flags = flagsOf(m_monitor.get());
        if (!m_monitor)
            return;
        m_handler = g_signal_connect_swapped(m_monitor.get(), "network-changed",
            G_CALLBACK(+[](NetworkMonitor* self) { self->networkChanged(); }), this);
    };
    auto tearDown = [this] {
        // Disconnected before the reference is dropped: GLib's default monitor lives on and would
        // otherwise call into a destroyed object. The handler stays unset when the maker returned
        // null.
        if (m_handler)
            g_signal_handler_disconnect(m_monitor.get(), m_handler);
        m_monitor.reset();
    };
    m_loop.start(std::move(setUp), std::move(tearDown));
}

void NetworkMonitor::networkChanged()
{
    m_flags = flagsOf(m_monitor.get());
    // A weak pointer lets a queued reply find the object gone and do nothing, without prolonging
    // its life.
    std::weak_ptr<NetworkMonitor> weak = weak_from_this();
    postReply(weak, [weak] {
        if (auto self = weak.lock())
            self->tellListeners();
    });
}

void NetworkMonitor::tellListeners()
{
    // Listeners run from a copy, outside the lock, so one may add or remove listeners while being
    // called. Such changes count from the next round, and calls go in order of id.
    std::map<int, Listener> listeners;
    {
        std::lock_guard guard(m_lock);
        listeners = m_listeners;
    }
    for (auto& [id, listener] : listeners)
        listener();
}

int NetworkMonitor::addListener(Listener listener)
{
    std::lock_guard guard(m_lock);
    int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void NetworkMonitor::removeListener(int id)
{
    std::lock_guard guard(m_lock);
    m_listeners.erase(id);
}

void NetworkMonitor::invoke(std::function<void(GNetworkMonitor*)> fn)
{
    // The function is handed null if the maker gave no monitor.
    m_loop.invoke([this, fn = std::move(fn)] { fn(m_monitor.get()); });
}

} // namespace zx
