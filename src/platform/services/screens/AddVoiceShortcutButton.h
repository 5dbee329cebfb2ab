#pragma once

#include "platform/services/screens/AddVoiceShortcutViewController.h"
#include "platform/services/screens/EditVoiceShortcutViewController.h"

#include <platform/ui/Button.h>

#include <memory>

namespace zx {

class AddVoiceShortcutButton;

// Asked to show the screen the button chose; the delegate becomes that
// screen's delegate and presents it.
class AddVoiceShortcutButtonDelegate {
public:
    virtual ~AddVoiceShortcutButtonDelegate() = default;
    virtual void presentAddVoiceShortcutViewController(
        std::shared_ptr<AddVoiceShortcutViewController> controller, AddVoiceShortcutButton& button)
        = 0;
    virtual void presentEditVoiceShortcutViewController(
        std::shared_ptr<EditVoiceShortcutViewController> controller, AddVoiceShortcutButton& button)
        = 0;
};

enum class AddVoiceShortcutButtonStyle { White = 0, WhiteOutline = 1, Black = 2, BlackOutline = 3 };

// The button that offers a voice shortcut for one shortcut: "Add to Siri"
// while the voice-shortcut centre has none for it, "Added to Siri" once it
// has. A tap asks the delegate to present the add screen, or the edit screen
// for the voice shortcut there is.
class AddVoiceShortcutButton : public Button {
public:
    static constexpr const char* kAddTitle = "Add to Siri";
    static constexpr const char* kAddedTitle = "Added to Siri";

    explicit AddVoiceShortcutButton(AddVoiceShortcutButtonStyle style, Shortcut shortcut = {});

    AddVoiceShortcutButtonStyle style() const { return m_style; }
    const Shortcut& shortcut() const { return m_shortcut; }
    void setShortcut(Shortcut shortcut);
    // Not owned.
    AddVoiceShortcutButtonDelegate* delegate() const { return m_delegate; }
    void setDelegate(AddVoiceShortcutButtonDelegate* delegate) { m_delegate = delegate; }

    // Looks again whether the centre has a voice shortcut for the shortcut.
    void refresh();
    bool hasVoiceShortcut() const { return m_voiceShortcut.has_value(); }

protected:
    void didMoveToWindow() override;

private:
    void tapped();

    AddVoiceShortcutButtonStyle m_style;
    Shortcut m_shortcut;
    std::optional<VoiceShortcut> m_voiceShortcut;
    AddVoiceShortcutButtonDelegate* m_delegate { nullptr };
};

} // namespace zx
