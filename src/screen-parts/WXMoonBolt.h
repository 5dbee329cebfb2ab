#pragma once

#include "screen-parts/WXMoon.h"

// A moon behind a thunderstorm: lightning, rain and dark clouds over it.
class WXMoonBolt : public WXMoon {
public:
    WXMoonBolt(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXMoonBolt> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXMoonBolt>(frame, type, iconCode);
    }

    void startAnimation(bool start, const sIconCode& iconCode) override;
};
