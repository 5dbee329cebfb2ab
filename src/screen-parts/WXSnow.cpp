/*
 * Puts a cloud view into a snowfall view and passes starts, stops, pauses and size changes on to
 * it.
 */
#include "screen-parts/WXSnow.h"

WXSnow::WXSnow(const zx::Rect& frame, int, const sIconCode& iconCode)
    : UIRainSnow(frame, kSnow, iconCode)
    , m_pCloud(WXCloud::create(frame, kRainClouds, iconCode))
{
    // The clouds were created with the outer frame; as a child they need a zero origin, or the
    // offset would count twice.
    m_pCloud->setFrame({ 0, 0, frame.size.width, frame.size.height });
    addSubview(m_pCloud);
}

WXSnow::~WXSnow()
{
    m_pCloud->removeFromSuperview();
}

void WXSnow::startAnimation(bool start, const sIconCode& iconCode)
{
    UIRainSnow::startAnimation(start, iconCode);
    m_pCloud->startAnimation(start, iconCode);
}

void WXSnow::suspendAnimations()
{
    m_pCloud->suspendAnimations();
}

void WXSnow::resumeAnimations()
{
    m_pCloud->resumeAnimations();
}

void WXSnow::layoutSubviews()
{
    UIRainSnow::layoutSubviews();
    m_pCloud->setFrame({ 0, 0, bounds().size.width, bounds().size.height });
}
