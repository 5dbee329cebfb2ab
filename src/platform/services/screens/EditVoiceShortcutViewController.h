#pragma once

#include "platform/services/screens/VoiceShortcutViewController.h"

#include <optional>
#include <string>

namespace zx {

class EditVoiceShortcutViewController;

// Told how the edit screen ended; the screen stays up until the delegate dismisses it.
class EditVoiceShortcutViewControllerDelegate {
public:
    virtual ~EditVoiceShortcutViewControllerDelegate() = default;
    // The phrase was changed (the shortcut as it now is), or an error: the
    // shortcut was deleted elsewhere meanwhile.
    virtual void editVoiceShortcutViewControllerDidUpdateVoiceShortcut(EditVoiceShortcutViewController& controller,
        const std::optional<VoiceShortcut>& voiceShortcut, const std::optional<std::string>& error)
        = 0;
    virtual void editVoiceShortcutViewControllerDidDeleteVoiceShortcutWithIdentifier(
        EditVoiceShortcutViewController& controller, const std::string& identifier)
        = 0;
    virtual void editVoiceShortcutViewControllerDidCancel(EditVoiceShortcutViewController& controller) = 0;
};

// The screen that changes the phrase of a voice shortcut or deletes it
// ("Delete Shortcut", under the phrase). Done and Delete change the
// voice-shortcut centre and report it; Cancel changes nothing.
class EditVoiceShortcutViewController : public VoiceShortcutViewController {
public:
    static constexpr const char* kNoLongerExists = "The voice shortcut no longer exists.";

    explicit EditVoiceShortcutViewController(VoiceShortcut voiceShortcut);

    const VoiceShortcut& voiceShortcut() const { return m_voiceShortcut; }
    // Not owned.
    EditVoiceShortcutViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(EditVoiceShortcutViewControllerDelegate* delegate) { m_delegate = delegate; }
    Button* deleteButton() const { return m_delete.get(); }

    void cancel() override;
    void done() override;
    void deleteShortcut();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    VoiceShortcut m_voiceShortcut;
    std::shared_ptr<Button> m_delete;
    EditVoiceShortcutViewControllerDelegate* m_delegate { nullptr };
};

} // namespace zx
