/*
 * Keeps the phrase in the text field itself, so the getter, the setter and the Done button all
 * read one place. The constructor creates the controls and fills in the phrase; loading the view
 * then styles them, connects them and adds them, and each layout pass places them from the current
 * bounds. Typing and setPhrase both end in phraseChanged, which decides whether Done can be
 * tapped.
 */
#include "platform/services/screens/VoiceShortcutViewController.h"

#include "platform/runtime/SystemText.h"

#include <platform/gfx/Font.h>

namespace zx {

namespace {

    constexpr double kBarHeight = 56;
    constexpr double kMargin = 16;
    const Color kBackground = Color::fromHex(0xF2F2F7);

    std::shared_ptr<Button> barButton(const std::string& title, bool bold)
    {
        auto button = Button::create(ButtonType::System);
        button->setTitle(title);
        button->titleLabel()->setFont(bold ? Font::boldSystemFont(17) : Font::systemFont(17));
        button->setTitleColor(Color::lightGray(), ControlStateDisabled);
        return button;
    }

} // namespace

// Falls back from the activity's title to its type, and to the intent's class name only when there
// is no activity. An activity with an empty title and the type "open.page" gives "open.page", even
// if an intent name is set too.
std::string VoiceShortcutViewController::describe(const Shortcut& shortcut)
{
    if (shortcut.userActivity && !shortcut.userActivity->title.empty())
        return shortcut.userActivity->title;
    if (shortcut.userActivity)
        return shortcut.userActivity->activityType;
    return shortcut.intentClassName;
}

VoiceShortcutViewController::VoiceShortcutViewController(
    std::string screenTitle, std::string description, std::string phrase)
    : m_screenTitle(std::move(screenTitle))
    , m_describedAs(std::move(description))
    , m_initialPhrase(std::move(phrase))
    , m_titleLabel(Label::create())
    , m_description(Label::create())
    , m_caption(Label::create())
    , m_phrase(TextField::create())
    , m_cancel(barButton(SystemText::text("Cancel"), false))
    , m_done(barButton(SystemText::text("Done"), true))
{
    setTitle(m_screenTitle);
    // Set here and not on loading, because phrase() reads the field and may be asked before the
    // view loads.
    m_phrase->setText(m_initialPhrase);
}

void VoiceShortcutViewController::viewDidLoad()
{
    view()->setBackgroundColor(kBackground);
    m_titleLabel->setText(m_screenTitle);
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_description->setText(m_describedAs);
    m_description->setFont(Font::systemFont(15));
    m_description->setTextColor(Color::darkGray());
    m_description->setNumberOfLines(2);
    m_caption->setText(SystemText::text("When I say:"));
    m_caption->setFont(Font::systemFont(13));
    m_caption->setTextColor(Color::gray());
    m_phrase->setPlaceholder(SystemText::text("Phrase"));
    m_phrase->setFont(Font::systemFont(20));
    m_phrase->setBorderStyle(TextBorderStyle::RoundedRect);
    m_phrase->setBackgroundColor(Color::white());
    m_phrase->addTarget(
        this, [this](Control&, ControlEvents) { phraseChanged(); }, ControlEventEditingChanged);
    // cancel() and done() are virtual, so a tap runs the derived screen's version.
    m_cancel->addTarget(
        this, [this](Control&, ControlEvents) { cancel(); }, ControlEventTouchUpInside);
    m_done->addTarget(
        this, [this](Control&, ControlEvents) { done(); }, ControlEventTouchUpInside);
    for (const auto& subview : std::initializer_list<std::shared_ptr<View>> {
             m_titleLabel, m_cancel, m_done, m_description, m_caption, m_phrase })
        view()->addSubview(subview);
    // The initial phrase went in before the editing target was added, so Done's first state has to
    // be worked out here.
    phraseChanged();
}

void VoiceShortcutViewController::viewWillLayoutSubviews()
{
    Rect bounds = view()->bounds();
    double width = bounds.width() - 2 * kMargin;
    m_cancel->setFrame(Rect(kMargin / 2, 12, 80, 32));
    // In a view 320 wide, Cancel spans 8 to 88, the title 96 to 224 and Done 232 to 312, which
    // leaves gaps of 8.
    m_done->setFrame(Rect(bounds.width() - kMargin / 2 - 80, 12, 80, 32));
    m_titleLabel->setFrame(Rect(96, 12, bounds.width() - 192, 32));
    m_description->setFrame(Rect(kMargin, kBarHeight + 16, width, 44));
    m_caption->setFrame(Rect(kMargin, kBarHeight + 72, width, 20));
    m_phrase->setFrame(Rect(kMargin, kBarHeight + 96, width, 44));
}

const std::string& VoiceShortcutViewController::phrase() const
{
    return m_phrase->text();
}

void VoiceShortcutViewController::setPhrase(std::string phrase)
{
    m_phrase->setText(std::move(phrase));
    // Updates Done directly, without relying on the field to report a change made in code.
    phraseChanged();
}

void VoiceShortcutViewController::phraseChanged()
{
    m_done->setEnabled(!m_phrase->text().empty());
}

} // namespace zx
