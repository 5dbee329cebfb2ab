#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PreferencesViewControllerDelegate;

namespace zx {
class NavigationController;
class ViewController;
}

// Settings screens by class name. Every opener makes a screen the same way:
// from the layout file named after its class (the "-ipad" file on a pad), with
// the opener's own delegate, pushed animated on the opener's navigation stack,
// so that the screen reports its closing straight to that delegate. Screens
// that live in libraries above this one (those that search places, say)
// register themselves from there; registerSettingsScreens registers the ones
// of this library. Main thread only.
class SettingsScreenRegistry {
public:
    using Factory = std::function<std::shared_ptr<zx::ViewController>(PreferencesViewControllerDelegate*)>;

    SettingsScreenRegistry() = delete;

    // An empty factory takes the class's screen away.
    static void registerScreen(const std::string& className, Factory factory);
    static bool hasScreen(const std::string& className);
    // Every registered class, in name order: what a check of all screens walks.
    static std::vector<std::string> classNames();
    // A new screen of that class with the delegate, or nullptr when none is registered.
    static std::shared_ptr<zx::ViewController> makeScreen(
        const std::string& className, PreferencesViewControllerDelegate* delegate);
    // Makes the screen and pushes it animated; false (nothing pushed) without
    // a navigation stack or a registered class.
    static bool pushScreen(const std::string& className, PreferencesViewControllerDelegate* delegate,
        zx::NavigationController* navigation);

    // Registers the settings screens of this library (options list, units,
    // update interval, advanced, language, icon sets, health alerts, widgets, watch,
    // Siri, About, units, alerts) and makes the forecast clock's mode popover
    // show the settings' mode list. Safe to call more than once.
    static void registerSettingsScreens();
};
