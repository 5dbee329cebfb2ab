#pragma once

#include "platform/foundation/PlistValue.h"

#include <functional>
#include <optional>
#include <string>

namespace zx {

class WatchSession;

enum class WatchSessionActivationState { NotActivated = 0, Inactive = 1, Activated = 2 };

// A file the watch sent: where it lies now, and what came with it.
struct WatchSessionFile {
    std::string path;
    PlistDict metadata;
};

// What a watch session tells its owner. Calls may come on any thread (the
// thread the session's events arrive on), never while the session holds its lock.
class WatchSessionDelegate {
public:
    using ReplyHandler = std::function<void(const PlistDict&)>;

    virtual ~WatchSessionDelegate() = default;
    virtual void sessionActivationDidComplete(
        WatchSession&, WatchSessionActivationState, const std::optional<std::string>& error)
    { }
    virtual void sessionDidBecomeInactive(WatchSession&) { }
    virtual void sessionDidDeactivate(WatchSession&) { }
    virtual void sessionWatchStateDidChange(WatchSession&) { }
    virtual void sessionDidReceiveMessage(WatchSession&, const PlistDict& message, ReplyHandler replyHandler) { }
    virtual void sessionDidReceiveUserInfo(WatchSession&, const PlistDict& userInfo) { }
    virtual void sessionDidReceiveFile(WatchSession&, const WatchSessionFile& file) { }
};

} // namespace zx
