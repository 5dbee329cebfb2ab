/*
 * Adds rain parts to a moon; setupRain receives just the frame, so the record is stored before it.
 */
#include "screen-parts/WXMoonRain.h"

WXMoonRain::WXMoonRain(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : WXMoon(frame, type, iconCode)
{
    setIconCodeField(iconCode);
    setupRain(frame);
}

void WXMoonRain::startAnimation(bool start, const sIconCode& iconCode)
{
    WXMoon::startAnimation(start, iconCode);
    startParts(start, iconCode);
}
