#pragma once

#include "screen-parts/sIconCode.h"

// The role every animated icon view plays towards its container: start and
// stop for a record, pause what can be paused across a background period, and
// show itself scaled. Views take their animation kind and first record in
// their constructor (frame, kind, record).
class IWeatherImage {
public:
    // Animation kinds handed to the building blocks.
    enum Kind : int {
        kNone = -1,
        kSun = 1,
        kMoon = 2,
        kRain = 3,
        kSnow = 4,
        kSunClouds = 5,
        kLightning = 6,
        kSlightRain = 7,
        kRainClouds = 8,
        kNightClouds = 9,
    };

    virtual ~IWeatherImage() = default;

    virtual void startAnimation(bool start, const sIconCode& iconCode) = 0;
    virtual void suspendAnimations() = 0;
    virtual void resumeAnimations() = 0;
    virtual void setScale(float scale) = 0;
};
