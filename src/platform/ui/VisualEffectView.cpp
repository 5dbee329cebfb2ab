#include "platform/ui/VisualEffectView.h"

#include "platform/layers/BackdropLayer.h"

namespace zx {

VisualEffectView::VisualEffectView(std::shared_ptr<BlurEffect> effect, const Rect& frame)
    : View(frame, BackdropLayer::layer())
    , m_blur(std::move(effect))
{
    setUp();
}

VisualEffectView::VisualEffectView(std::shared_ptr<VibrancyEffect> effect, const Rect& frame)
    : View(frame, BackdropLayer::layer())
    , m_vibrancy(std::move(effect))
{
    setUp();
}

void VisualEffectView::setUp()
{
    m_contentView = View::create(Rect(Point(), bounds().size));
    m_contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    if (m_vibrancy)
        m_contentView->setAlpha(m_vibrancy->opacity());
    addSubview(m_contentView);
    setBlurEffect(m_blur);
}

void VisualEffectView::setBlurEffect(std::shared_ptr<BlurEffect> effect)
{
    m_blur = std::move(effect);
    auto& backdrop = static_cast<BackdropLayer&>(layer());
    backdrop.setBlurStyle(m_blur ? std::optional(m_blur->style()) : std::nullopt);
}

void VisualEffectView::layoutSubviews()
{
    m_contentView->setFrame(Rect(Point(), bounds().size));
}

}
