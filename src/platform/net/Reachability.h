#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace zx {

class NetworkMonitor;
class Timer;

// Whether this machine has a usable way to the network, and a callback when
// that changes. The state comes from a probe: by default GIO's network
// monitor (NetworkMonitor::system()); tests inject a probe or a monitor of
// their own.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    enum Flag : unsigned {
        Reachable = 1u << 1,
        // There is a network but no way out yet (a connection or a captive
        // portal's sign-in has to be made first).
        ConnectionRequired = 1u << 2,
    };
    using Flags = unsigned;
    using Probe = std::function<Flags()>;
    using ChangeCallback = std::function<void(Reachability&)>;

    // With the system's monitor: the notifier hears of its changes.
    Reachability();
    // With the given monitor: the notifier hears of its changes.
    explicit Reachability(std::shared_ptr<NetworkMonitor> monitor);
    // With the given probe (tests): the notifier polls it on the main run loop.
    explicit Reachability(Probe probe);
    ~Reachability();

    static std::shared_ptr<Reachability> forInternetConnection() { return std::make_shared<Reachability>(); }
    // What the system's network monitor last told.
    static Probe systemProbe();

    // Probes now.
    Flags currentFlags() const;
    bool isReachable() const { return (currentFlags() & Reachable) != 0; }
    bool connectionRequired() const { return (currentFlags() & ConnectionRequired) != 0; }

    // Calls back on the main thread whenever the flags change. A notifier
    // with a probe polls it every `interval` seconds on the main run loop
    // (zx::Clock); one with a monitor probes after each change it tells of.
    void startNotifier(ChangeCallback callback, double interval = 5.0);
    void stopNotifier();
    // Whether the running notifier hears a network monitor rather than polling.
    bool watchesRouteChanges() const;
    // Probes once and calls back when the flags differ from the last probe.
    void checkForChange();
    Flags lastFlags() const;

private:
    std::shared_ptr<NetworkMonitor> m_monitor;
    Probe m_probe;
    mutable std::mutex m_lock;
    ChangeCallback m_callback;
    std::shared_ptr<Timer> m_timer;
    int m_listener { 0 };
    Flags m_lastFlags { 0 };
};

} // namespace zx
