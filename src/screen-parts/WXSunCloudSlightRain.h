#pragma once

#include "screen-parts/WXSun.h"

// A sun behind light clouds with a few drops falling.
class WXSunCloudSlightRain : public WXSun {
public:
    WXSunCloudSlightRain(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXSunCloudSlightRain> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXSunCloudSlightRain>(frame, type, iconCode);
    }

    void startAnimation(bool start, const sIconCode& iconCode) override;
};
