#pragma once

#include "platform/services/StandInLog.h"
#include "platform/services/UserActivity.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zx {

// What a voice shortcut starts: a user activity or an intent (by class name).
struct Shortcut {
    std::optional<UserActivity> userActivity;
    std::string intentClassName;
    bool operator==(const Shortcut&) const = default;
};

struct VoiceShortcut {
    std::string identifier;
    std::string invocationPhrase;
    Shortcut shortcut;
    bool operator==(const VoiceShortcut&) const = default;
};

enum class SiriAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The voice assistant's shortcuts. There is no voice assistant here: the
// authorisation answers Restricted, and nothing listens for the phrases. The
// centre keeps the shortcuts the add and edit screens make
// (AddVoiceShortcutViewController, EditVoiceShortcutViewController, and the
// AddVoiceShortcutButton that offers them), so the program lists and edits
// them as it would elsewhere. Answers run on the main loop.
class VoiceShortcutCenter {
public:
    using ListHandler = std::function<void(const std::vector<VoiceShortcut>&, const std::optional<std::string>& error)>;

    static VoiceShortcutCenter& shared();

    static SiriAuthorizationStatus siriAuthorizationStatus() { return SiriAuthorizationStatus::Restricted; }
    static void requestSiriAuthorization(std::function<void(SiriAuthorizationStatus)> handler);

    void getAllVoiceShortcuts(ListHandler handler);
    void setShortcutSuggestions(std::vector<Shortcut> suggestions);
    std::vector<Shortcut> shortcutSuggestions() const;

    // What the add, edit and delete screens do.
    VoiceShortcut addVoiceShortcut(const Shortcut& shortcut, const std::string& invocationPhrase);
    bool updateVoiceShortcut(const std::string& identifier, const std::string& invocationPhrase);
    bool deleteVoiceShortcut(const std::string& identifier);
    std::vector<VoiceShortcut> voiceShortcuts() const;
    // The latest voice shortcut that starts the same thing: the same intent,
    // or an activity of the same type.
    std::optional<VoiceShortcut> voiceShortcutForShortcut(const Shortcut& shortcut) const;

    const StandInLog& log() const { return m_log; }
    void resetForTesting();

private:
    mutable std::mutex m_mutex;
    std::vector<VoiceShortcut> m_shortcuts;
    std::vector<Shortcut> m_suggestions;
    StandInLog m_log;
};

} // namespace zx
