#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TextAttributes.h"

#include "platform/gfx/EdgeInsets.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace zx {

// Reads the values a layout file writes for properties: colours as "#rrggbb",
// "#rrggbbaa", a colour name or [r, g, b(, a)]; fonts as a size (the system
// font), [name, size] or { "name", "size", "weight" }; images by asset name; insets as
// [top, left, bottom, right]; sizes and points as [a, b]; control states as
// "normal", "highlighted", "disabled", "selected" joined by "|". Each answers
// nothing when the value does not read.
class LayoutValues {
public:
    static std::optional<Color> color(const nlohmann::json& value);
    static std::optional<Font> font(const nlohmann::json& value);
    // An image asset; null stands for no image (answered as an empty pointer inside the optional).
    static std::optional<ImagePtr> image(const nlohmann::json& value);
    static std::optional<EdgeInsets> insets(const nlohmann::json& value);
    static std::optional<Size> size(const nlohmann::json& value);
    static std::optional<Point> point(const nlohmann::json& value);
    static std::optional<unsigned> controlState(const std::string& name);
    static std::optional<unsigned> controlEvent(const std::string& name);
    static std::optional<TextAlignment> textAlignment(const nlohmann::json& value);
    static std::optional<LineBreakMode> lineBreakMode(const nlohmann::json& value);
    static std::optional<TextAttributes> textAttributes(const nlohmann::json& value);

    // An enumeration by name, from a table.
    template<typename E>
    static std::optional<E> named(const nlohmann::json& value, const std::map<std::string, E>& names)
    {
        if (!value.is_string())
            return std::nullopt;
        auto it = names.find(value.get<std::string>());
        return it == names.end() ? std::nullopt : std::optional<E>(it->second);
    }

    // A value per control state: either one value (the normal state's) or
    // { "normal": v, "highlighted": v, ... }. Calls set(value, state) for each;
    // false when a state or a value does not read.
    template<typename Read, typename Set> static bool perState(const nlohmann::json& value, Read read, Set set)
    {
        bool byState = value.is_object() && !value.empty();
        if (byState) {
            for (const auto& entry : value.items())
                byState = byState && controlState(entry.key()).has_value();
        }
        if (!byState) {
            auto v = read(value);
            if (!v)
                return false;
            set(*v, unsigned(ControlStateNormal));
            return true;
        }
        bool ok = true;
        for (const auto& [stateName, v] : value.items()) {
            auto state = controlState(stateName);
            auto read1 = read(v);
            if (!state || !read1) {
                ok = false;
                continue;
            }
            set(*read1, *state);
        }
        return ok;
    }
};

}
