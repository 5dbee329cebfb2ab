#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BarStyle.h"
#include "platform/ui/LayoutValues.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewClassRegistry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// Building blocks for the property tables of ViewClassRegistry's classes:
// each reads one kind of value and hands it on, answering whether it read.
namespace zx::layout {

using json = nlohmann::json;

template<typename T> using Setter = std::function<bool(T& view, const json& value)>;
template<typename T> using SetterTable = std::map<std::string, Setter<T>>;

// A class's properties as a table of setters for views of type T.
template<typename T> ViewClassRegistry::PropertySetter table(SetterTable<T> setters)
{
    return [setters = std::move(setters)](
               View& view, const std::string& key, const json& value, const LayoutConnections*) {
        auto* typed = dynamic_cast<T*>(&view);
        auto it = setters.find(key);
        return typed && it != setters.end() && it->second(*typed, value);
    };
}

template<typename F> bool number(const json& v, F&& f)
{
    if (!v.is_number())
        return false;
    f(v.get<double>());
    return true;
}

template<typename F> bool integer(const json& v, F&& f)
{
    if (!v.is_number_integer())
        return false;
    f(v.get<int>());
    return true;
}

template<typename F> bool boolean(const json& v, F&& f)
{
    if (!v.is_boolean())
        return false;
    f(v.get<bool>());
    return true;
}

template<typename F> bool text(const json& v, F&& f)
{
    if (!v.is_string())
        return false;
    f(v.get<std::string>());
    return true;
}

// An optional colour: null clears it.
template<typename F> bool color(const json& v, F&& f)
{
    if (v.is_null()) {
        f(std::optional<Color>());
        return true;
    }
    auto c = LayoutValues::color(v);
    if (c)
        f(std::optional<Color>(*c));
    return c.has_value();
}

template<typename Read, typename F> bool read(const json& v, Read&& reader, F&& f)
{
    auto value = reader(v);
    if (value)
        f(*value);
    return value.has_value();
}

template<typename E, typename F> bool named(const json& v, const std::map<std::string, E>& names, F&& f)
{
    auto value = LayoutValues::named(v, names);
    if (value)
        f(*value);
    return value.has_value();
}

// Keys a factory reads when it makes the view: accepted as properties so that they are not reported.
template<typename T> Setter<T> madeByFactory()
{
    return [](T&, const json&) { return true; };
}

// A per-state image setter (thumb, track, background...).
template<typename T> Setter<T> imagesByState(void (T::*set)(ImagePtr, unsigned))
{
    return [set](T& v, const json& x) {
        return LayoutValues::perState(x, LayoutValues::image, [&](ImagePtr i, unsigned s) { (v.*set)(i, s); });
    };
}

inline std::string stringOr(const json& properties, const char* key, const std::string& fallback)
{
    auto it = properties.find(key);
    return it != properties.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The names a layout file gives the keyboards, return keys, bar styles and bar
// buttons' system items.
const std::map<std::string, KeyboardType>& keyboardTypes();
const std::map<std::string, ReturnKeyType>& returnKeyTypes();
const std::map<std::string, BarStyle>& barStyles();
const std::map<std::string, BarButtonSystemItem>& systemItems();

// Runs a control's action on an event.
ViewClassRegistry::ActionConnector controlAction(unsigned defaultEvent);

}
