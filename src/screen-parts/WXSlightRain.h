#pragma once

#include "screen-parts/UIRainSnow.h"

// The icon part that lets a light shower of drops fall.
class WXSlightRain : public UIRainSnow {
public:
    WXSlightRain(const zx::Rect& frame, int, const sIconCode& iconCode)
        : UIRainSnow(frame, kSlightRain, iconCode)
    { }

    static std::shared_ptr<WXSlightRain> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXSlightRain>(frame, type, iconCode);
    }
};
