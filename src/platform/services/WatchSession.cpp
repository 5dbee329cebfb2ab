/*
 * Plays the connection to a watch from flags that setters change, and keeps each transfer it is
 * handed in one list. The session's lock guards the flags, the delegate pointer and the list,
 * while each transfer guards its own state with a second lock. Delegate calls are made after the
 * session's lock is released, because a delegate that asks the session something would otherwise
 * lock the same mutex twice. Transfers change state in place and stay in the list, so the
 * outstanding ones are filtered out on request.
 */
#include "platform/services/WatchSession.h"

#include "platform/base/NoDestructor.h"

namespace zx {

WatchTransfer::WatchTransfer(PlistDict userInfo, bool complication)
    : m_userInfo(std::move(userInfo))
    , m_complication(complication)
{ }

bool WatchTransfer::isTransferring() const
{
    std::lock_guard guard(m_lock);
    return m_state == State::Outstanding;
}

bool WatchTransfer::isCancelled() const
{
    std::lock_guard guard(m_lock);
    return m_state == State::Cancelled;
}

void WatchTransfer::cancel()
{
    std::lock_guard guard(m_lock);
    // Only an outstanding transfer can be cancelled. One already delivered stays delivered, and
    // isCancelled() goes on answering false for it.
    if (m_state == State::Outstanding)
        m_state = State::Cancelled;
}

std::shared_ptr<WatchSession> WatchSession::defaultSession()
{
    static NoDestructor<std::shared_ptr<WatchSession>> session(std::make_shared<WatchSession>());
    return *session;
}

bool WatchSession::isSupported() const
{
    std::lock_guard guard(m_lock);
    return m_supported;
}

bool WatchSession::isPaired() const
{
    std::lock_guard guard(m_lock);
    return m_paired;
}

bool WatchSession::isWatchAppInstalled() const
{
    std::lock_guard guard(m_lock);
    return m_watchAppInstalled;
}

bool WatchSession::isComplicationEnabled() const
{
    std::lock_guard guard(m_lock);
    return m_complicationEnabled;
}

int WatchSession::remainingComplicationUserInfoTransfers() const
{
    std::lock_guard guard(m_lock);
    return m_remainingComplicationTransfers;
}

bool WatchSession::isActivated() const
{
    std::lock_guard guard(m_lock);
    return m_activated;
}

WatchSessionActivationState WatchSession::activationState() const
{
    std::lock_guard guard(m_lock);
    // Inactive is not answered here, even from within sessionDidBecomeInactive: the session knows
    // only activated or not.
    return m_activated ? WatchSessionActivationState::Activated : WatchSessionActivationState::NotActivated;
}

void WatchSession::activateSession()
{
    WatchSessionDelegate* delegate = nullptr;
    bool activated = false;
    {
        std::lock_guard guard(m_lock);
        // Activation copies the support flag of this moment. A later setSupported() does not
        // change m_activated until activateSession() runs again.
        m_activated = m_supported;
        activated = m_activated;
        delegate = m_delegate;
    }
    // Without a delegate the new state stands but nobody is told, and a delegate set afterwards
    // does not hear of it. Set the delegate before activating.
    if (!delegate)
        return;
    if (activated)
        delegate->sessionActivationDidComplete(*this, WatchSessionActivationState::Activated, std::nullopt);
    else
        delegate->sessionActivationDidComplete(*this, WatchSessionActivationState::NotActivated, kNotSupportedError);
}

WatchSessionDelegate* WatchSession::delegate() const
{
    std::lock_guard guard(m_lock);
    return m_delegate;
}

void WatchSession::setDelegate(WatchSessionDelegate* delegate)
{
    std::lock_guard guard(m_lock);
    m_delegate = delegate;
}

void WatchSession::receiveMessage(const PlistDict& message, WatchSessionDelegate::ReplyHandler replyHandler)
{
    // delegate() locks only while it reads the pointer, so the call itself runs unlocked. The
    // session does not own the target, which must stay alive until the call returns. With no
    // delegate the reply handler is dropped without being called.
    if (auto* target = delegate())
        target->sessionDidReceiveMessage(*this, message, std::move(replyHandler));
}

void WatchSession::receiveUserInfo(const PlistDict& userInfo)
{
    if (auto* target = delegate())
        target->sessionDidReceiveUserInfo(*this, userInfo);
}

void WatchSession::receiveFile(const WatchSessionFile& file)
{
    if (auto* target = delegate())
        target->sessionDidReceiveFile(*this, file);
}

void WatchSession::deactivate()
{
    {
        // Cleared before the callbacks, so a delegate that asks isActivated() in either of them
        // gets false.
        std::lock_guard guard(m_lock);
        m_activated = false;
    }
    // Both calls go to the delegate read here, even if the first one sets another.
    if (auto* target = delegate()) {
        target->sessionDidBecomeInactive(*this);
        target->sessionDidDeactivate(*this);
    }
}

void WatchSession::notifyWatchStateChanged()
{
    if (auto* target = delegate())
        target->sessionWatchStateDidChange(*this);
}

std::vector<std::shared_ptr<WatchTransfer>> WatchSession::outstandingUserInfoTransfers() const
{
    std::lock_guard guard(m_lock);
    std::vector<std::shared_ptr<WatchTransfer>> outstanding;
    for (const auto& transfer : m_transfers) {
        // isTransferring() takes the transfer's lock while the session's is held. The order is
        // session first, then transfer, so code holding a transfer's lock must not call into the
        // session.
        if (transfer->isTransferring())
            outstanding.push_back(transfer);
    }
    return outstanding;
}

std::shared_ptr<WatchTransfer> WatchSession::transferUserInfo(PlistDict userInfo)
{
    return enqueue(std::move(userInfo), false);
}

std::shared_ptr<WatchTransfer> WatchSession::transferCurrentComplicationUserInfo(PlistDict userInfo)
{
    {
        std::lock_guard guard(m_lock);
        // The allowance stops at zero but does not hold anything back: with 1 left, two calls
        // leave 0 and still queue two transfers marked as complication info. The block ends before
        // enqueue(), which takes the same lock.
        if (m_remainingComplicationTransfers > 0)
            --m_remainingComplicationTransfers;
    }
    return enqueue(std::move(userInfo), true);
}

std::shared_ptr<WatchTransfer> WatchSession::enqueue(PlistDict userInfo, bool complication)
{
    auto transfer = std::make_shared<WatchTransfer>(std::move(userInfo), complication);
    std::lock_guard guard(m_lock);
    m_transfers.push_back(transfer);
    return transfer;
}

void WatchSession::setSupported(bool supported)
{
    std::lock_guard guard(m_lock);
    m_supported = supported;
}

void WatchSession::setPaired(bool paired)
{
    std::lock_guard guard(m_lock);
    m_paired = paired;
}

void WatchSession::setWatchAppInstalled(bool installed)
{
    std::lock_guard guard(m_lock);
    m_watchAppInstalled = installed;
}

void WatchSession::setComplicationEnabled(bool enabled)
{
    std::lock_guard guard(m_lock);
    m_complicationEnabled = enabled;
}

void WatchSession::setRemainingComplicationUserInfoTransfers(int remaining)
{
    std::lock_guard guard(m_lock);
    m_remainingComplicationTransfers = remaining;
}

std::vector<std::shared_ptr<WatchTransfer>> WatchSession::allTransfers() const
{
    std::lock_guard guard(m_lock);
    return m_transfers;
}

void WatchSession::deliverOutstandingTransfers()
{
    std::lock_guard guard(m_lock);
    for (const auto& transfer : m_transfers) {
        // The state is read directly because isTransferring() would lock this mutex a second time.
        // Checking and setting under one lock keeps a concurrent cancel() from being overwritten.
        std::lock_guard transferGuard(transfer->m_lock);
        if (transfer->m_state == WatchTransfer::State::Outstanding)
            transfer->m_state = WatchTransfer::State::Delivered;
    }
}

} // namespace zx
