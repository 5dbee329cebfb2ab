#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace zx {

class RouteWatcher;
class Timer;

// Whether this machine has a usable network route, and a callback when that
// changes. The state comes from a probe: by default one that reads the
// network interfaces (getifaddrs) and the routing table; tests inject their
// own.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    enum Flag : unsigned {
        Reachable = 1u << 1,
        // Interfaces are up but there is no default route yet (a connection
        // has to be made first).
        ConnectionRequired = 1u << 2,
    };
    using Flags = unsigned;
    using Probe = std::function<Flags()>;
    using ChangeCallback = std::function<void(Reachability&)>;

    // With the system's probe: the notifier hears of changes from the
    // kernel's route notifications, and polls only where those cannot be had.
    Reachability();
    // With the given probe (tests): the notifier polls it on the main run loop.
    explicit Reachability(Probe probe);
    ~Reachability();

    static std::shared_ptr<Reachability> forInternetConnection() { return std::make_shared<Reachability>(); }
    // Interfaces up with a non-loopback address, and a default route.
    static Probe systemProbe();

    // Probes now.
    Flags currentFlags() const;
    bool isReachable() const { return (currentFlags() & Reachable) != 0; }
    bool connectionRequired() const { return (currentFlags() & ConnectionRequired) != 0; }

    // Calls back on the main thread whenever the flags change. A notifier
    // that polls probes every `interval` seconds on the main run loop
    // (zx::Clock); one that hears the kernel probes after each burst of route,
    // address or link changes.
    void startNotifier(ChangeCallback callback, double interval = 5.0);
    // Ends the notifier; its route watcher's thread is joined.
    void stopNotifier();
    // Whether the running notifier hears the kernel rather than polling.
    bool watchesRouteChanges() const;
    // Probes once and calls back when the flags differ from the last probe.
    void checkForChange();
    Flags lastFlags() const;

private:
    Probe m_probe;
    bool m_isSystemProbe { false };
    mutable std::mutex m_lock;
    ChangeCallback m_callback;
    std::shared_ptr<Timer> m_timer;
    std::unique_ptr<RouteWatcher> m_watcher;
    Flags m_lastFlags { 0 };
};

} // namespace zx
