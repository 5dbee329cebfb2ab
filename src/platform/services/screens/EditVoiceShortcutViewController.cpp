/*
 * Edits or deletes one entry of the voice-shortcut centre, working on a copy and finding the
 * stored one by identifier. The entry can therefore vanish while the screen is up, which Done
 * reports as an error. The delegate is told after the centre has changed, so it can look there for
 * the new state.
 */
#include "platform/services/screens/EditVoiceShortcutViewController.h"

#include "platform/runtime/SystemText.h"

namespace zx {

// The base class takes its texts from voiceShortcut before the member initialiser moves it.
EditVoiceShortcutViewController::EditVoiceShortcutViewController(VoiceShortcut voiceShortcut)
    : VoiceShortcutViewController(
        SystemText::text("Edit Shortcut"), describe(voiceShortcut.shortcut), voiceShortcut.invocationPhrase)
    , m_voiceShortcut(std::move(voiceShortcut))
    , m_delete(Button::create(ButtonType::System))
{
    m_delete->setTitle(SystemText::text("Delete Shortcut"));
    m_delete->setTitleColor(Color::fromHex(0xFF3B30));
    m_delete->setBackgroundColor(Color::white());
}

void EditVoiceShortcutViewController::viewDidLoad()
{
    VoiceShortcutViewController::viewDidLoad();
    m_delete->addTarget(
        this, [this](Control&, ControlEvents) { deleteShortcut(); }, ControlEventTouchUpInside);
    view()->addSubview(m_delete);
}

void EditVoiceShortcutViewController::viewWillLayoutSubviews()
{
    VoiceShortcutViewController::viewWillLayoutSubviews();
    Rect field = phraseField()->frame();
    // Placed from the phrase field's frame, so the base class has to lay that out first. A field
    // ending at 160 puts the button at 184 to 228.
    m_delete->setFrame(Rect(field.minX(), field.maxY() + 24, field.width(), 44));
}

void EditVoiceShortcutViewController::cancel()
{
    if (m_delegate)
        m_delegate->editVoiceShortcutViewControllerDidCancel(*this);
}

void EditVoiceShortcutViewController::done()
{
    if (phrase().empty())
        return;
    if (!VoiceShortcutCenter::shared().updateVoiceShortcut(m_voiceShortcut.identifier, phrase())) {
        if (m_delegate)
            m_delegate->editVoiceShortcutViewControllerDidUpdateVoiceShortcut(*this, std::nullopt, kNoLongerExists);
        return;
    }
    // The screen's own copy follows only after the centre accepted the change, so a failed update
    // leaves the old phrase in it.
    m_voiceShortcut.invocationPhrase = phrase();
    if (m_delegate)
        m_delegate->editVoiceShortcutViewControllerDidUpdateVoiceShortcut(*this, m_voiceShortcut, std::nullopt);
}

void EditVoiceShortcutViewController::deleteShortcut()
{
    // The result is not looked at: an entry already gone is reported as deleted too, since the
    // outcome is the same.
    VoiceShortcutCenter::shared().deleteVoiceShortcut(m_voiceShortcut.identifier);
    if (m_delegate)
        m_delegate->editVoiceShortcutViewControllerDidDeleteVoiceShortcutWithIdentifier(
            *this, m_voiceShortcut.identifier);
}

} // namespace zx
