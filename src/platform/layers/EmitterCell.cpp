/*
 * Reads and writes a particle cell's numbers, colour and on/off state by name. A table built at
 * compile time pairs each name with a getter and a setter; both public calls find the row by
 * binary search and run the function it holds. A name outside the table reads as a default
 * AnimationValue and refuses a write, so a member needs a row here to be reachable by name.
 */
#include "platform/layers/EmitterCell.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zx {

namespace {

    // A cell setting animations reach by name, read and written in one place.
    struct CellSetting {
        std::string_view key;
        AnimationValue (*get)(const EmitterCell&);
        void (*set)(EmitterCell&, const AnimationValue&);
    };

    // The member is a template argument, so the lambdas capture nothing and convert to the plain
    // function pointers a row holds; a runtime argument would need a capture.
    template<double EmitterCell::*member> constexpr CellSetting numberSetting(std::string_view key)
    {
        return { key, [](const EmitterCell& c) -> AnimationValue { return c.*member; },
            [](EmitterCell& c, const AnimationValue& v) { c.*member = v.toDouble(); } };
    }

    // Sorted by key.
    constexpr auto kCellSettings = [] {
        // Rows may stand in any order, since the sort below arranges them. The "enabled" switch
        // travels as a number: it reads as 1 or 0, and a written value of 0.5 or more turns the
        // cell on, so a blend from 0 to 1 flips halfway.
        std::array settings {
            numberSetting<&EmitterCell::birthRate>("birthRate"),
            numberSetting<&EmitterCell::lifetime>("lifetime"),
            numberSetting<&EmitterCell::lifetimeRange>("lifetimeRange"),
            numberSetting<&EmitterCell::emissionLatitude>("emissionLatitude"),
            numberSetting<&EmitterCell::emissionLongitude>("emissionLongitude"),
            numberSetting<&EmitterCell::emissionRange>("emissionRange"),
            numberSetting<&EmitterCell::velocity>("velocity"),
            numberSetting<&EmitterCell::velocityRange>("velocityRange"),
            numberSetting<&EmitterCell::xAcceleration>("xAcceleration"),
            numberSetting<&EmitterCell::yAcceleration>("yAcceleration"),
            numberSetting<&EmitterCell::zAcceleration>("zAcceleration"),
            numberSetting<&EmitterCell::scale>("scale"),
            numberSetting<&EmitterCell::scaleRange>("scaleRange"),
            numberSetting<&EmitterCell::scaleSpeed>("scaleSpeed"),
            numberSetting<&EmitterCell::spin>("spin"),
            numberSetting<&EmitterCell::spinRange>("spinRange"),
            numberSetting<&EmitterCell::redRange>("redRange"),
            numberSetting<&EmitterCell::greenRange>("greenRange"),
            numberSetting<&EmitterCell::blueRange>("blueRange"),
            numberSetting<&EmitterCell::alphaRange>("alphaRange"),
            numberSetting<&EmitterCell::redSpeed>("redSpeed"),
            numberSetting<&EmitterCell::greenSpeed>("greenSpeed"),
            numberSetting<&EmitterCell::blueSpeed>("blueSpeed"),
            numberSetting<&EmitterCell::alphaSpeed>("alphaSpeed"),
            CellSetting { "color", [](const EmitterCell& c) -> AnimationValue { return c.color; },
                [](EmitterCell& c, const AnimationValue& v) { c.color = v.toColor(); } },
            CellSetting { "enabled", [](const EmitterCell& c) -> AnimationValue { return c.enabled ? 1.0 : 0.0; },
                [](EmitterCell& c, const AnimationValue& v) { c.enabled = v.toDouble() >= 0.5; } },
        };
        std::sort(settings.begin(), settings.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        return settings;
    }();

    const CellSetting* cellSetting(std::string_view key)
    {
        // The search gives the first key not less than the one asked for, which may be another key
        // or the end: "spins" lands on "velocity", and the equality test below turns that into
        // null.
        auto it = std::lower_bound(kCellSettings.begin(), kCellSettings.end(), key,
            [](const CellSetting& s, std::string_view k) { return s.key < k; });
        return it != kCellSettings.end() && it->key == key ? &*it : nullptr;
    }

}

AnimationValue EmitterCell::valueForKey(const std::string& key) const
{
    auto* setting = cellSetting(key);
    return setting ? setting->get(*this) : AnimationValue();
}

bool EmitterCell::setValueForKey(const std::string& key, const AnimationValue& value)
{
    auto* setting = cellSetting(key);
    if (setting)
        setting->set(*this, value);
    return setting != nullptr;
}

}
