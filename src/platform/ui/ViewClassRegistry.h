#pragma once

#include "View.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zx {

// The view classes a layout file may name, each with how to make one, how to
// set its own properties, and how to run an action when it is used. A class
// names its superclass; properties and actions it does not know go up the
// chain to "View", which knows the common ones and runs actions on a tap.
class ViewClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<View>(const Rect& frame)>;
    // True when the class took the property.
    using PropertySetter = std::function<bool(View& view, const std::string& key, const nlohmann::json& value)>;
    // True when the class connected the action.
    using ActionConnector = std::function<bool(View& view, std::function<void()> action)>;

    struct ViewClass {
        Factory make;
        PropertySetter setProperty;
        ActionConnector connectAction;
        std::string superclass { "View" };
    };

    static ViewClassRegistry& shared();

    void registerClass(const std::string& name, ViewClass viewClass);
    template<typename T>
    void registerClass(const std::string& name, PropertySetter setProperty = {}, ActionConnector connectAction = {},
        std::string superclass = "View")
    {
        registerClass(name,
            ViewClass { [](const Rect& frame) { return std::make_shared<T>(frame); }, std::move(setProperty),
                std::move(connectAction), std::move(superclass) });
    }
    bool isRegistered(const std::string& name) const { return m_classes.count(name) > 0; }

    // nullptr for an unknown class.
    std::shared_ptr<View> make(const std::string& name, const Rect& frame) const;
    bool setProperty(
        const std::string& className, View& view, const std::string& key, const nlohmann::json& value) const;
    bool connectAction(const std::string& className, View& view, std::function<void()> action) const;

private:
    ViewClassRegistry();
    void registerPlatformClasses();
    const ViewClass* find(const std::string& name) const;

    std::map<std::string, ViewClass> m_classes;
};

}
