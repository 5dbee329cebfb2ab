#pragma once

#include "screen-parts/UISunMoon.h"

// A thunderstorm: lightning behind dark rain clouds, with rain falling in front.
class WXBolt : public UISunMoon {
public:
    WXBolt(const zx::Rect& frame, int type, const sIconCode& iconCode);
    ~WXBolt() override;

    static std::shared_ptr<WXBolt> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXBolt>(frame, type, iconCode);
    }

    void startAnimation(bool start, const sIconCode& iconCode) override;

protected:
    void layoutSubviews() override;
};
