#include "platform/net/Reachability.h"

#include "platform/net/RouteWatcher.h"

#include "platform/base/Log.h"
#include "platform/runtime/Timer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>

namespace zx {

namespace {

    bool hasUsableInterface()
    {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0)
            return false;
        bool usable = false;
        for (ifaddrs* entry = list; entry && !usable; entry = entry->ifa_next) {
            if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) || !(entry->ifa_flags & IFF_RUNNING)
                || (entry->ifa_flags & IFF_LOOPBACK))
                continue;
            if (entry->ifa_addr->sa_family == AF_INET) {
                usable = true;
            } else if (entry->ifa_addr->sa_family == AF_INET6) {
                auto* address = reinterpret_cast<sockaddr_in6*>(entry->ifa_addr);
                usable = !IN6_IS_ADDR_LINKLOCAL(&address->sin6_addr);
            }
        }
        freeifaddrs(list);
        return usable;
    }

    bool hasDefaultRoute()
    {
        std::ifstream routes("/proc/net/route");
        std::string line;
        std::getline(routes, line);
        while (std::getline(routes, line)) {
            std::istringstream fields(line);
            std::string interface, destination;
            fields >> interface >> destination;
            if (destination == "00000000")
                return true;
        }
        std::ifstream routes6("/proc/net/ipv6_route");
        while (std::getline(routes6, line)) {
            // Destination ::/0 on a device other than loopback.
            if (line.rfind("00000000000000000000000000000000 00", 0) == 0 && line.find(" lo") == std::string::npos)
                return true;
        }
        return false;
    }

} // namespace

Reachability::Reachability()
    : m_probe(systemProbe())
    , m_isSystemProbe(true)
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
    return [] {
        if (!hasUsableInterface())
            return Flags { 0 };
        return hasDefaultRoute() ? Flags { Reachable } : Flags { ConnectionRequired };
    };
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
    std::weak_ptr<Reachability> weak = weak_from_this();
    auto check = [weak] {
        if (auto self = weak.lock())
            self->checkForChange();
    };
    // The watcher starts before the first probe, so that no change falls
    // between the two.
    std::unique_ptr<RouteWatcher> watcher;
    std::shared_ptr<Timer> timer;
    if (m_isSystemProbe) {
        watcher = RouteWatcher::watchKernel(check);
        if (!watcher) {
            static std::once_flag told;
            int error = errno;
            std::call_once(told, [&] {
                logInfo("route changes cannot be watched (%@); reachability is probed every %.1f s instead",
                    std::strerror(error), interval);
            });
        }
    }
    if (!watcher)
        timer = Timer::scheduled(interval, true, check);
    Flags now = currentFlags();
    std::lock_guard guard(m_lock);
    m_callback = std::move(callback);
    m_lastFlags = now;
    m_timer = std::move(timer);
    m_watcher = std::move(watcher);
}

void Reachability::stopNotifier()
{
    std::shared_ptr<Timer> timer;
    std::unique_ptr<RouteWatcher> watcher;
    {
        std::lock_guard guard(m_lock);
        timer.swap(m_timer);
        watcher.swap(m_watcher);
        m_callback = nullptr;
    }
    if (timer)
        timer->invalidate();
    // Destroying the watcher joins its thread.
    watcher.reset();
}

bool Reachability::watchesRouteChanges() const
{
    std::lock_guard guard(m_lock);
    return m_watcher != nullptr;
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
        callback = m_callback;
    }
    if (callback)
        callback(*this);
}

} // namespace zx
