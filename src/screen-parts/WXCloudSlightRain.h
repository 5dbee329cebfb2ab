#pragma once

#include "screen-parts/TwoPartImage.h"

// A few drops falling from drifting dark clouds.
class WXCloudSlightRain : public TwoPartImage {
public:
    WXCloudSlightRain(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXCloudSlightRain> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXCloudSlightRain>(frame, type, iconCode);
    }
};
