/*
 * Adds slight-rain parts to a sun and starts or stops them right after the sun itself, with the
 * same flag and record.
 */
#include "screen-parts/WXSunCloudSlightRain.h"

WXSunCloudSlightRain::WXSunCloudSlightRain(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : WXSun(frame, type, iconCode)
{
    setIconCodeField(iconCode);
    setupSlightRain(frame);
}

void WXSunCloudSlightRain::startAnimation(bool start, const sIconCode& iconCode)
{
    WXSun::startAnimation(start, iconCode);
    startParts(start, iconCode);
}
