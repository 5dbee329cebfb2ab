/*
 * Imitates a button turning in depth by animating only its horizontal scale. The shorter overloads
 * pass their arguments on to the full one, with a single run and, where no mode is given, easing.
 */
#include "settings-ui/i7Rotate360.h"

#include "platform/gfx/AffineTransform.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/MediaTimingFunction.h"
#include "platform/ui/Button.h"

#include <cmath>

void i7Rotate360::rotate360WithDuration(zx::Button& button, double duration, double repeatCount, int timingMode)
{
    auto turn = zx::KeyframeAnimation::animating(zx::LayerProperty::Transform);
    // A turn about the vertical axis seen straight on: the width follows the cosine.
    std::vector<zx::AnimationValue> values;
    // The cosines are 1, about -1 and about 1: full width, mirrored, and full width again. The
    // scale passes through zero between neighbouring values, where the button is seen edge-on.
    for (double angle : { 0.0, 3.13, 6.26 })
        values.emplace_back(zx::AffineTransform::makeScale(std::cos(angle), 1));
    turn->setValues(std::move(values));
    turn->setDuration(duration);
    turn->setRepeatCount(repeatCount);
    turn->setRemovedOnCompletion(true);
    // Three values make two segments, so each branch supplies two timing functions, one per
    // segment.
    if (timingMode == 0) {
        turn->setTimingFunctions({ zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseIn),
            zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::EaseOut) });
    } else {
        turn->setTimingFunctions({ zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::Linear),
            zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::Linear) });
    }
    button.layer().addAnimation(turn, "transform");
}

void i7Rotate360::rotate360WithDuration(zx::Button& button, double duration, int timingMode)
{
    rotate360WithDuration(button, duration, 1.0, timingMode);
}

void i7Rotate360::rotate360WithDuration(zx::Button& button, double duration)
{
    rotate360WithDuration(button, duration, 1.0, 0);
}
