/*
 * One table drives the whole row: the constructor makes a button from each entry, layoutSubviews
 * places it and buttonForCode finds it by its share code. m_buttons runs parallel to targets(), so
 * the same index must mean the same entry in both. A tap passes the entry's code to the delegate.
 */
#include "app/sharingCell.h"

#include "app/ISharingCommands.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/screen/cfgScreen.h"

const std::array<sharingCell::Target, 6>& sharingCell::targets()
{
    static const std::array<Target, 6> table { {
        { "facebook", "Facebook", false, ISharingCommands::kFacebook, -70, 10 },
        { "twitter", "Twitter", false, ISharingCommands::kTwitter, -20, 10 },
        { "instagram", "Instagram", false, ISharingCommands::kInstagramLogin, 30, 10 },
        { "googleplus", "Google+", false, ISharingCommands::kGooglePlus, -70, 60 },
        { "vk", "VK", false, ISharingCommands::kVK, -20, 60 },
        { "email", "Mail", true, ISharingCommands::kEmail, 30, 60 },
    } };
    return table;
}

sharingCell::sharingCell(std::string reuseIdentifier)
    : zx::TableViewCell(zx::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setSelectionStyle(zx::TableViewCellSelectionStyle::None);
    setBackgroundColor(zx::Color(0, 0, 0, 0));
    for (size_t i = 0; i < targets().size(); ++i) {
        const auto& target = targets()[i];
        // The x of 0 is provisional, since the cell's final width is known only at layout.
        auto button = zx::Button::create(zx::ButtonType::Custom, { 0, target.y, kButtonSize, kButtonSize });
        button->setImage(cfgScreen::imageNamedForDevice(std::string(target.image)));
        button->setShowsTouchWhenHighlighted(true);
        button->setTag(target.code);
        button->setAccessibilityLabel(
            target.translated ? CTessalyLanguage::sharedLanguage()->translateFrom(target.name) : target.name);
        int code = target.code;
        button->addAction(
            [this, code](zx::Control&, zx::ControlEvents) {
                // The delegate is read at the tap, so it may be set or changed after the buttons
                // are built; without one the tap does nothing.
                if (m_sharingDelegate)
                    m_sharingDelegate->share(code);
            },
            zx::ControlEventTouchUpInside);
        contentView()->addSubview(button);
        m_buttons[i] = button;
    }
}

zx::Button* sharingCell::buttonForCode(int code) const
{
    for (size_t i = 0; i < targets().size(); ++i) {
        if (targets()[i].code == code)
            return m_buttons[i].get();
    }
    return nullptr;
}

void sharingCell::layoutSubviews()
{
    zx::TableViewCell::layoutSubviews();
    // In a 320-point cell the centre is 160, so the left edges fall at 90, 140 and 190, with 10
    // points between buttons.
    double cx = bounds().width() / 2;
    for (size_t i = 0; i < targets().size(); ++i)
        m_buttons[i]->setFrame({ cx + targets()[i].dx, targets()[i].y, kButtonSize, kButtonSize });
}
