#pragma once

#include "platform/ui/LayoutConnections.h"
#include "platform/views/View.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zx {

// The view classes a layout file may name, each with how to make one, how to
// set its own properties, how to run an action when it is used and where its
// subviews go. A class names its superclass; properties and actions it does
// not know go up the chain to "View", which knows the common ones and runs
// actions on a tap. Controls run actions on a control event: the class's own
// (touch up inside for buttons, value changed for switches, sliders and the
// like, the return key for text fields) or the one the layout names.
class ViewClassRegistry {
public:
    // Made from the frame and the node's properties (some classes take their style there).
    using Factory = std::function<std::shared_ptr<View>(const Rect& frame, const nlohmann::json& properties)>;
    // True when the class took the property; the connections resolve actions named inside values (bar items).
    using PropertySetter = std::function<bool(
        View& view, const std::string& key, const nlohmann::json& value, const LayoutConnections* connections)>;
    // True when the class connected the action; event is empty for the class's own event.
    using ActionConnector
        = std::function<bool(View& view, const std::string& event, std::function<void(View& sender)> action)>;
    // The view that takes the node's subviews (a visual-effect view's content view).
    using SubviewContainer = std::function<View*(View& view)>;

    struct ViewClass {
        Factory make;
        PropertySetter setProperty;
        ActionConnector connectAction;
        std::string superclass { "View" };
        SubviewContainer container;
    };

    static ViewClassRegistry& shared();

    void registerClass(const std::string& name, ViewClass viewClass);
    template<typename T>
    void registerClass(const std::string& name, PropertySetter setProperty = {}, ActionConnector connectAction = {},
        std::string superclass = "View")
    {
        registerClass(name,
            ViewClass { [](const Rect& frame, const nlohmann::json&) { return std::make_shared<T>(frame); },
                std::move(setProperty), std::move(connectAction), std::move(superclass), {} });
    }
    // A class whose setter needs no connections.
    using SimplePropertySetter = std::function<bool(View& view, const std::string& key, const nlohmann::json& value)>;
    template<typename T>
    void registerClass(const std::string& name, SimplePropertySetter setProperty, std::string superclass = "View")
    {
        registerClass<T>(
            name,
            [set = std::move(setProperty)](View& view, const std::string& key, const nlohmann::json& value,
                const LayoutConnections*) { return set && set(view, key, value); },
            ActionConnector(), std::move(superclass));
    }
    bool isRegistered(const std::string& name) const { return m_classes.count(name) > 0; }
    // The names of every registered class.
    std::vector<std::string> classNames() const;

    // nullptr for an unknown class.
    std::shared_ptr<View> make(
        const std::string& name, const Rect& frame, const nlohmann::json& properties = nlohmann::json::object()) const;
    bool setProperty(const std::string& className, View& view, const std::string& key, const nlohmann::json& value,
        const LayoutConnections* connections = nullptr) const;
    bool connectAction(const std::string& className, View& view, const std::string& event,
        std::function<void(View& sender)> action) const;
    View& subviewContainer(const std::string& className, View& view) const;

private:
    ViewClassRegistry();
    void registerPlatformClasses();
    const ViewClass* find(const std::string& name) const;

    std::map<std::string, ViewClass> m_classes;
};

}
