/*
 * Pairs a moon with night clouds; the moon goes first because setScale resizes firstIcon() and
 * leaves the clouds alone.
 */
#include "screen-parts/WXMoonCloud.h"

#include "screen-parts/WXCloud.h"
#include "screen-parts/WXMoon.h"

WXMoonCloud::WXMoonCloud(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : TwoPartImage(frame, iconCode)
{
    zx::Rect own { 0, 0, frame.size.width, frame.size.height };
    setParts(WXMoon::create(own, type, iconCode), WXCloud::create(own, kNightClouds, iconCode));
}
