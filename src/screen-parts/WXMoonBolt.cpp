/*
 * Adds storm parts to a moon; setupStorm receives just the frame, so the record is stored before
 * it.
 */
#include "screen-parts/WXMoonBolt.h"

WXMoonBolt::WXMoonBolt(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : WXMoon(frame, type, iconCode)
{
    setIconCodeField(iconCode);
    setupStorm(frame);
}

void WXMoonBolt::startAnimation(bool start, const sIconCode& iconCode)
{
    WXMoon::startAnimation(start, iconCode);
    startParts(start, iconCode);
}
