/*
 * Shows whether the voice-shortcut centre has an entry for one shortcut, and turns a tap into a
 * request to present the matching screen. The centre does not notify the button, so the answer is
 * a copy looked up again on a new shortcut, on entering a window and on each tap. Whoever changes
 * the centre while the button shows must call refresh() to correct the title.
 */
#include "platform/services/screens/AddVoiceShortcutButton.h"

#include "platform/runtime/SystemText.h"

#include <platform/gfx/Font.h>

namespace zx {

AddVoiceShortcutButton::AddVoiceShortcutButton(AddVoiceShortcutButtonStyle style, Shortcut shortcut)
    : Button(Rect(0, 0, 150, 44), ButtonType::Custom)
    , m_style(style)
    , m_shortcut(std::move(shortcut))
{
    bool dark = style == AddVoiceShortcutButtonStyle::Black || style == AddVoiceShortcutButtonStyle::BlackOutline;
    bool outlined
        = style == AddVoiceShortcutButtonStyle::WhiteOutline || style == AddVoiceShortcutButtonStyle::BlackOutline;
    // BlackOutline, for example, gives a black background, a white title and a translucent white
    // border; WhiteOutline gives white with a black title and border.
    setBackgroundColor(dark ? Color::black() : Color::white());
    setTitleColor(dark ? Color::white() : Color::black());
    setTitleColor(Color::gray(), ControlStateHighlighted);
    titleLabel()->setFont(Font::boldSystemFont(15));
    layer().setCornerRadius(8);
    setClipsToBounds(true);
    if (outlined) {
        layer().setBorderWidth(1);
        layer().setBorderColor(dark ? Color::white(1, 0.6) : Color::black());
    }
    addTarget(
        this, [this](Control&, ControlEvents) { tapped(); }, ControlEventTouchUpInside);
    refresh();
}

void AddVoiceShortcutButton::setShortcut(Shortcut shortcut)
{
    m_shortcut = std::move(shortcut);
    refresh();
}

void AddVoiceShortcutButton::refresh()
{
    m_voiceShortcut = VoiceShortcutCenter::shared().voiceShortcutForShortcut(m_shortcut);
    setTitle(SystemText::text(m_voiceShortcut ? kAddedTitle : kAddTitle));
}

void AddVoiceShortcutButton::didMoveToWindow()
{
    Button::didMoveToWindow();
    // There is no window when the button is being removed from one, and the lookup is then
    // skipped.
    if (window())
        refresh();
}

void AddVoiceShortcutButton::tapped()
{
    // The entry may have been deleted or added since the title was set, so the choice below rests
    // on a fresh lookup.
    refresh();
    if (!m_delegate)
        return;
    if (m_voiceShortcut)
        m_delegate->presentEditVoiceShortcutViewController(
            std::make_shared<EditVoiceShortcutViewController>(*m_voiceShortcut), *this);
    else
        m_delegate->presentAddVoiceShortcutViewController(
            std::make_shared<AddVoiceShortcutViewController>(m_shortcut), *this);
}

} // namespace zx
