/*
 * Keeps the factories of settings screens for the life of the process and runs them on request.
 * Screens opened by class name share one map, which registering, listing, making and pushing all
 * go through; the screens that need other arguments have a slot each. Registering again replaces
 * the earlier factory, and asking for something unregistered gives nullptr or false.
 */
#include "settings-kit/SettingsScreenRegistry.h"

#include "platform/ui/NavigationController.h"

#include <map>

namespace {

// Built on first use, so a library may register its screens during static initialisation, whatever
// order the files are initialised in. The ordered map is what gives classNames its name order.
std::map<std::string, SettingsScreenRegistry::Factory>& factories()
{
    static std::map<std::string, SettingsScreenRegistry::Factory> table;
    return table;
}

// A slot is empty until registered and again after an empty factory is stored; the make functions
// test it before calling.
struct Panels {
    SettingsScreenRegistry::LocationPanelFactory locationPanel;
    SettingsScreenRegistry::PushOptionsFactory pushOptions;
    SettingsScreenRegistry::LocationPickerFactory locationPicker;
};

Panels& panels()
{
    static Panels registered;
    return registered;
}

} // namespace

void SettingsScreenRegistry::registerScreen(const std::string& className, Factory factory)
{
    // An empty factory must not be stored: hasScreen would then answer true and makeScreen would
    // throw on the call. Erasing an unknown name does nothing.
    if (!factory) {
        factories().erase(className);
        return;
    }
    factories()[className] = std::move(factory);
}

bool SettingsScreenRegistry::hasScreen(const std::string& className)
{
    return factories().count(className) > 0;
}

std::vector<std::string> SettingsScreenRegistry::classNames()
{
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories())
        names.push_back(name);
    return names;
}

std::shared_ptr<zx::ViewController> SettingsScreenRegistry::makeScreen(
    const std::string& className, PreferencesViewControllerDelegate* delegate)
{
    // Looked up with find, because indexing the map would add an empty entry for an unknown name.
    auto found = factories().find(className);
    if (found == factories().end())
        return nullptr;
    return found->second(delegate);
}

bool SettingsScreenRegistry::pushScreen(
    const std::string& className, PreferencesViewControllerDelegate* delegate, zx::NavigationController* navigation)
{
    // Tested before the factory runs, so no screen is built that could not be shown.
    if (!navigation)
        return false;
    auto screen = makeScreen(className, delegate);
    if (!screen)
        return false;
    navigation->pushViewController(std::move(screen), true);
    return true;
}

void SettingsScreenRegistry::registerLocationPanel(LocationPanelFactory factory)
{
    panels().locationPanel = std::move(factory);
}

void SettingsScreenRegistry::registerPushOptions(PushOptionsFactory factory)
{
    panels().pushOptions = std::move(factory);
}

void SettingsScreenRegistry::registerLocationPicker(LocationPickerFactory factory)
{
    panels().locationPicker = std::move(factory);
}

std::shared_ptr<zx::ViewController> SettingsScreenRegistry::makeLocationPanel(
    int row, LocationSettingsDelegate* delegate)
{
    return panels().locationPanel ? panels().locationPanel(row, delegate) : nullptr;
}

std::shared_ptr<zx::ViewController> SettingsScreenRegistry::makePushOptions(PreferencesViewControllerDelegate* delegate)
{
    return panels().pushOptions ? panels().pushOptions(delegate) : nullptr;
}

std::shared_ptr<zx::ViewController> SettingsScreenRegistry::makeLocationPicker(
    zx::View* background, locationsPopoverDelegate* delegate)
{
    return panels().locationPicker ? panels().locationPicker(background, delegate) : nullptr;
}
