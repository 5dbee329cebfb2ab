/*
 * Builds a two-part icon from a sun and its clouds, both filling the frame's size from the origin.
 */
#include "clock/WXSunCloud.h"

#include "clock/WXCloud.h"
#include "clock/WXSun.h"

WXSunCloud::WXSunCloud(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : TwoPartImage(frame, iconCode)
{
    zx::Rect own { 0, 0, frame.size.width, frame.size.height };
    setParts(WXSun::create(own, type, iconCode), WXCloud::create(own, kSunClouds, iconCode));
}
