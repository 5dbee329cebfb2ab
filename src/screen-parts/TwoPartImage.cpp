/*
 * Forwards animation calls to two stacked child views that layout keeps at the container's full
 * size. A subclass must call setParts before the first animation call or layout, because the parts
 * are used there without a null check.
 */
#include "screen-parts/TwoPartImage.h"

TwoPartImage::TwoPartImage(const zx::Rect& frame, const sIconCode& iconCode)
    : zx::ImageView(frame)
    , m_pCode(iconCode)
{ }

TwoPartImage::~TwoPartImage()
{
    // The parts are still null if setParts was not called.
    if (m_first)
        m_first->removeFromSuperview();
    if (m_second)
        m_second->removeFromSuperview();
}

void TwoPartImage::setParts(std::shared_ptr<zx::View> first, std::shared_ptr<zx::View> second)
{
    m_first = std::move(first);
    m_second = std::move(second);
    addSubview(m_first);
    addSubview(m_second);
}

void TwoPartImage::startAnimation(bool start, const sIconCode& iconCode)
{
    m_pCode = iconCode;
    firstIcon()->startAnimation(start, iconCode);
    secondIcon()->startAnimation(start, iconCode);
}

void TwoPartImage::suspendAnimations()
{
    secondIcon()->suspendAnimations();
}

void TwoPartImage::resumeAnimations()
{
    secondIcon()->resumeAnimations();
}

void TwoPartImage::layoutSubviews()
{
    zx::ImageView::layoutSubviews();
    zx::Rect own { 0, 0, bounds().size.width, bounds().size.height };
    m_first->setFrame(own);
    m_second->setFrame(own);
}
