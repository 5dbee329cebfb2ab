#pragma once

#include "platform/services/WatchSessionDelegate.h"

#include "platform/foundation/PlistValue.h"

#include <memory>
#include <mutex>
#include <vector>

namespace zx {

class WatchSession;

// One dictionary handed to the session for the watch. It stays outstanding until
// the watch takes it or it is cancelled.
class WatchTransfer {
public:
    WatchTransfer(PlistDict userInfo, bool complication);

    const PlistDict& userInfo() const { return m_userInfo; }
    bool isCurrentComplicationInfo() const { return m_complication; }
    bool isTransferring() const;
    bool isCancelled() const;
    void cancel();

private:
    friend class WatchSession;
    enum class State { Outstanding, Delivered, Cancelled };

    PlistDict m_userInfo;
    bool m_complication { false };
    mutable std::mutex m_lock;
    State m_state { State::Outstanding };
};

// The connection to a companion watch. A desktop has no watch: the default session
// answers "not supported" and nothing it is given goes anywhere. It keeps every
// transfer it was handed, so a test (or a later call) can see what would have been
// sent; a test sets the pairing state to play a paired watch.
class WatchSession {
public:
    static std::shared_ptr<WatchSession> defaultSession();

    bool isSupported() const;
    bool isPaired() const;
    bool isWatchAppInstalled() const;
    bool isComplicationEnabled() const;
    int remainingComplicationUserInfoTransfers() const;
    bool isActivated() const;
    WatchSessionActivationState activationState() const;
    // Tells the delegate how activation ended: activated where sessions are
    // supported, else not activated, with an error.
    void activateSession();
    static constexpr const char* kNotSupportedError = "Watch sessions are not supported on this device.";

    // Not owned.
    WatchSessionDelegate* delegate() const;
    void setDelegate(WatchSessionDelegate* delegate);

    std::vector<std::shared_ptr<WatchTransfer>> outstandingUserInfoTransfers() const;
    std::shared_ptr<WatchTransfer> transferUserInfo(PlistDict userInfo);
    // Uses one of the remaining complication transfers when there is one left.
    std::shared_ptr<WatchTransfer> transferCurrentComplicationUserInfo(PlistDict userInfo);

    // State a real connection would report; set by tests.
    void setSupported(bool supported);
    void setPaired(bool paired);
    void setWatchAppInstalled(bool installed);
    void setComplicationEnabled(bool enabled);
    void setRemainingComplicationUserInfoTransfers(int remaining);

    // Every transfer handed to the session, in order, and a way to play the watch
    // receiving what is outstanding.
    std::vector<std::shared_ptr<WatchTransfer>> allTransfers() const;
    void deliverOutstandingTransfers();

    // A test playing the watch: its events reach the delegate on the calling thread.
    void receiveMessage(const PlistDict& message, WatchSessionDelegate::ReplyHandler replyHandler = {});
    void receiveUserInfo(const PlistDict& userInfo);
    void receiveFile(const WatchSessionFile& file);
    // The system switching to another watch: inactive, then deactivated.
    void deactivate();
    // After setPaired or setWatchAppInstalled: the delegate hears of the change.
    void notifyWatchStateChanged();

private:
    std::shared_ptr<WatchTransfer> enqueue(PlistDict userInfo, bool complication);

    mutable std::mutex m_lock;
    bool m_supported { false };
    bool m_paired { false };
    bool m_watchAppInstalled { false };
    bool m_complicationEnabled { false };
    int m_remainingComplicationTransfers { 0 };
    bool m_activated { false };
    WatchSessionDelegate* m_delegate { nullptr };
    std::vector<std::shared_ptr<WatchTransfer>> m_transfers;
};

} // namespace zx
