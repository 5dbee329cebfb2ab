/*
 * Adds a phrase for a shortcut to the voice-shortcut centre when the user taps Done, then reports
 * the stored entry to the delegate. An empty phrase stores and reports nothing.
 */
#include "platform/services/screens/AddVoiceShortcutViewController.h"

#include "platform/runtime/SystemText.h"

namespace zx {

namespace {

    std::string suggestedPhrase(const Shortcut& shortcut)
    {
        return shortcut.userActivity ? shortcut.userActivity->suggestedInvocationPhrase : std::string();
    }

} // namespace

// The base class is initialised before m_shortcut, so the description and phrase are read before
// the shortcut is moved away.
AddVoiceShortcutViewController::AddVoiceShortcutViewController(Shortcut shortcut)
    : VoiceShortcutViewController(SystemText::text("Add to Siri"), describe(shortcut), suggestedPhrase(shortcut))
    , m_shortcut(std::move(shortcut))
{ }

void AddVoiceShortcutViewController::cancel()
{
    if (m_delegate)
        m_delegate->addVoiceShortcutViewControllerDidCancel(*this);
}

void AddVoiceShortcutViewController::done()
{
    if (phrase().empty())
        return;
    VoiceShortcut added = VoiceShortcutCenter::shared().addVoiceShortcut(m_shortcut, phrase());
    if (m_delegate)
        m_delegate->addVoiceShortcutViewControllerDidFinishWithVoiceShortcut(*this, added, std::nullopt);
}

} // namespace zx
