/*
 * Extends the moon with rain parts that the constructor builds.
 */
#pragma once

#include "screen-parts/WXMoon.h"

// A moon behind rain falling from dark clouds.
class WXMoonRain : public WXMoon {
public:
    WXMoonRain(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXMoonRain> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXMoonRain>(frame, type, iconCode);
    }

    // Passes the same flag and record to the moon first and then to the added parts.
    void startAnimation(bool start, const sIconCode& iconCode) override;
};
