/*
 * Offers rain and snow as a single icon; the class adds only construction and leaves its running
 * to TwoPartImage.
 */
#pragma once

#include "screen-parts/TwoPartImage.h"

// Rain and snow together under dark clouds.
class WXRainSnow : public TwoPartImage {
public:
    WXRainSnow(const zx::Rect& frame, int type, const sIconCode& iconCode);

    static std::shared_ptr<WXRainSnow> create(const zx::Rect& frame, int type, const sIconCode& iconCode)
    {
        return std::make_shared<WXRainSnow>(frame, type, iconCode);
    }
};
