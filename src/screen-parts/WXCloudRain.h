/*
 * Offers rain with clouds as a single icon; the class adds only construction and leaves its
 * running to TwoPartImage.
 */
#pragma once

#include "screen-parts/TwoPartImage.h"

// Rain falling from drifting dark clouds.
class WXCloudRain : public TwoPartImage {
public:
    WXCloudRain(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXCloudRain> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXCloudRain>(frame, type, iconCode);
    }
};
