/*
 * Shows a theme's picture with a two-part selector along its bottom edge and keeps the selector in
 * step with the slots stored in cfgService. Load turns the stored slots into a selection;
 * segControlChanged goes the other way, saves and then tells the delegate. The picture comes from
 * outside through setImage.
 */
#include "settings-ui/UIThemeItem.h"

#include "settings-ui/UIMultiSegmentedControl.h"
#include "settings-ui/UIThemeItemDelegate.h"

#include "settings/cfgService.h"
#include "settings/settingModes.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

UIThemeItem::UIThemeItem(const zx::Rect& frame, int theme)
    : zx::View(frame)
    , m_theme(theme)
{
    m_imageView = zx::ImageView::create(zx::Rect());
    m_imageView->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_segments = UIMultiSegmentedControl::create(zx::Rect(0, 0, frame.size.width, selectorHeight()));
    placeSubviews(frame);
    addSubview(m_imageView);
    addSubview(m_segments);
    for (auto* button : { m_segments->button1(), m_segments->button2() }) {
        button->addAction([this](zx::Control& sender, zx::ControlEvents) { segControlChanged(&sender); },
            zx::ControlEventTouchUpInside);
    }
    Load();
}

std::shared_ptr<UIThemeItem> UIThemeItem::create(const zx::Rect& frame, int theme)
{
    return std::make_shared<UIThemeItem>(frame, theme);
}

double UIThemeItem::selectorHeight()
{
    return cfgService::scaleX(cfgService::isIPad() ? 20 : 30);
}

void UIThemeItem::placeSubviews(const zx::Rect& frame)
{
    double height = selectorHeight();
    m_imageView->setFrame(zx::Rect(0, 0, frame.size.width, frame.size.height));
    m_segments->setFrame(zx::Rect(0, frame.size.height - height, frame.size.width, height));
}

void UIThemeItem::layoutSubviews()
{
    placeSubviews(frame());
}

void UIThemeItem::Load()
{
    auto cfg = cfgService::sharedCfgService();
    int slots = cfg->getTimeForColorTheme(m_theme);
    // Stored slots use 2 for day and 4 for night, the selector 1 and 2, so a shift converts them:
    // 6 becomes 3, both lit, and 4 becomes 2, the moon. The mask drops other bits.
    m_segments->setSegmentSelected((slots >> 1) & 3);
    m_segments->setHidden(cfg->getThemeNightMode() != eswOn);
}

void UIThemeItem::segControlChanged(zx::View* sender)
{
    auto* button = dynamic_cast<zx::Button*>(sender);
    if (!button)
        return;
    int tag = button->tag();
    // A tap on a lit segment ends here, without a write or a report.
    if (m_segments->isSegmentSelected(tag))
        return;
    // setSegmentSelected replaces the selection, so what is already lit must be kept in: sun lit
    // and moon tapped gives 3, stored as 6.
    int selection = m_segments->isSegmentSelected(3) | tag;
    m_segments->setSegmentSelected(selection);
    int slots = ((selection & UIMultiSegmentedControl::kMoon) ? 4 : 0)
        + ((selection & UIMultiSegmentedControl::kSun) ? 2 : 0);
    auto cfg = cfgService::sharedCfgService();
    if (slots != cfg->getTimeForColorTheme(m_theme)) {
        cfg->setTimeForColorTheme(slots, m_theme);
        cfg->savePrefs();
    }
    // Told last, so the delegate finds the new slots already in the settings.
    if (m_delegate)
        m_delegate->valueChanged(*this);
}

void UIThemeItem::setImage(const zx::ImagePtr& image)
{
    m_imageView->setImage(image);
    m_imageView->setBackgroundColor(image ? zx::Color(0, 0, 0, 0) : zx::Color(0.33, 0.33, 0.33));
}

void UIThemeItem::setThemeActive(bool active)
{
    double target = active ? 1.0 : 0.0;
    if (m_segments->alpha() == target)
        return;
    // The animation holds its own reference, so the selector outlives the item if need be.
    auto segments = m_segments;
    zx::View::animateWithDuration(
        0.5, 0, zx::ViewAnimationOptionCurveEaseInOut, [segments, target] { segments->setAlpha(target); });
}
