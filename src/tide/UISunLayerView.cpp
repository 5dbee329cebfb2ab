/*
 * Hangs one gradient layer into the view's layer at construction and takes it out again on
 * destruction.
 */
#include "tide/UISunLayerView.h"

UISunLayerView::UISunLayerView(const zx::Rect& frame)
    : zx::View(frame)
{
    m_gradient_ = zx::GradientLayer::layer();
    m_gradient_->setFrame(bounds());
    m_gradient_->setColors({ bandColor(), zx::Color::black() });
    layer().addSublayer(m_gradient_);
}

UISunLayerView::~UISunLayerView()
{
    m_gradient_->removeFromSuperlayer();
}
