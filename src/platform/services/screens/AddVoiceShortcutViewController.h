#pragma once

#include "platform/services/screens/VoiceShortcutViewController.h"

#include <optional>
#include <string>

namespace zx {

class AddVoiceShortcutViewController;

// Told how the add screen ended; the screen stays up until the delegate dismisses it.
class AddVoiceShortcutViewControllerDelegate {
public:
    virtual ~AddVoiceShortcutViewControllerDelegate() = default;
    // The shortcut was added (with the phrase the user settled on), or an error.
    virtual void addVoiceShortcutViewControllerDidFinishWithVoiceShortcut(AddVoiceShortcutViewController& controller,
        const std::optional<VoiceShortcut>& voiceShortcut, const std::optional<std::string>& error)
        = 0;
    virtual void addVoiceShortcutViewControllerDidCancel(AddVoiceShortcutViewController& controller) = 0;
};

// The screen that adds a voice shortcut for a shortcut, starting from the
// phrase its activity suggests. Done keeps the shortcut in the voice-shortcut
// centre and reports it; Cancel keeps nothing.
class AddVoiceShortcutViewController : public VoiceShortcutViewController {
public:
    explicit AddVoiceShortcutViewController(Shortcut shortcut);

    const Shortcut& shortcut() const { return m_shortcut; }
    // Not owned.
    AddVoiceShortcutViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(AddVoiceShortcutViewControllerDelegate* delegate) { m_delegate = delegate; }

    void cancel() override;
    void done() override;

private:
    Shortcut m_shortcut;
    AddVoiceShortcutViewControllerDelegate* m_delegate { nullptr };
};

} // namespace zx
