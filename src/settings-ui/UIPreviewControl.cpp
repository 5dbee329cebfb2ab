/*
 * Shows two pictures on either side of the view's middle and passes taps on them to a delegate.
 * The constructor doesn't call Load, so the pictures stay empty until the owner does, and a later
 * change of theme needs another call. The delegate is a plain pointer that the view doesn't own,
 * so it has to stay valid while it is set.
 */
#include "settings-ui/UIPreviewControl.h"

#include "settings-ui/UIThemeItemDelegate.h"

#include "settings/cfgService.h"

#include "platform/ui/ImageView.h"
#include "platform/views/TapGestureRecognizer.h"

UIPreviewControl::UIPreviewControl(const zx::Rect& frame)
    : zx::View(frame)
{
    m_day = zx::ImageView::create(zx::Rect());
    m_night = zx::ImageView::create(zx::Rect());
    m_day->setBackgroundColor(zx::Color(1, 0, 0));
    m_night->setBackgroundColor(zx::Color(0, 1, 0));
    m_day->setTag(1);
    m_night->setTag(2);
    for (auto* picture : { m_day.get(), m_night.get() }) {
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(
            zx::TapGestureRecognizer::create([this, picture](auto&) { tappedImage(picture); }));
        picture->setContentMode(zx::ViewContentMode::ScaleAspectFill);
        // Aspect fill can make the image larger than its frame; clipping cuts off the overhang.
        picture->setClipsToBounds(true);
    }
    placeSubviews(frame);
    addSubview(m_day);
    addSubview(m_night);
}

std::shared_ptr<UIPreviewControl> UIPreviewControl::create(const zx::Rect& frame)
{
    return std::make_shared<UIPreviewControl>(frame);
}

void UIPreviewControl::placeSubviews(const zx::Rect& frame)
{
    double width = frame.size.width;
    double height = frame.size.height;
    // The small phones leave more room between the pictures.
    bool wide = cfgService::isIPad() || cfgService::isIPhone4_7Inch() || cfgService::isIPhone5Inch()
        || cfgService::isIPhoneX() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR();
    double margin = wide ? 5 : 20;
    // The width follows from the height alone: a height of 100 gives about 95.8. In a view 300
    // wide with margin 5, the day picture starts at about 49.2 and the night picture at 155, a gap
    // of twice the margin.
    double picture = 2 * (height * kPictureRatio);
    m_day->setFrame(zx::Rect(width / 2 - picture - margin, 0, picture, height));
    m_night->setFrame(zx::Rect(width / 2 + margin, 0, picture, height));
}

void UIPreviewControl::layoutSubviews()
{
    // Only the size of the frame is used, so its origin doesn't shift the pictures.
    placeSubviews(frame());
}

std::string UIPreviewControl::imageNameForSlot(int slot)
{
    auto cfg = cfgService::sharedCfgService();
    // An empty slot (-1) gives the base picture of the current colour scheme.
    return cfg->getThemeImage(cfg->getColorThemeForTime(slot));
}

void UIPreviewControl::Load()
{
    m_day->setImage(zx::Image::named(imageNameForSlot(2)));
    m_night->setImage(zx::Image::named(imageNameForSlot(4)));
}

void UIPreviewControl::tappedImage(zx::View* picture)
{
    if (m_delegate && picture)
        m_delegate->previewTapped(*picture);
}
