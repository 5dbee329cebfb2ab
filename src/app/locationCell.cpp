/*
 * A row's data reaches this cell through its public fields and setters, and the cell then switches
 * between two faces: the labels with the provider icon, and the rename field. setEditing makes the
 * switch by changing alpha, and layoutSubviews corrects it while the delete button shows and
 * places the icon beside the provider line. Return in the field copies the new name to the label
 * and stores it through the shared settings object, under the row that the cell occupies at that
 * moment.
 */
#include "app/locationCell.h"

#include "feeds/iconService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/ewpProvider.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/Label.h"
#include "platform/views/ViewAnimationBlock.h"

locationCell::locationCell(std::string reuseIdentifier, std::shared_ptr<cfgService> cfg)
    : zx::TableViewCell(zx::TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
    , m_cfg(std::move(cfg))
{ }

// The location code must be set before the first call: it decides the icon's shape, 64 by 32 for a
// follow-by-location row and 32 by 32 otherwise, and the view is created only once. Later calls
// change just the picture and the detail text.
void locationCell::setProviderType(int provider)
{
    m_provider = provider;
    if (!m_pProviderIcon) {
        bool follow = cfgService::isFollowByLocation(m_pstrCode);
        m_pProviderIcon = zx::ImageView::create({ 0, 0, follow ? 64.0 : 32.0, 32.0 });
        contentView()->addSubview(m_pProviderIcon);
    }
    auto name = m_pstrCode ? iconService::providerIconByLocation(m_pstrCode) : iconService::providerIcon(provider);
    m_pProviderIcon->setImage(cfgScreen::imageNamedForDevice(name));
    if (detailTextLabel())
        detailTextLabel()->setText(provider == ewpUS ? CTessalyLanguage::sharedLanguage()->translateFrom("U.S. Weather")
                                                     : std::string(kSecondProviderDomain));
}

void locationCell::setRenameField(std::shared_ptr<zx::TextField> field)
{
    m_renameField = std::move(field);
    if (m_renameField)
        m_renameField->setDelegate(this);
    setEditingAccessoryView(m_renameField);
}

void locationCell::setRightToLeft(bool rightToLeft)
{
    m_rightToLeft = rightToLeft;
    auto alignment = rightToLeft ? zx::TextAlignment::Right : zx::TextAlignment::Left;
    textLabel()->setTextAlignment(alignment);
    if (detailTextLabel())
        detailTextLabel()->setTextAlignment(alignment);
}

// Asked at the moment of use, because m_iIndex goes stale once a row above is deleted; it serves
// only when no lookup is set or the lookup finds nothing.
int locationCell::currentRow() const
{
    if (m_rowLookup) {
        if (auto row = m_rowLookup(*this))
            return *row;
    }
    return m_iIndex;
}

void locationCell::showLabels(bool shown)
{
    double alpha = shown ? 1 : 0;
    textLabel()->setAlpha(alpha);
    if (detailTextLabel())
        detailTextLabel()->setAlpha(alpha);
    if (m_pProviderIcon)
        m_pProviderIcon->setAlpha(alpha);
    imageView()->setAlpha(alpha);
}

void locationCell::setEditing(bool editing, bool animated)
{
    zx::TableViewCell::setEditing(editing, animated);
    bool renaming = editing && m_renameField;
    auto apply = [this, renaming] {
        showLabels(!renaming);
        if (!m_renameField)
            return;
        // The field takes the label's present name at each entry into editing, so text typed but
        // not confirmed with Return is dropped.
        if (renaming)
            m_renameField->setText(textLabel()->text());
        m_renameField->setAlpha(renaming ? 1 : 0);
    };
    if (animated)
        zx::View::animateWithDuration(1.0, apply);
    else
        apply();
}

void locationCell::layoutSubviews()
{
    zx::TableViewCell::layoutSubviews();
    if (m_renameField && isEditing()) {
        // The name stays readable beside the delete button; the field returns after it.
        bool confirming = showingDeleteConfirmation();
        textLabel()->setAlpha(confirming ? 1 : 0);
        m_renameField->setAlpha(confirming ? 0 : 1);
        if (confirming) {
            // Alone on the row (the provider line stays hidden), the name stands in its middle.
            zx::Rect name = textLabel()->frame();
            name.origin.y = (contentView()->bounds().height() - name.height()) / 2;
            textLabel()->setFrame(name);
        }
    }
    if (m_renameField) {
        // 50 points stay free at the left, and 50 more at the right when the reorder control
        // shows: a 320-point row leaves 270 or 220 before the inset.
        double narrowed = 50 + (isEditing() && showsReorderControl() ? 50 : 0);
        zx::Rect b = bounds();
        zx::Rect field { b.minX() + 50, b.minY(), b.width() - narrowed, b.height() };
        m_renameField->setFrame(field.insetBy(2, 7));
    }
    imageView()->setHidden(false);
    if (!m_pProviderIcon || !detailTextLabel() || textLabel()->text().empty())
        return;
    zx::Rect detail = detailTextLabel()->frame();
    double height = detail.height();
    if (height <= 0)
        return;
    zx::Size size = m_pProviderIcon->frame().size;
    // Only the icon's proportion is kept, its height follows the detail line: at a height of 14, a
    // 64 by 32 icon becomes 28 by 14 and a square one 14 by 14.
    double width = size.width >= 2 * size.height ? 2 * height : height;
    if (m_rightToLeft) {
        zx::Rect icon { textLabel()->frame().maxX() - 5 - width, detail.minY(), width, height };
        m_pProviderIcon->setFrame(icon);
        double left = detail.minX();
        detailTextLabel()->setFrame({ left, detail.minY(), std::max(0.0, icon.minX() - 5 - left), height });
        return;
    }
    zx::Rect icon { textLabel()->frame().minX() + 5, detail.minY(), width, height };
    m_pProviderIcon->setFrame(icon);
    // The right edge is kept while the left one moves past the icon, and the width stops at zero
    // when no room is left.
    double right = detail.maxX();
    detailTextLabel()->setFrame({ icon.maxX() + 5, detail.minY(), std::max(0.0, right - icon.maxX() - 5), height });
}

bool locationCell::textFieldShouldReturn(zx::TextField& field)
{
    field.resignFirstResponder();
    textLabel()->setText(field.text());
    if (!m_cfg)
        return true;
    // The rename goes between load and save, so that it is applied to the loaded settings and is
    // part of what is saved.
    m_cfg->loadPrefs();
    m_cfg->renameLocation(currentRow(), field.text());
    m_cfg->savePrefs();
    return true;
}
