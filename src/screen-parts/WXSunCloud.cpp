/*
 * Pairs a sun with clouds; the sun goes first because setScale resizes firstIcon() and leaves the
 * clouds alone.
 */
#include "screen-parts/WXSunCloud.h"

#include "screen-parts/WXCloud.h"
#include "screen-parts/WXSun.h"

WXSunCloud::WXSunCloud(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : TwoPartImage(frame, iconCode)
{
    zx::Rect own { 0, 0, frame.size.width, frame.size.height };
    setParts(WXSun::create(own, type, iconCode), WXCloud::create(own, kSunClouds, iconCode));
}
