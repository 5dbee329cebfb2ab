#pragma once

#include "platform/foundation/PlistValue.h"
#include "platform/foundation/ThreadId.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zx {

struct Notification {
    std::string name;
    const void* object { nullptr };
    PlistDict userInfo;
};

// Identifies one registration; 0 is never handed out.
using ObserverToken = std::uint64_t;

// Broadcasts named notifications inside the process. Observers run on the posting
// thread, in the order they were added. An observer added during a post is first
// called by the next post; one removed during a post is not called again, not even
// later in the same post.
//
// Observers are added and removed on the main thread (checked in debug and test
// builds); a post may come from any thread. removeObserver waits for a call of
// that observer already running on another thread, so once it returns no handler
// of the observer runs and an owner may go. A handler therefore must not wait
// for the thread that removes it.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // name: the notification to observe ("" observes every name); object: only
    // notifications posted with that object (nullptr: any object).
    ObserverToken addObserver(const std::string& name, const void* object, Handler handler);
    void removeObserver(ObserverToken token);

    void post(const std::string& name, const void* object = nullptr, PlistDict userInfo = {});
    void post(const Notification& notification);

private:
    struct Observer {
        ObserverToken token { 0 };
        std::string name;
        const void* object { nullptr };
        Handler handler;
        // Guarded by m_mutex.
        bool removed { false };
        std::vector<ThreadId> runningOn;
    };

    bool beginDelivery(Observer& observer);
    void endDelivery(Observer& observer);

    std::mutex m_mutex;
    std::condition_variable m_deliveryEnded;
    std::vector<std::shared_ptr<Observer>> m_observers;
    ObserverToken m_nextToken { 1 };
};

} // namespace zx
