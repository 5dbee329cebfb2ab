/*
 * Makes "Label" usable as a class name in layout data by registering it in the shared registry,
 * together with a setter that puts JSON values on the label. The setter's result tells whether the
 * property was taken; an unknown key, a wrong JSON type or an unreadable colour or alignment name
 * changes nothing and gives false.
 */
#include "controls/ControlLayoutClasses.h"

#include "platform/ui/Label.h"
#include "platform/ui/ViewClassRegistry.h"

#include <map>
#include <mutex>

using namespace zx;

namespace {

// The match is exact, so "Left" with a capital finds nothing.
std::optional<TextAlignment> alignmentNamed(const std::string& name)
{
    static const std::map<std::string, TextAlignment> alignments
        = { { "left", TextAlignment::Left }, { "center", TextAlignment::Center }, { "right", TextAlignment::Right },
              { "justified", TextAlignment::Justified }, { "natural", TextAlignment::Natural } };
    auto it = alignments.find(name);
    return it == alignments.end() ? std::nullopt : std::optional(it->second);
}

bool setLabelProperty(View& view, const std::string& key, const nlohmann::json& value)
{
    auto* label = dynamic_cast<Label*>(&view);
    if (!label)
        return false;
    if (key == "text" && value.is_string()) {
        label->setText(value.get<std::string>());
        return true;
    }
    if (key == "textColor" && value.is_string()) {
        auto color = Color::fromString(value.get<std::string>());
        if (color)
            label->setTextColor(*color);
        return color.has_value();
    }
    // The types are tested before get, which throws on a mismatch. A fitting value is
    // ["HelveticaNeue-Light", 14].
    if (key == "font" && value.is_array() && value.size() == 2 && value[0].is_string() && value[1].is_number()) {
        label->setFont(Font(value[0].get<std::string>(), value[1].get<double>()));
        return true;
    }
    if (key == "textAlignment" && value.is_string()) {
        auto alignment = alignmentNamed(value.get<std::string>());
        if (alignment)
            label->setTextAlignment(*alignment);
        return alignment.has_value();
    }
    // A number written as 2.0 is a float in JSON and is refused.
    if (key == "numberOfLines" && value.is_number_integer()) {
        label->setNumberOfLines(value.get<int>());
        return true;
    }
    return false;
}

} // namespace

void ControlLayoutClasses::registerAll()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = ViewClassRegistry::shared();
        // A "Label" that other code registered earlier is left in place.
        if (!registry.isRegistered("Label"))
            registry.registerClass<Label>("Label", setLabelProperty);
    });
}
