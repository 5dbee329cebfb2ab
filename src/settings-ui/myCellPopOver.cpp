/*
 * Fills and lays out a two-line list row with a provider badge at the start of the second line.
 * setProviderType chooses the badge and text, and layoutSubviews later fits them to the frames the
 * base cell has worked out. The badge's own proportions carry the choice between wide and square
 * from one to the other.
 */
#include "settings-ui/myCellPopOver.h"

#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/ewpProvider.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

myCellPopOver::myCellPopOver(std::string reuseIdentifier)
    : zx::TableViewCell(zx::TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{ }

// The location code has to be set before this call, because it decides both the badge's shape and
// its picture. Without a code the picture comes from the provider number alone.
void myCellPopOver::setProviderType(int provider)
{
    m_provider = provider;
    bool followMe = m_code && cfgService::isFollowByLocation(m_code);
    if (!m_icon) {
        double side = cfgService::scaleX(32);
        // Only the ratio of this frame lasts: 2 to 1 for a follow-me location, otherwise square.
        // layoutSubviews reads the ratio and replaces the size.
        m_icon = zx::ImageView::create(zx::Rect(0, 0, followMe ? 2 * side : side, side));
        m_icon->setContentMode(zx::ViewContentMode::ScaleAspectFit);
        contentView()->addSubview(m_icon);
    }
    auto name = m_code ? iconService::providerIconByLocation(m_code) : iconService::providerIcon(provider);
    m_icon->setImage(name ? cfgScreen::imageNamedForDevice(name) : nullptr);
    if (auto* detail = detailTextLabel()) {
        if (provider == ewpUS)
            detail->setText(CTessalyLanguage::sharedLanguage()->translateFrom("U.S. Weather"));
        else if (provider == ewpForeca)
            detail->setText("foreca.com");
    }
}

void myCellPopOver::setRightToLeft(bool rightToLeft)
{
    m_rightToLeft = rightToLeft;
    auto alignment = rightToLeft ? zx::TextAlignment::Right : zx::TextAlignment::Left;
    // A centred name is left centred in either direction.
    if (auto* name = textLabel(); name && name->textAlignment() != zx::TextAlignment::Center)
        name->setTextAlignment(alignment);
    if (auto* detail = detailTextLabel())
        detail->setTextAlignment(alignment);
    setNeedsLayout();
}

void myCellPopOver::layoutSubviews()
{
    if (auto* detail = detailTextLabel())
        detail->setHidden(isEditing());
    if (m_icon)
        m_icon->setHidden(isEditing());
    // The base class has to place the labels first, since the frames read below are its result.
    zx::TableViewCell::layoutSubviews();
    auto* name = textLabel();
    auto* detail = detailTextLabel();
    if (!m_icon || !name || !detail)
        return;
    zx::Rect line = detail->frame();
    if (line.size.height <= 0 || name->frame().origin.x <= 0)
        return;
    zx::Rect icon = m_icon->frame();
    bool wide = icon.size.height > 0 && icon.size.width >= 2 * icon.size.height;
    double height = line.size.height;
    double width = wide ? 2 * height : height;
    if (m_rightToLeft) {
        zx::Rect badge(name->frame().maxX() - cfgService::scaleX(5) - width, line.origin.y, width, height);
        m_icon->setFrame(badge);
        double left = line.origin.x;
        // With scaleX leaving values unchanged, a name ending at 300 and a wide badge 14 high put
        // the badge at 267 to 295. Text starting at 15 then ends at 262, 247 wide. The lower bound
        // of 0 prevents a negative width.
        detail->setFrame(
            zx::Rect(left, line.origin.y, std::max(0.0, badge.minX() - cfgService::scaleX(5) - left), height));
        return;
    }
    m_icon->setFrame(
        zx::Rect(name->frame().origin.x + cfgService::scaleX(5), line.origin.y, wide ? 2 * height : height, height));
    line.origin.x = m_icon->frame().maxX() + cfgService::scaleX(5);
    detail->setFrame(line);
}
