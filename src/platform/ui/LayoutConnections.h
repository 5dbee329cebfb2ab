#pragma once

#include "platform/ui/SettingBindings.h"
#include "platform/views/View.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zx {

// What a layout file may connect to its owner: named outlets that receive a
// built view of a given class, and named actions that views run when used.
// An outlet of the wrong class is refused rather than cast blindly. The
// controls and list rows the file binds to settings are kept in its
// SettingBindings, read from the store the owner gives them.
class LayoutConnections {
public:
    using OutletSetter = std::function<bool(const std::shared_ptr<View>&)>;

    template<typename T> void outlet(const std::string& name, T** slot)
    {
        m_outlets[name] = [slot](const std::shared_ptr<View>& view) {
            auto* typed = dynamic_cast<T*>(view.get());
            if (!typed)
                return false;
            *slot = typed;
            return true;
        };
    }
    template<typename T> void outlet(const std::string& name, std::shared_ptr<T>* slot)
    {
        m_outlets[name] = [slot](const std::shared_ptr<View>& view) {
            auto typed = std::dynamic_pointer_cast<T>(view);
            if (!typed)
                return false;
            *slot = std::move(typed);
            return true;
        };
    }
    void action(const std::string& name, std::function<void()> fn)
    {
        m_actions[name] = [fn = std::move(fn)](View&) { fn(); };
    }
    // An action told which view sent it.
    void action(const std::string& name, std::function<void(View& sender)> fn) { m_actions[name] = std::move(fn); }

    bool hasOutlet(const std::string& name) const { return m_outlets.count(name) > 0; }
    bool hasAction(const std::string& name) const { return m_actions.count(name) > 0; }
    // False when no outlet has the name or the view is not of its class.
    bool connectOutlet(const std::string& name, const std::shared_ptr<View>& view) const;
    // The action of that name, or an empty function.
    std::function<void(View& sender)> actionNamed(const std::string& name) const;

    SettingBindings& settingBindings() const { return *m_bindings; }

private:
    std::map<std::string, OutletSetter> m_outlets;
    std::map<std::string, std::function<void(View&)>> m_actions;
    std::shared_ptr<SettingBindings> m_bindings { std::make_shared<SettingBindings>() };
};

}
