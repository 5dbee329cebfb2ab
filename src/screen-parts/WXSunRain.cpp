/*
 * Adds rain parts to a sun and starts or stops them right after the sun, with the same record.
 */
#include "screen-parts/WXSunRain.h"

WXSunRain::WXSunRain(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : WXSun(frame, type, iconCode)
{
    setIconCodeField(iconCode);
    setupRain(frame);
}

void WXSunRain::startAnimation(bool start, const sIconCode& iconCode)
{
    WXSun::startAnimation(start, iconCode);
    startParts(start, iconCode);
}
