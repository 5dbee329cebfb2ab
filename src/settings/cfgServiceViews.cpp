#include "settings/cfgService.h"

#include "platform/base/DeviceProfile.h"

#include <mutex>

namespace {

constexpr int kWeatherMapLayer = 2;

std::mutex& statusBarProbeLock()
{
    static std::mutex lock;
    return lock;
}

std::function<cfgService::StatusBarFacts()>& statusBarProbe()
{
    static std::function<cfgService::StatusBarFacts()> probe;
    return probe;
}

cfgService::StatusBarFacts currentStatusBarFacts()
{
    std::function<cfgService::StatusBarFacts()> probe;
    {
        std::lock_guard guard(statusBarProbeLock());
        probe = statusBarProbe();
    }
    if (probe)
        return probe();
    zx::DeviceProfile device = zx::DeviceProfile::current();
    using Screen = zx::DeviceProfile::ScreenClass;
    Screen screen = device.screenClass();
    return { screen == Screen::PhoneX || screen == Screen::PhoneXSMax || screen == Screen::PhoneXR, device.isPad(),
        static_cast<int>(device.orientation()) };
}

} // namespace

int cfgService::getGoesColor()
{
    return intForKey("goescolor", 0);
}
void cfgService::setGoesColor(int color)
{
    setIntForKey("goescolor", color);
}
int cfgService::getCCGraphOptions()
{
    return intForKey("ccgraphopt", 2);
}
void cfgService::setCCGraphOptions(int options)
{
    setIntForKey("ccgraphopt", options);
}
int cfgService::getRadarSettingsSelection()
{
    return intForKey("radsettingssel", 0);
}
void cfgService::setRadarSettingsSelection(int selection)
{
    setIntForKey("radsettingssel", selection);
}

// The search screen stores its choice, but the application always searches places.
int cfgService::getSearchLocationType()
{
    return 0;
}
void cfgService::setSearchLocationType(int type)
{
    setIntForKey("searchtype", type);
}

int cfgService::getSSTFilter()
{
    return intForKey("sstfilter", 7);
}
void cfgService::setSSTFilter(int filter)
{
    setIntForKey("sstfilter", filter);
}
bool cfgService::getIsRightPanelCollapsed()
{
    return intForKey("rpcollapsed", 1) != 0;
}
void cfgService::setIsRightPanelCollapsed(bool collapsed)
{
    setIntForKey("rpcollapsed", collapsed ? 1 : 0);
}

bool cfgService::prefersStatusBarHidden()
{
    StatusBarFacts facts = currentStatusBarFacts();
    if (facts.notchedPhone)
        return false;
    auto lock = lockLoaded();
    bool landscape = facts.statusBarOrientation == 3 || facts.statusBarOrientation == 4;
    if (getWidgetType() == 0 && !facts.pad && landscape)
        return true;
    return intForKey("fullscreen", 0) > 0;
}

void cfgService::setPrefersStatusBarHidden(bool hidden)
{
    setIntForKey("fullscreen", hidden ? 1 : 0);
}

void cfgService::setStatusBarFactsProbe(std::function<StatusBarFacts()> probe)
{
    std::lock_guard guard(statusBarProbeLock());
    statusBarProbe() = std::move(probe);
}

int cfgService::getWXMapTimeMode()
{
    return intForKey("wxmaptimemode", 3);
}
void cfgService::setWXMapTimeMode(int mode)
{
    setIntForKey("wxmaptimemode", mode);
}
int cfgService::getWXMapDataMode()
{
    return intForKey("wxmapdatamode", 0);
}
void cfgService::setWXMapDataMode(int mode)
{
    setIntForKey("wxmapdatamode", mode);
}
int cfgService::getWXMapHourlyAmount()
{
    return intForKey("wxmaphourlyamount", 24);
}
void cfgService::setWXMapHourlyAmount(int amount)
{
    setIntForKey("wxmaphourlyamount", amount);
}
int cfgService::getWXMapHourlyStep()
{
    return intForKey("wxmaphourlystep", 1);
}
void cfgService::setWXMapHourlyStep(int step)
{
    setIntForKey("wxmaphourlystep", step);
}
int cfgService::getWXMapDaysAmount()
{
    return intForKey("wxmapdaysamount", 10);
}
void cfgService::setWXMapDaysAmount(int amount)
{
    setIntForKey("wxmapdaysamount", amount);
}
int cfgService::getWXMapDaysStep()
{
    return intForKey("wxmapdaysstep", 1);
}
void cfgService::setWXMapDaysStep(int step)
{
    setIntForKey("wxmapdaysstep", step);
}
int cfgService::getWidgetClockScale()
{
    return intForKey("wclockscale", 0);
}
void cfgService::setWidgetClockScale(int scale)
{
    setIntForKey("wclockscale", scale);
}
int cfgService::getAlertSelectionMode()
{
    return intForKey("easm", 0);
}
void cfgService::setAlertSelectionMode(int mode)
{
    setIntForKey("easm", mode);
}

int cfgService::getAnimationMode()
{
    if (isWidgetType(kNowWidget))
        return 0;
    return intForKey("eanmoMode", 1);
}

void cfgService::setAnimationMode(int mode)
{
    setIntForKey("eanmoMode", mode);
}
int cfgService::getAdCounter()
{
    return intForKey("adcnt", 0);
}
void cfgService::setAdCounter(int counter)
{
    setIntForKey("adcnt", counter);
}
int cfgService::getTideGUIMode()
{
    return intForKey("etdg", 0);
}
void cfgService::setTideGUIMode(int mode)
{
    setIntForKey("etdg", mode);
}
int cfgService::getTideDisableOptions()
{
    return intForKey("etdo", 0);
}
void cfgService::setTideDisableOptions(int options)
{
    setIntForKey("etdo", options);
}
int cfgService::getAlertDeliveryTime()
{
    return intForKey("atime", 0);
}
void cfgService::setAlertDeliveryTime(int minutes)
{
    setIntForKey("atime", minutes);
}
int cfgService::getPressureAlertHours()
{
    return intForKey("pahours", 3);
}
void cfgService::setPressureAlertHours(int hours)
{
    setIntForKey("pahours", hours);
}
int cfgService::getWatchKitPage()
{
    return intForKey("ewkp", 1);
}
void cfgService::setWatchKitPage(int page)
{
    setIntForKey("ewkp", page);
}

bool cfgService::weatherMapModeActiveaAndRequiresAnimation()
{
    if (!checkAlertAppFeatures(kWeatherMapLayer))
        return false;
    int mode = getWXMapTimeMode();
    return mode == 1 || mode == 2;
}

bool cfgService::prefersRightPanel()
{
    return true;
}
