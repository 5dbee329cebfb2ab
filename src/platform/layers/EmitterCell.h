#pragma once

#include "platform/layers/AnimationValue.h"

#include "platform/color/Color.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Rect.h"

#include <memory>
#include <string>

namespace zx {

// One kind of particle an emitter layer makes: how many per second, how long
// each lives, where it flies and how it turns, grows and changes colour. Each
// "range" is the largest random deviation either side of its value; each
// "speed" is a change per second over the particle's life.
class EmitterCell {
public:
    static std::shared_ptr<EmitterCell> emitterCell() { return std::make_shared<EmitterCell>(); }

    std::string name;
    bool enabled { true };
    double birthRate { 0 };
    double lifetime { 0 };
    double lifetimeRange { 0 };
    // Direction of flight: longitude is the angle in the plane (0 flies up the
    // screen, π/2 to the right, π down); latitude tilts it out of the plane.
    double emissionLatitude { 0 };
    double emissionLongitude { 0 };
    double emissionRange { 0 };
    double velocity { 0 };
    double velocityRange { 0 };
    double xAcceleration { 0 };
    double yAcceleration { 0 };
    double zAcceleration { 0 };
    double scale { 1 };
    double scaleRange { 0 };
    double scaleSpeed { 0 };
    double spin { 0 };
    double spinRange { 0 };
    Color color { Color::white() };
    double redRange { 0 };
    double greenRange { 0 };
    double blueRange { 0 };
    double alphaRange { 0 };
    double redSpeed { 0 };
    double greenSpeed { 0 };
    double blueSpeed { 0 };
    double alphaSpeed { 0 };
    ImagePtr contents;
    Rect contentsRect { 0, 0, 1, 1 };
    double contentsScale { 1 };
    std::string magnificationFilter { "linear" };
    std::string minificationFilter { "linear" };
    double minificationFilterBias { 0 };

    // Numeric properties by name ("birthRate", "velocity", ...), for key paths.
    AnimationValue valueForKey(const std::string& key) const;
    bool setValueForKey(const std::string& key, const AnimationValue& value);
};

}
