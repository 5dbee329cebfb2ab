/*
 * Extends the sun with rain parts that the constructor builds.
 */
#pragma once

#include "screen-parts/WXSun.h"

// A sun behind rain falling from dark clouds.
class WXSunRain : public WXSun {
public:
    WXSunRain(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXSunRain> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXSunRain>(frame, type, iconCode);
    }

    // Passes the same flag and record to the sun first, then to the added parts.
    void startAnimation(bool start, const sIconCode& iconCode) override;
};
