/*
 * Turns JSON values from a layout file into colours, fonts, images, geometry, control masks and
 * text settings. Readers test a value's type and length before converting it, and answer an empty
 * optional when no accepted form fits, so a caller can tell a failed read from a real value. The
 * enum readers go through named(), textAttributes() builds on font(), color() and size(), and
 * perState() in the header relies on controlState() to tell a per-state object from a single
 * value.
 */
#include "platform/ui/LayoutValues.h"

#include "platform/gfx/ImageAssets.h"

#include <sstream>

namespace zx {

using json = nlohmann::json;

std::optional<Color> LayoutValues::color(const json& value)
{
    if (value.is_string())
        return Color::fromString(value.get<std::string>());
    if (value.is_array() && (value.size() == 3 || value.size() == 4)
        && std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); })) {
        // Alpha defaults to opaque. Components pass through unscaled, so [1, 0, 0] becomes { 1, 0,
        // 0, 1 }.
        double a = value.size() == 4 ? value[3].get<double>() : 1.0;
        return Color { value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), a };
    }
    return std::nullopt;
}

std::optional<Font> LayoutValues::font(const json& value)
{
    // A size must be above zero. A bare 0 fails here, matches no later form either, and ends as
    // nothing at the object check.
    if (value.is_number() && value.get<double>() > 0)
        return Font::systemFont(value.get<double>());
    // ["HelveticaNeue-Light", 15]: a font by name and size.
    if (value.is_array() && value.size() == 2 && value[0].is_string() && value[1].is_number()
        && value[1].get<double>() > 0)
        return Font(value[0].get<std::string>(), value[1].get<double>());
    // contains() has to come first: operator[] on a const json object is undefined for a missing
    // key.
    if (!value.is_object() || !value.contains("size") || !value["size"].is_number())
        return std::nullopt;
    double size = value["size"].get<double>();
    if (size <= 0)
        return std::nullopt;
    // A name takes precedence over weight and italic, which are then not looked at.
    if (value.contains("name") && value["name"].is_string())
        return Font(value["name"].get<std::string>(), size);
    static const std::map<std::string, Font::Weight> weights {
        { "ultraLight", Font::UltraLight },
        { "light", Font::Light },
        { "regular", Font::Regular },
        { "medium", Font::Medium },
        { "semibold", Font::SemiBold },
        { "bold", Font::Bold },
        { "heavy", Font::Heavy },
    };
    if (value.contains("weight")) {
        // An unknown weight rejects the whole font instead of falling back to regular. A valid one
        // returns before italic is read, so { "size": 15, "weight": "bold", "italic": true } gives
        // the bold system font at 15.
        auto weight = named(value["weight"], weights);
        if (!weight)
            return std::nullopt;
        return Font::systemFont(size, *weight);
    }
    if (value.value("italic", false))
        return Font::italicSystemFont(size);
    return Font::systemFont(size);
}

std::optional<ImagePtr> LayoutValues::image(const json& value)
{
    // The optional is engaged but holds an empty pointer, so a setter receives "no image" as a
    // real value. A name with no asset gives an empty optional instead, which counts as a failed
    // read.
    if (value.is_null())
        return ImagePtr();
    if (!value.is_string())
        return std::nullopt;
    ImagePtr image = ImageAssets::shared().image(value.get<std::string>());
    if (!image)
        return std::nullopt;
    return image;
}

std::optional<EdgeInsets> LayoutValues::insets(const json& value)
{
    if (value.is_number())
        return EdgeInsets::uniform(value.get<double>());
    // The array must have exactly four numbers, so [8, 8] reads as nothing; a single number is the
    // only short form.
    if (value.is_array() && value.size() == 4
        && std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); }))
        return EdgeInsets(
            value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>());
    return std::nullopt;
}

std::optional<Size> LayoutValues::size(const json& value)
{
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())
        return Size(value[0].get<double>(), value[1].get<double>());
    return std::nullopt;
}

std::optional<Point> LayoutValues::point(const json& value)
{
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())
        return Point(value[0].get<double>(), value[1].get<double>());
    return std::nullopt;
}

