/*
 * Answers what the screens should show, combining stored settings with the device's shape and the
 * kind of program running. Some answers are fixed, for the whole class or for one widget type, and
 * then the stored setting is not consulted.
 */
#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/DeviceProfile.h"
#include "platform/runtime/AppContext.h"

namespace {

cfgService::StatusBarFacts currentStatusBarFacts()
{
    auto probe = zx::appHook(&cfgService::Hooks::statusBarFacts);
    if (probe)
        return probe();
    zx::DeviceProfile device = zx::DeviceProfile::current();
    using Screen = zx::DeviceProfile::ScreenClass;
    Screen screen = device.screenClass();
    return { screen == Screen::PhoneX || screen == Screen::PhoneXSMax || screen == Screen::PhoneXR, device.isPad(),
        static_cast<int>(device.orientation()) };
}

} // namespace

// The search screen stores its choice, but the application always searches places.
int cfgService::getSearchLocationType()
{
    return 0;
}

bool cfgService::prefersStatusBarHidden()
{
    // Fetched before the lock is taken, so a hook does not run under it.
    StatusBarFacts facts = currentStatusBarFacts();
    // A notched phone keeps its status bar, even in landscape or with FullScreen set.
    if (facts.notchedPhone)
        return false;
    auto lock = lockLoaded();
    bool landscape = facts.statusBarOrientation == 3 || facts.statusBarOrientation == 4;
    if (getWidgetType() == ewtApplication && !facts.pad && landscape)
        return true;
    return intSetting(Setting::FullScreen) > 0;
}

int cfgService::getAnimationMode()
{
    if (isWidgetType(ewtNowWidget))
        return 0;
    return intSetting(Setting::AnimationMode);
}

bool cfgService::prefersRightPanel()
{
    return true;
}
