#pragma once

#include "screen-parts/UISunMoon.h"

// A sun whose rays glow through a three-second cycle of pictures.
class WXSun : public UISunMoon {
public:
    WXSun(const zx::Rect& frame, int, const sIconCode& iconCode)
        : UISunMoon(frame, kSun, iconCode)
    { }

    static std::shared_ptr<WXSun> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXSun>(frame, type, iconCode);
    }
};
