/*
 * Adds storm parts to a sun and starts or stops them right after the sun, with the same record.
 */
#include "screen-parts/WXSunBolt.h"

WXSunBolt::WXSunBolt(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : WXSun(frame, type, iconCode)
{
    setIconCodeField(iconCode);
    setupStorm(frame);
}

void WXSunBolt::startAnimation(bool start, const sIconCode& iconCode)
{
    WXSun::startAnimation(start, iconCode);
    startParts(start, iconCode);
}
