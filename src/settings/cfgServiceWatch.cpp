/*
 * Sends the settings to the paired watch after a save. The saving thread strips the secrets and
 * decides whether a known value changed, then queues the send for the main thread. The send
 * replaces transfers still waiting and remembers a copy of the settings, against which the next
 * save is compared. Settings and watch copy have separate locks, which are never held together
 * here.
 */
#include "settings/cfgService.h"

#include "settings/cfgText.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/WatchSession.h"

namespace {

// What the user keeps to this program (the proxy password) never reaches the watch.
zx::PlistDict withoutSecrets(zx::PlistDict settings)
{
    for (const SettingRow& row : SettingsTable::rows()) {
        if (row.sharing == Sharing::ProgramOnly)
            settings.erase(row.key);
    }
    return settings;
}

} // namespace

bool cfgService::watchReady()
{
    auto session = watchSession();
    return session && session->isSupported() && session->isPaired() && session->isWatchAppInstalled();
}

std::optional<zx::PlistDict> cfgService::m_mapPrefsWatchOS() const
{
    std::lock_guard guard(m_watchCopyLock);
    return m_watchCopy;
}

// A change counts only where a key sent last time now holds another value: new
// keys and removed keys do not make the watch's complication worth refreshing.
bool cfgService::settingsChangedSinceTransfer(const zx::PlistDict& current) const
{
    std::lock_guard guard(m_watchCopyLock);
    // Nothing has been sent yet, so the first save counts as a change.
    if (!m_watchCopy)
        return true;
    if (*m_watchCopy == current)
        return false;
    for (const auto& [key, previous] : *m_watchCopy) {
        auto it = current.find(key);
        if (it != current.end() && it->second != previous)
            return true;
    }
    return false;
}

void cfgService::updateWCSessionUserInfo()
{
    std::optional<zx::PlistDict> prefs;
    {
        std::lock_guard guard(m_pCfgAreaLock);
        // Copied under the lock; stripping and sending happen after it is released.
        prefs = m_mapPrefs;
    }
    if (prefs)
        updateWCSessionUserInfo(std::move(*prefs));
}

void cfgService::updateWCSessionUserInfo(zx::PlistDict prefs)
{
    zx::PlistDict settings = withoutSecrets(std::move(prefs));
    bool changed = settingsChangedSinceTransfer(settings);
    std::shared_ptr<cfgService> self = weak_from_this().lock();
    // No shared pointer owns the store, or its last owner is letting go, so a queued call could
    // not keep it alive. The send runs at once on this thread.
    if (!self) {
        sendToWatch(std::move(settings), changed);
        return;
    }
    // The send runs later on the main thread, in the order of the saves.
    auto send = [self, settings = std::move(settings), changed]() mutable {
        self->sendToWatch(std::move(settings), changed);
    };
    if (m_environment.mainThread)
        m_environment.mainThread(std::move(send));
    else
        zx::RunLoop::main().post(std::move(send));
}

void cfgService::sendToWatch(zx::PlistDict settings, bool changed)
{
    auto session = watchSession();
    if (!session)
        return;
    bool complicationOpen = session->isComplicationEnabled() && session->remainingComplicationUserInfoTransfers() >= 1;
    // Each payload holds the whole settings, so an older one still waiting is superseded.
    for (const auto& transfer : session->outstandingUserInfoTransfers())
        transfer->cancel();
    zx::PlistDict payload;
    payload["timestamp"] = cfgText::fromReal(zx::Clock::timeNow());
    payload["ls"] = std::move(settings);
    if (complicationOpen && changed)
        session->transferCurrentComplicationUserInfo(std::move(payload));
    else
        session->transferUserInfo(std::move(payload));

    // Taken from the settings in memory now, not from the payload, so a change made between save
    // and send already counts as known at the next save.
    std::optional<zx::PlistDict> current;
    {
        std::lock_guard guard(m_pCfgAreaLock);
        if (m_mapPrefs)
            current = withoutSecrets(*m_mapPrefs);
    }
    std::lock_guard guard(m_watchCopyLock);
    m_watchCopy = std::move(current);
}
