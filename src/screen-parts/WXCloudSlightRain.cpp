/*
 * Joins a light shower and dark clouds into one icon by handing both parts, sized to the frame, to
 * TwoPartImage.
 */
#include "screen-parts/WXCloudSlightRain.h"

#include "screen-parts/WXCloud.h"
#include "screen-parts/WXSlightRain.h"

WXCloudSlightRain::WXCloudSlightRain(const zx::Rect& frame, int type, const sIconCode& iconCode)
    : TwoPartImage(frame, iconCode)
{
    zx::Rect own { 0, 0, frame.size.width, frame.size.height };
    setParts(WXSlightRain::create(own, type, iconCode), WXCloud::create(own, kRainClouds, iconCode));
}
