/*
 * Adds slight-rain parts to a moon; setupSlightRain receives just the frame, so the record is
 * stored before the parts are built.
 */
#include "screen-parts/WXMoonCloudSlightRain.h"

WXMoonCloudSlightRain::WXMoonCloudSlightRain(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : WXMoon(frame, type, iconCode)
{
    setIconCodeField(iconCode);
    setupSlightRain(frame);
}

void WXMoonCloudSlightRain::startAnimation(bool start, const sIconCode& iconCode)
{
    WXMoon::startAnimation(start, iconCode);
    startParts(start, iconCode);
}
