#pragma once

#include "screen-parts/WXMoon.h"

// A moon behind light clouds with a few drops falling.
class WXMoonCloudSlightRain : public WXMoon {
public:
    WXMoonCloudSlightRain(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXMoonCloudSlightRain> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXMoonCloudSlightRain>(frame, type, iconCode);
    }

    void startAnimation(bool start, const sIconCode& iconCode) override;
};
