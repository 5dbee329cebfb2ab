/*
 * Builds a lightning view with a cloud part and a rain part, then hands each start or stop and
 * each new size on to both.
 */
#include "screen-parts/WXBolt.h"

#include "screen-parts/WXCloud.h"
#include "screen-parts/WXRain.h"

WXBolt::WXBolt(const zx::Rect& frame, int, const sIconCode& iconCode)
    : UISunMoon(frame, kLightning, iconCode)
{
    // The parts are placed in this view's own coordinates, so a frame at (20, 30) sized 100 by 80
    // becomes (0, 0, 100, 80).
    zx::Rect own { 0, 0, frame.size.width, frame.size.height };
    // Set directly (not through setupStorm) so that the rain lies above its clouds.
    setM_pCloud(WXCloud::create(own, kRainClouds, iconCode));
    setM_pRain(WXRain::create(own, kRain, iconCode));
}

WXBolt::~WXBolt() = default;

void WXBolt::startAnimation(bool start, const sIconCode& iconCode)
{
    UISunMoon::startAnimation(start, iconCode);
    if (m_pCloud())
        m_pCloud()->startAnimation(start, iconCode);
    if (m_pRain())
        m_pRain()->startAnimation(start, iconCode);
}

void WXBolt::layoutSubviews()
{
    UISunMoon::layoutSubviews();
    zx::Rect own { 0, 0, bounds().size.width, bounds().size.height };
    m_pCloud()->setFrame(own);
    m_pRain()->setFrame(own);
}
