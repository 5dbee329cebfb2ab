#pragma once

#include "platform/base/GLibHandles.h"
#include "platform/runtime/GLibLoopThread.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

typedef struct _GNetworkMonitor GNetworkMonitor;

namespace zx {

// GIO's network monitor (NetworkManager's state where it runs, else the
// kernel's routes), heard on a GLib loop thread of its own and told to the
// main run loop. GIO sends a monitor's signals to the context it was made on,
// so the monitor is made, heard and let go on that thread only; the main
// thread reads the state GIO last told, never the monitor itself.
class NetworkMonitor : public std::enable_shared_from_this<NetworkMonitor> {
public:
    // Reachability's flags.
    using Flags = unsigned;
    // Answers a new reference to the monitor; runs on the loop thread.
    using Maker = std::function<GNetworkMonitor*()>;
    using Listener = std::function<void()>;

    // GIO's default monitor, which GIO_USE_NETWORK_MONITOR chooses. It lives
    // as long as the process, as GIO's does: it keeps sending to the context
    // of its first user.
    static std::shared_ptr<NetworkMonitor> system();
    // A monitor of the caller's (tests: a GNetworkMonitorBase whose networks
    // they set through invoke()).
    static std::shared_ptr<NetworkMonitor> create(Maker maker, std::string threadName);
    ~NetworkMonitor();
    NetworkMonitor(const NetworkMonitor&) = delete;
    NetworkMonitor& operator=(const NetworkMonitor&) = delete;

    Flags flags() const { return m_flags.load(); }
    // Calls listener on the main thread after each change GIO tells of, until
    // removed; answers the id that removes it. Any thread.
    int addListener(Listener listener);
    void removeListener(int id);
    // Runs fn with the monitor on its loop thread, in a later turn of that loop.
    void invoke(std::function<void(GNetworkMonitor*)> fn);

    static constexpr const char* threadName = "zx-network";

private:
    explicit NetworkMonitor(std::string threadName);
    void start(Maker maker);
    // On the loop thread.
    void networkChanged();
    void tellListeners();

    GLibLoopThread m_loop;
    GObjectRef<GNetworkMonitor> m_monitor; // the loop thread's alone
    unsigned long m_handler { 0 };
    std::atomic<Flags> m_flags { 0 };
    std::mutex m_lock;
    std::map<int, Listener> m_listeners;
    int m_nextId { 1 };
};

} // namespace zx
