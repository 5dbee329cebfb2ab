/*
 * Hands the settings screen registry a factory for each screen, so other code can open a screen by
 * its name without including its header. The named screens go through one template, which builds
 * the screen and sets its delegate. Three more factories cover the cases that need other arguments
 * or setup: a panel for one location row, an options list switched to push only, and a location
 * picker over a background view. The factories capture nothing, so they depend on no state kept
 * here.
 */
#include "settings-ui/SettingsScreens.h"

#include "settings-ui/LocationSettingsViewController.h"
#include "settings-ui/LocationsVC.h"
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

#include "settings-kit/SettingsScreenRegistry.h"

namespace {

// The name must match the string callers give to makeScreen, since nothing ties it to the type.
// Screen needs a default constructor, a setDelegate taking this delegate type, and
// zx::ViewController as a base, or the cast does not compile.
template<typename Screen> void registerClass(const char* name)
{
    SettingsScreenRegistry::registerScreen(name, [](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<Screen>();
        screen->setDelegate(delegate);
        // The cast shares ownership with the local pointer, so after the return the caller's
        // pointer keeps the screen alive.
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
}

} // namespace

void SettingsScreens::registerAll()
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
    // The row goes into the constructor, so the panel is tied to its location before the delegate
    // is set.
    SettingsScreenRegistry::registerLocationPanel([](int row, LocationSettingsDelegate* delegate) {
        auto panel = std::make_shared<LocationSettingsViewController>(row);
        panel->setDelegate(delegate);
        return std::static_pointer_cast<zx::ViewController>(panel);
    });
    // Builds the same class as the "OptionsViewController" entry, but sets the flag before handing
    // the screen out, so callers need not know about it.
    SettingsScreenRegistry::registerPushOptions([](PreferencesViewControllerDelegate* delegate) {
        auto options = std::make_shared<OptionsViewController>();
        options->setM_blshowPushMenuOnly(true);
        options->setDelegate(delegate);
        return std::static_pointer_cast<zx::ViewController>(options);
    });
    SettingsScreenRegistry::registerLocationPicker([](zx::View* background, locationsPopoverDelegate* delegate) {
        auto list = std::make_shared<LocationsVC>(background);
        list->setDelegate(delegate);
        // List type 0 is fixed for pickers opened through the registry; code that needs another
        // type builds a LocationsVC itself.
        list->setListType(0);
        return std::static_pointer_cast<zx::ViewController>(list);
    });
}
