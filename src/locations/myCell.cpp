/*
 * Draws a location row and switches it between showing and renaming. setEditing fades the labels
 * and the icon against the rename field, and layoutSubviews then places whichever is on show.
 * Return in the field stores the new name through cfgService. The row's code has to be set before
 * setProviderType, and m_iIndex has to match the row's place in the saved list before a rename.
 */
#include "locations/myCell.h"

#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/views/ViewAnimationBlock.h"
#include "settings/ewpProvider.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>

myCell::myCell(std::string reuseIdentifier)
    : zx::TableViewCell(zx::TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{ }

void myCell::setProviderType(int provider)
{
    m_provider = provider;
    bool follow = cfgService::isFollowByLocation(m_sLocCode);
    // The icon view is made once and its first frame fixes its shape: 64 by 32 units for the
    // follow-me row, 32 by 32 for others. layoutSubviews later reads that ratio back.
    if (!m_pProviderIcon) {
        m_pProviderIcon = zx::ImageView::create();
        m_pProviderIcon->setFrame({ 0, 0, cfgService::scaleX(follow ? 64 : 32), cfgService::scaleX(32) });
        contentView()->addSubview(m_pProviderIcon);
    }
    // A row with a code takes the icon from the code; provider decides only when there is none.
    auto name = m_sLocCode ? iconService::providerIconByLocation(m_sLocCode) : iconService::providerIcon(provider);
    m_pProviderIcon->setImage(cfgScreen::imageNamedForDevice(name));
    detailTextLabel()->setText(provider == ewpUS ? CTessalyLanguage::sharedLanguage()->translateFrom("U.S. Weather")
                                                 : std::string("foreca.com"));
}

zx::TextField* myCell::getEditCtrl() const
{
    return m_renameField.get();
}

void myCell::setRenameField(std::shared_ptr<zx::TextField> field)
{
    m_renameField = std::move(field);
    if (m_renameField)
        m_renameField->setDelegate(this);
    setEditingAccessoryView(m_renameField);
}

// A row asking to confirm a deletion is also in editing mode, but keeps its normal layout.
bool myCell::isRenaming() const
{
    return isEditing() && m_renameField && !showingDeleteConfirmation();
}

void myCell::setEditing(bool editing, bool animated)
{
    zx::TableViewCell::setEditing(editing, animated);
    bool renaming = editing && m_renameField;
    auto apply = [this, renaming] {
        double shown = renaming ? 0 : 1;
        textLabel()->setAlpha(shown);
        detailTextLabel()->setAlpha(shown);
        if (m_pProviderIcon)
            m_pProviderIcon->setAlpha(shown);
        if (m_renameField) {
            // The field is refilled from the label each time renaming starts, so text typed
            // earlier but not confirmed with Return is dropped.
            if (renaming)
                m_renameField->setText(textLabel()->text());
            m_renameField->setAlpha(renaming ? 1 : 0);
        }
    };
    if (animated)
        zx::View::animateWithDuration(1.0, apply);
    else
        apply();
}

void myCell::layoutSubviews()
{
    bool renaming = isRenaming();
    bool pad = cfgService::isIPad();
    zx::Rect field;
    if (pad)
        field = { cfgService::scaleX(25), cfgService::scaleX(11), cfgService::isLandscape() ? 850.0 : 600.0,
            cfgService::scaleX(renaming ? 28 : 20) };
    else if (renaming)
        field = { cfgService::scaleX(40), cfgService::scaleX(11), cfgService::scaleX(210) - cfgService::scaleX(10),
            cfgService::scaleX(28) };
    else
        field = { 0, 0, accessoryView() ? 230.0 : 230.0 - cfgService::scaleX(10), cfgService::scaleX(24) };
    imageView()->setHidden(renaming);
    detailTextLabel()->setHidden(renaming);

    // The base runs first because the icon is placed from the label frames it sets. The rename
    // field is framed afterwards, so that this frame is the one that stays.
    zx::TableViewCell::layoutSubviews();
    if (m_renameField)
        m_renameField->setFrame(field);

    if (!m_pProviderIcon)
        return;
    zx::Rect subtitle = detailTextLabel()->frame();
    double height = subtitle.height();
    // The size follows the subtitle's height and keeps the ratio: at height 15 a wide icon becomes
    // 30 by 15, which still tests as wide at the next layout.
    bool wide = m_pProviderIcon->frame().width() >= 2 * m_pProviderIcon->frame().height();
    double width = wide ? 2 * height : height;
    if (height <= 0 || width <= 0)
        return;
    // The icon leads the provider's name: at its right in a mirrored row.
    double gap = cfgService::scaleX(5);
    zx::Rect name = textLabel()->frame();
    if (zx::LayoutLoader::direction() == zx::LayoutLoader::Direction::RightToLeft) {
        zx::Rect icon { name.maxX() - gap - width, subtitle.minY(), width, height };
        m_pProviderIcon->setFrame(icon);
        double left = std::min(subtitle.minX(), icon.minX() - gap);
        detailTextLabel()->setFrame({ left, subtitle.minY(), std::max(0.0, icon.minX() - gap - left), height });
        return;
    }
    // With the name starting at 10, a gap of 5 and a height of 15, a square icon spans 15 to 30
    // and the text starts at 35. The text keeps its old right edge, and its width never goes below
    // 0.
    zx::Rect icon { name.minX() + gap, subtitle.minY(), width, height };
    m_pProviderIcon->setFrame(icon);
    double right = std::max(subtitle.maxX(), icon.maxX() + gap);
    detailTextLabel()->setFrame(
        { icon.maxX() + gap, subtitle.minY(), std::max(0.0, right - icon.maxX() - gap), height });
}

bool myCell::textFieldShouldReturn(zx::TextField& field)
{
    if (!m_renameField)
        return false;
    field.resignFirstResponder();
    // The label is updated as well as the stored name, because setEditing copies the label into
    // the field next time.
    textLabel()->setText(field.text());
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    cfg->renameLocation(m_iIndex, field.text());
    cfg->savePrefs();
    return true;
}
