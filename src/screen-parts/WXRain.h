#pragma once

#include "screen-parts/UIRainSnow.h"

// The icon part that lets rain drops fall.
class WXRain : public UIRainSnow {
public:
    WXRain(const zx::Rect& frame, int, const sIconCode& iconCode)
        : UIRainSnow(frame, kRain, iconCode)
    { }

    static std::shared_ptr<WXRain> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXRain>(frame, type, iconCode);
    }
};
