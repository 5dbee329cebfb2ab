#pragma once

#include "platform/services/VoiceShortcutCenter.h"

#include <platform/ui/Button.h>
#include <platform/ui/Label.h>
#include <platform/ui/TextField.h>
#include <platform/ui/ViewController.h>

#include <memory>
#include <string>

namespace zx {

// What the add and edit voice-shortcut screens have in common: a bar with
// "Cancel", the screen's title and "Done", what the shortcut opens, and the
// phrase to say, which the user can change. Done stays off while the phrase
// is empty. The screens only report what the user chose; whoever presented
// them dismisses them.
class VoiceShortcutViewController : public ViewController {
public:
    // What a shortcut opens, in words: the activity's title, or the intent's name.
    static std::string describe(const Shortcut& shortcut);

    const std::string& phrase() const;
    // As if typed into the phrase field.
    void setPhrase(std::string phrase);
    TextField* phraseField() const { return m_phrase.get(); }
    Button* cancelButton() const { return m_cancel.get(); }
    Button* doneButton() const { return m_done.get(); }
    Label* descriptionLabel() const { return m_description.get(); }

    // What the buttons do.
    virtual void cancel() = 0;
    virtual void done() = 0;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

protected:
    VoiceShortcutViewController(std::string screenTitle, std::string description, std::string phrase);
    void phraseChanged();

private:
    std::string m_screenTitle;
    std::string m_describedAs;
    std::string m_initialPhrase;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_description;
    std::shared_ptr<Label> m_caption;
    std::shared_ptr<TextField> m_phrase;
    std::shared_ptr<Button> m_cancel;
    std::shared_ptr<Button> m_done;
};

} // namespace zx
