#include "platform/layers/EmitterCell.h"

#include <map>

namespace zx {

namespace {

    using Member = double EmitterCell::*;

    const std::map<std::string, Member>& numericMembers()
    {
        static const std::map<std::string, Member> members {
            { "birthRate", &EmitterCell::birthRate },
            { "lifetime", &EmitterCell::lifetime },
            { "lifetimeRange", &EmitterCell::lifetimeRange },
            { "emissionLatitude", &EmitterCell::emissionLatitude },
            { "emissionLongitude", &EmitterCell::emissionLongitude },
            { "emissionRange", &EmitterCell::emissionRange },
            { "velocity", &EmitterCell::velocity },
            { "velocityRange", &EmitterCell::velocityRange },
            { "xAcceleration", &EmitterCell::xAcceleration },
            { "yAcceleration", &EmitterCell::yAcceleration },
            { "zAcceleration", &EmitterCell::zAcceleration },
            { "scale", &EmitterCell::scale },
            { "scaleRange", &EmitterCell::scaleRange },
            { "scaleSpeed", &EmitterCell::scaleSpeed },
            { "spin", &EmitterCell::spin },
            { "spinRange", &EmitterCell::spinRange },
            { "redRange", &EmitterCell::redRange },
            { "greenRange", &EmitterCell::greenRange },
            { "blueRange", &EmitterCell::blueRange },
            { "alphaRange", &EmitterCell::alphaRange },
            { "redSpeed", &EmitterCell::redSpeed },
            { "greenSpeed", &EmitterCell::greenSpeed },
            { "blueSpeed", &EmitterCell::blueSpeed },
            { "alphaSpeed", &EmitterCell::alphaSpeed },
        };
        return members;
    }

}

AnimationValue EmitterCell::valueForKey(const std::string& key) const
{
    if (key == "color")
        return color;
    if (key == "enabled")
        return enabled ? 1.0 : 0.0;
    auto it = numericMembers().find(key);
    if (it == numericMembers().end())
        return {};
    return this->*(it->second);
}

bool EmitterCell::setValueForKey(const std::string& key, const AnimationValue& value)
{
    if (key == "color") {
        color = value.toColor();
        return true;
    }
    if (key == "enabled") {
        enabled = value.toDouble() >= 0.5;
        return true;
    }
    auto it = numericMembers().find(key);
    if (it == numericMembers().end())
        return false;
    this->*(it->second) = value.toDouble();
    return true;
}

}
