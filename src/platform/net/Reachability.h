#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace zx {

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

    explicit Reachability(Probe probe = systemProbe());
    ~Reachability();

    static std::shared_ptr<Reachability> forInternetConnection() { return std::make_shared<Reachability>(); }
    // Interfaces up with a non-loopback address, and a default route.
    static Probe systemProbe();

    // Probes now.
    Flags currentFlags() const;
    bool isReachable() const { return (currentFlags() & Reachable) != 0; }
    bool connectionRequired() const { return (currentFlags() & ConnectionRequired) != 0; }

    // Calls back on the main thread whenever the flags change, probing every
    // `interval` seconds on the main run loop (zx::Clock).
    void startNotifier(ChangeCallback callback, double interval = 5.0);
    void stopNotifier();
    // Probes once and calls back when the flags differ from the last probe.
    void checkForChange();
    Flags lastFlags() const;

private:
    Probe m_probe;
    mutable std::mutex m_lock;
    ChangeCallback m_callback;
    std::shared_ptr<Timer> m_timer;
    Flags m_lastFlags { 0 };
};

} // namespace zx
