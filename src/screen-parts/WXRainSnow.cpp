/*
 * Joins rain and snow into one icon; the clouds come with WXSnow, so no separate cloud part is
 * made.
 */
#include "screen-parts/WXRainSnow.h"

#include "screen-parts/WXRain.h"
#include "screen-parts/WXSnow.h"

WXRainSnow::WXRainSnow(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : TwoPartImage(frame, iconCode)
{
    zx::Rect own { 0, 0, frame.size.width, frame.size.height };
    setParts(WXRain::create(own, type, iconCode), WXSnow::create(own, type, iconCode));
}
