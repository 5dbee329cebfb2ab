/*
 * Keeps the voice shortcuts and suggestions of the process in two lists behind one mutex. The add,
 * edit and delete calls change the shortcut list, and the lookups hand out copies, so a caller's
 * VoiceShortcut does not follow later changes. The identifier made when a shortcut is added is
 * what updating and deleting find it by. Handlers are posted to the main loop and run without the
 * mutex, so they can call back into the centre.
 */
#include "platform/services/VoiceShortcutCenter.h"

#include "platform/base/NoDestructor.h"
#include "platform/foundation/Crypto.h"

#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace zx {

VoiceShortcutCenter& VoiceShortcutCenter::shared()
{
    static NoDestructor<VoiceShortcutCenter> center;
    return *center;
}

void VoiceShortcutCenter::requestSiriAuthorization(std::function<void(SiriAuthorizationStatus)> handler)
{
    shared().m_log.record("requestSiriAuthorization");
    if (handler)
        RunLoop::main().post([handler] { handler(siriAuthorizationStatus()); });
}

void VoiceShortcutCenter::getAllVoiceShortcuts(ListHandler handler)
{
    m_log.record("getAllVoiceShortcuts");
    // The list is copied when the request is made, so a shortcut added before the handler runs is
    // not in its answer. voiceShortcuts() takes the mutex itself, so this method must not hold it
    // here.
    if (handler)
        RunLoop::main().post([handler, shortcuts = voiceShortcuts()] { handler(shortcuts, std::nullopt); });
}

void VoiceShortcutCenter::setShortcutSuggestions(std::vector<Shortcut> suggestions)
{
    // The size has to be read before the list is moved from below.
    m_log.record("setShortcutSuggestions " + std::to_string(suggestions.size()));
    std::lock_guard lock(m_mutex);
    m_suggestions = std::move(suggestions);
}

std::vector<Shortcut> VoiceShortcutCenter::shortcutSuggestions() const
{
    std::lock_guard lock(m_mutex);
    return m_suggestions;
}

VoiceShortcut VoiceShortcutCenter::addVoiceShortcut(const Shortcut& shortcut, const std::string& invocationPhrase)
{
    m_log.record("addVoiceShortcut " + invocationPhrase);
    VoiceShortcut added { uuidString(), invocationPhrase, shortcut };
    std::lock_guard lock(m_mutex);
    // Duplicates are kept: adding the same shortcut twice gives two entries with their own
    // identifiers.
    m_shortcuts.push_back(added);
    return added;
}

bool VoiceShortcutCenter::updateVoiceShortcut(const std::string& identifier, const std::string& invocationPhrase)
{
    m_log.record("updateVoiceShortcut " + invocationPhrase);
    std::lock_guard lock(m_mutex);
    for (auto& shortcut : m_shortcuts) {
        if (shortcut.identifier == identifier) {
            shortcut.invocationPhrase = invocationPhrase;
            return true;
        }
    }
    return false;
}

bool VoiceShortcutCenter::deleteVoiceShortcut(const std::string& identifier)
{
    m_log.record("deleteVoiceShortcut");
    std::lock_guard lock(m_mutex);
    return std::erase_if(m_shortcuts, [&](const VoiceShortcut& shortcut) { return shortcut.identifier == identifier; })
        > 0;
}

std::vector<VoiceShortcut> VoiceShortcutCenter::voiceShortcuts() const
{
    std::lock_guard lock(m_mutex);
    return m_shortcuts;
}

std::optional<VoiceShortcut> VoiceShortcutCenter::voiceShortcutForShortcut(const Shortcut& shortcut) const
{
    // An intent name on either side decides alone, so an intent never matches a shortcut that has
    // only an activity. Without intents both need an activity, and only its type counts, not its
    // title or phrase.
    auto same = [&](const Shortcut& other) {
        if (!shortcut.intentClassName.empty() || !other.intentClassName.empty())
            return shortcut.intentClassName == other.intentClassName;
        return shortcut.userActivity && other.userActivity
            && shortcut.userActivity->activityType == other.userActivity->activityType;
    };
    std::lock_guard lock(m_mutex);
    // New entries go to the back, so walking backwards finds the latest match first.
    for (auto it = m_shortcuts.rbegin(); it != m_shortcuts.rend(); ++it) {
        if (same(it->shortcut))
            return *it;
    }
    return std::nullopt;
}

void VoiceShortcutCenter::resetForTesting()
{
    std::lock_guard lock(m_mutex);
    m_shortcuts.clear();
    m_suggestions.clear();
    m_log.clear();
}

} // namespace zx
