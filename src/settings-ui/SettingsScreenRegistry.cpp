/*
 * Keeps one table from class names to factories and makes or pushes settings screens from it.
 * Registration fills the table; makeScreen looks a name up and calls its factory with the opener's
 * delegate, and pushScreen puts the result on a navigation stack. A name must therefore be
 * registered before it is asked for, and an unknown one gives nullptr or false. Registering this
 * library's screens also gives the forecast clock its mode popover.
 */
#include "settings-ui/SettingsScreenRegistry.h"

#include "settings-ui/OptionsViewController.h"
#include "settings-ui/aboutVC.h"
#include "settings-ui/advOptionsGEO.h"
#include "settings-ui/advOptionsGUI.h"
#include "settings-ui/advOptionsLang.h"
#include "settings-ui/advOptionsMenu.h"
#include "settings-ui/advOptionsProxy.h"
#include "settings-ui/advOptionsVC.h"
#include "settings-ui/alertTimeVC.h"
#include "settings-ui/alertVC.h"
#include "settings-ui/clockModePopover.h"
#include "settings-ui/connectionVC.h"
#include "settings-ui/iconsetVC.h"
#include "settings-ui/mapSettingsVC.h"
#include "settings-ui/moreAppsVC.h"
#include "settings-ui/pressureUnitsVC.h"
#include "settings-ui/privacyPolicyVC.h"
#include "settings-ui/pushVC.h"
#include "settings-ui/pushVCAdv.h"
#include "settings-ui/pushWeatherVC.h"
#include "settings-ui/siriVC.h"
#include "settings-ui/sizeUnitsVC.h"
#include "settings-ui/temperatureUnitsVC.h"
#include "settings-ui/unitsMenu.h"
#include "settings-ui/watchVC.h"
#include "settings-ui/widgetVC.h"
#include "settings-ui/windUnitsVC.h"

#include "clock/CClock.h"
#include "clock/clockCtrl.h"

#include "platform/ui/NavigationController.h"

#include <map>

namespace {

// Built on first use, so a registration made during another file's static initialization still
// finds a ready table.
std::map<std::string, SettingsScreenRegistry::Factory>& factories()
{
    static std::map<std::string, SettingsScreenRegistry::Factory> table;
    return table;
}

// Registers a factory that builds a new screen on each call and sets its delegate before anyone
// else gets the screen. Screen needs a default constructor and setDelegate, and must derive from
// zx::ViewController.
template<typename Screen> void registerClass(const char* name)
{
    SettingsScreenRegistry::registerScreen(name, [](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<Screen>();
        screen->setDelegate(delegate);
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
}

} // namespace

// Registering a name again replaces its factory; taking away a name that is not there does
// nothing.
void SettingsScreenRegistry::registerScreen(const std::string& className, Factory factory)
{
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

// The map's order is by character code, so capitals come first: "OptionsViewController" stands
// before "aboutVC".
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
    // Looked up with find, as operator[] would add an empty factory for an unknown name, and
    // hasScreen would then report it.
    auto found = factories().find(className);
    if (found == factories().end())
        return nullptr;
    return found->second(delegate);
}

bool SettingsScreenRegistry::pushScreen(
    const std::string& className, PreferencesViewControllerDelegate* delegate, zx::NavigationController* navigation)
{
    // Checked first, so that no screen is built when there is nowhere to push it.
    if (!navigation)
        return false;
    auto screen = makeScreen(className, delegate);
    if (!screen)
        return false;
    navigation->pushViewController(std::move(screen), true);
    return true;
}

// Each name is assigned anew, so a second call leaves the same table, but it also replaces a
// factory registered elsewhere under one of these names. The names are plain strings that the
// compiler can't match with the classes: a misspelt one shows only when an opener gets no screen.
void SettingsScreenRegistry::registerSettingsScreens()
{
    registerClass<OptionsViewController>("OptionsViewController");
    registerClass<temperatureUnitsVC>("temperatureUnitsVC");
    registerClass<connectionVC>("connectionVC");
    registerClass<advOptionsMenu>("advOptionsMenu");
    registerClass<advOptionsVC>("advOptionsVC");
    registerClass<advOptionsGUI>("advOptionsGUI");
    registerClass<advOptionsLang>("advOptionsLang");
    registerClass<iconsetVC>("iconsetVC");
    registerClass<pushWeatherVC>("pushWeatherVC");
    registerClass<watchVC>("watchVC");
    registerClass<widgetVC>("widgetVC");
    registerClass<siriVC>("siriVC");
    registerClass<aboutVC>("aboutVC");
    registerClass<privacyPolicyVC>("privacyPolicyVC");
    registerClass<unitsMenu>("unitsMenu");
    registerClass<windUnitsVC>("windUnitsVC");
    registerClass<pressureUnitsVC>("pressureUnitsVC");
    registerClass<sizeUnitsVC>("sizeUnitsVC");
    registerClass<alertVC>("alertVC");
    registerClass<alertTimeVC>("alertTimeVC");
    registerClass<mapSettingsVC>("mapSettingsVC");
    registerClass<advOptionsProxy>("advOptionsProxy");
    registerClass<advOptionsGEO>("advOptionsGEO");
    registerClass<moreAppsVC>("moreAppsVC");
    registerClass<pushVC>("pushVC");
    registerClass<pushVCAdv>("pushVCAdv");
    // The clock's mode list is the settings' one.
    clockCtrl::setClockModePopoverFactory([](clockCtrl& clock) -> std::shared_ptr<zx::ViewController> {
        auto popover = std::make_shared<clockModePopover>();
        // A clock that stands in no other view serves as the background itself.
        popover->setM_pBackgroundView(clock.superview() ? clock.superview() : &clock);
        popover->setDelegate(&clock);
        // Falls back to provider 0 while the control has no clock.
        popover->setM_ewpProviderType(clock.clock() ? clock.clock()->m_ewpProvider() : 0);
        popover->updateSize();
        return popover;
    });
}
