#pragma once

#include "screen-parts/WXSun.h"

// A sun behind a thunderstorm: lightning, rain and dark clouds over it.
class WXSunBolt : public WXSun {
public:
    WXSunBolt(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXSunBolt> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXSunBolt>(frame, type, iconCode);
    }

    void startAnimation(bool start, const sIconCode& iconCode) override;
};
