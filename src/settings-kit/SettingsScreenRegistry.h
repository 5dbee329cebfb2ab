#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LocationSettingsDelegate;
class PreferencesViewControllerDelegate;
class locationsPopoverDelegate;

namespace zx {
class NavigationController;
class View;
class ViewController;
}

// Settings screens by class name. Every opener makes a screen the same way:
// from the layout file named after its class (the "-ipad" file on a pad), with
// the opener's own delegate, pushed animated on the opener's navigation stack,
// so that the screen reports its closing straight to that delegate. The
// registry sits below every screen so that one screen opens another by name
// without depending on the library that holds it; each screen library
// registers its own screens at start. Main thread only.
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

    // Screens made with more than a delegate, opened from one place each; they
    // are not among the class names, which list what opens on its own.
    // A saved location's notification panel, for the location at `row`.
    using LocationPanelFactory = std::function<std::shared_ptr<zx::ViewController>(int row, LocationSettingsDelegate*)>;
    // The options list showing only its push-alerts part.
    using PushOptionsFactory = Factory;
    // The saved-locations picker shown as a popover over `background`.
    using LocationPickerFactory
        = std::function<std::shared_ptr<zx::ViewController>(zx::View* background, locationsPopoverDelegate*)>;
    static void registerLocationPanel(LocationPanelFactory factory);
    static void registerPushOptions(PushOptionsFactory factory);
    static void registerLocationPicker(LocationPickerFactory factory);
    // Each answers nullptr while nothing is registered.
    static std::shared_ptr<zx::ViewController> makeLocationPanel(int row, LocationSettingsDelegate* delegate);
    static std::shared_ptr<zx::ViewController> makePushOptions(PreferencesViewControllerDelegate* delegate);
    static std::shared_ptr<zx::ViewController> makeLocationPicker(
        zx::View* background, locationsPopoverDelegate* delegate);
};
