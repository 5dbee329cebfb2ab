/*
 * Builds a blurred view from two layers that fill it, the platform's blur below and a translucent
 * colour above. One style number picks both, through blurStyle and veilColor, so their cases must
 * stay in step; unknown numbers count as light in both.
 */
#include "controls/VisualEffectView.h"

#include "platform/ui/VisualEffectView.h"

namespace {

zx::BlurEffectStyle blurStyle(int style)
{
    switch (style) {
    case 0:
        return zx::BlurEffectStyle::ExtraLight;
    case 2:
        return zx::BlurEffectStyle::Dark;
    default:
        return zx::BlurEffectStyle::Light;
    }
}

} // namespace

VisualEffectView::VisualEffectView(int style, const zx::Rect& frame)
    : View(frame)
    , m_style(style)
{
    // Neither this view nor its layers take touches.
    setUserInteractionEnabled(false);
    unsigned fill = zx::AutoresizingFlexibleWidth | zx::AutoresizingFlexibleHeight;
    // The layers start at the view's own size, and the flexible width and height keep them filling
    // it when it is resized.
    m_blur = std::make_shared<zx::VisualEffectView>(
        zx::BlurEffect::effectWithStyle(blurStyle(style)), zx::Rect({}, frame.size));
    m_blur->setAutoresizingMask(fill);
    m_blur->setUserInteractionEnabled(false);
    addSubview(m_blur);
    m_veil = zx::View::create(zx::Rect({}, frame.size));
    m_veil->setBackgroundColor(veilColor(style));
    m_veil->setAutoresizingMask(fill);
    m_veil->setUserInteractionEnabled(false);
    // Added after the blur so that it lies on top of it.
    addSubview(m_veil);
}

zx::Color VisualEffectView::veilColor(int style)
{
    switch (style) {
    case 0:
        return zx::Color::white(0.97, 0.82);
    case 2:
        return zx::Color::white(0.11, 0.73);
    default:
        return zx::Color::white(1.0, 0.6);
    }
}
