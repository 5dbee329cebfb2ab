#pragma once

#include "screen-parts/TwoPartImage.h"

// A sun with clouds drifting past.
class WXSunCloud : public TwoPartImage {
public:
    WXSunCloud(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXSunCloud> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXSunCloud>(frame, type, iconCode);
    }

    // The sun or moon grows and shrinks; the clouds keep their size.
    void setScale(float scale) override { firstIcon()->setScale(scale); }
};