std::optional<unsigned> LayoutValues::controlState(const std::string& name)
{
    // perState() treats an object as per-state only if all its keys read here. { "size": 15 } is
    // therefore one font, since "size" is no state; a state name added to this table must not
    // clash with a key used inside a value.
    static const std::map<std::string, unsigned> states {
        { "normal", ControlStateNormal },
        { "highlighted", ControlStateHighlighted },
        { "disabled", ControlStateDisabled },
        { "selected", ControlStateSelected },
    };
    unsigned state = 0;
    std::stringstream parts(name);
    std::string part;
    // Each part between bars must match exactly, with no trimming: "highlighted|selected" yields
    // both bits, but "highlighted | selected" fails on the part "highlighted " with its trailing
    // space. One unknown part rejects the whole name.
    while (std::getline(parts, part, '|')) {
        auto it = states.find(part);
        if (it == states.end())
            return std::nullopt;
        state |= it->second;
    }
    return state;
}

// Takes a single event name. Unlike controlState() it does not split on "|", so a joined name
// finds nothing.
std::optional<unsigned> LayoutValues::controlEvent(const std::string& name)
{
    static const std::map<std::string, unsigned> events {
        { "touchDown", ControlEventTouchDown },
        { "touchDownRepeat", ControlEventTouchDownRepeat },
        { "touchDragInside", ControlEventTouchDragInside },
        { "touchDragOutside", ControlEventTouchDragOutside },
        { "touchDragEnter", ControlEventTouchDragEnter },
        { "touchDragExit", ControlEventTouchDragExit },
        { "touchUpInside", ControlEventTouchUpInside },
        { "touchUpOutside", ControlEventTouchUpOutside },
        { "touchCancel", ControlEventTouchCancel },
        { "valueChanged", ControlEventValueChanged },
        { "primaryActionTriggered", ControlEventPrimaryActionTriggered },
        { "editingDidBegin", ControlEventEditingDidBegin },
        { "editingChanged", ControlEventEditingChanged },
        { "editingDidEnd", ControlEventEditingDidEnd },
        { "editingDidEndOnExit", ControlEventEditingDidEndOnExit },
    };
    auto it = events.find(name);
    return it == events.end() ? std::nullopt : std::optional<unsigned>(it->second);
}

std::optional<TextAlignment> LayoutValues::textAlignment(const json& value)
{
    static const std::map<std::string, TextAlignment> names {
        { "left", TextAlignment::Left },
        { "center", TextAlignment::Center },
        { "right", TextAlignment::Right },
        { "justified", TextAlignment::Justified },
        { "natural", TextAlignment::Natural },
    };
    // named() answers nothing for a value that is not a string, so no type check is needed here.
    return named(value, names);
}

std::optional<LineBreakMode> LayoutValues::lineBreakMode(const json& value)
{
    static const std::map<std::string, LineBreakMode> names {
        { "wordWrap", LineBreakMode::WordWrap },
        { "charWrap", LineBreakMode::CharWrap },
        { "clip", LineBreakMode::Clip },
        { "truncateHead", LineBreakMode::TruncateHead },
        { "truncateTail", LineBreakMode::TruncateTail },
        { "truncateMiddle", LineBreakMode::TruncateMiddle },
    };
    return named(value, names);
}

std::optional<TextAttributes> LayoutValues::textAttributes(const json& value)
{
    if (!value.is_object())
        return std::nullopt;
    // An empty object is accepted and leaves the attributes as constructed.
    TextAttributes attributes;
    // A key outside these four rejects the whole object, including attributes already read, so a
    // misspelt key is not silently dropped.
    for (const auto& [key, v] : value.items()) {
        if (key == "font")
            attributes.font = font(v);
        else if (key == "textColor")
            attributes.textColor = color(v);
        else if (key == "shadowColor")
            attributes.shadowColor = color(v);
        else if (key == "shadowOffset")
            attributes.shadowOffset = size(v);
        else
            return std::nullopt;
    }
    return attributes;
}

}
