/*
 * Draws a blurred strip split into two equal halves, each an icon with a button of the same frame.
 * The buttons' selected state is the record of the selection: setSegmentSelected writes it and
 * derives the icons' alpha from it, and isSegmentSelected reads it back as a bit mask. No action
 * is attached here, so the owner has to react to taps and call setSegmentSelected itself.
 */
#include "settings-ui/UIMultiSegmentedControl.h"

#include "settings/screen/cfgScreen.h"

#include "platform/layers/BlurEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/VisualEffectView.h"

UIMultiSegmentedControl::UIMultiSegmentedControl(const zx::Rect& frame)
    : zx::View(frame)
{
    m_blur = zx::VisualEffectView::create(zx::BlurEffect::effectWithStyle(zx::BlurEffectStyle::Dark));
    addSubview(m_blur);
    m_image1 = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("symbols_sun_32_1")));
    m_image2 = zx::ImageView::create(cfgScreen::imageNamedForDevice(std::string("symbols_moon_32_1")));
    m_button1 = zx::Button::create(zx::ButtonType::Custom);
    m_button2 = zx::Button::create(zx::ButtonType::Custom);
    m_button1->setTag(kSun);
    m_button2->setTag(kMoon);
    for (auto* image : { m_image1.get(), m_image2.get() })
        image->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    // Each button is added after its icon, so it lies above it.
    addSubview(m_image1);
    addSubview(m_button1);
    addSubview(m_image2);
    addSubview(m_button2);
    layoutSubviews();
}

std::shared_ptr<UIMultiSegmentedControl> UIMultiSegmentedControl::create(const zx::Rect& frame)
{
    return std::make_shared<UIMultiSegmentedControl>(frame);
}

void UIMultiSegmentedControl::layoutSubviews()
{
    zx::Rect bounds = this->bounds();
    double half = bounds.size.width / 2;
    m_blur->setFrame(bounds);
    zx::Rect left(0, 0, half, bounds.size.height);
    zx::Rect right(half, 0, half, bounds.size.height);
    m_image1->setFrame(left);
    m_button1->setFrame(left);
    m_image2->setFrame(right);
    m_button2->setFrame(right);
}

int UIMultiSegmentedControl::isSegmentSelected(int mask) const
{
    int selected = 0;
    for (auto* button : { m_button1.get(), m_button2.get() }) {
        // The tags are single bits and can be combined: with only the moon selected, mask 3 gives
        // 2 and mask 1 gives 0.
        if (button->isSelected() && (button->tag() & mask))
            selected |= button->tag();
    }
    return selected;
}

void UIMultiSegmentedControl::setSegmentSelected(int mask)
{
    // Replaces the whole selection: a bit missing from the mask deselects its button.
    m_button1->setSelected(mask & kSun);
    m_button2->setSelected(mask & kMoon);
    m_image1->setAlpha(m_button1->isSelected() ? 1.0 : 0.3);
    m_image2->setAlpha(m_button2->isSelected() ? 1.0 : 0.3);
}
