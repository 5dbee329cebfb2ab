#pragma once

#include "screen-parts/TwoPartImage.h"

// A moon with faint night clouds drifting past.
class WXMoonCloud : public TwoPartImage {
public:
    WXMoonCloud(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXMoonCloud> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXMoonCloud>(frame, type, iconCode);
    }

    // The sun or moon grows and shrinks; the clouds keep their size.
    void setScale(float scale) override { firstIcon()->setScale(scale); }
};
