#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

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
    return intSetting(Setting::GoesColor);
}
void cfgService::setGoesColor(int color)
{
    setIntSetting(Setting::GoesColor, color);
}
int cfgService::getCCGraphOptions()
{
    return intSetting(Setting::CCGraphOptions);
}
void cfgService::setCCGraphOptions(int options)
{
    setIntSetting(Setting::CCGraphOptions, options);
}
int cfgService::getRadarSettingsSelection()
{
    return intSetting(Setting::RadarSettingsSelection);
}
void cfgService::setRadarSettingsSelection(int selection)
{
    setIntSetting(Setting::RadarSettingsSelection, selection);
}

// The search screen stores its choice, but the application always searches places.
int cfgService::getSearchLocationType()
{
    return 0;
}
void cfgService::setSearchLocationType(int type)
{
    setIntSetting(Setting::SearchLocationType, type);
}

int cfgService::getSSTFilter()
{
    return intSetting(Setting::SSTFilter);
}
void cfgService::setSSTFilter(int filter)
{
    setIntSetting(Setting::SSTFilter, filter);
}
bool cfgService::getIsRightPanelCollapsed()
{
    return intSetting(Setting::RightPanelCollapsed) != 0;
}
void cfgService::setIsRightPanelCollapsed(bool collapsed)
{
    setIntSetting(Setting::RightPanelCollapsed, collapsed ? 1 : 0);
}

bool cfgService::prefersStatusBarHidden()
{
    StatusBarFacts facts = currentStatusBarFacts();
    if (facts.notchedPhone)
        return false;
    auto lock = lockLoaded();
    bool landscape = facts.statusBarOrientation == 3 || facts.statusBarOrientation == 4;
    if (getWidgetType() == ewtApplication && !facts.pad && landscape)
        return true;
    return intSetting(Setting::FullScreen) > 0;
}

void cfgService::setPrefersStatusBarHidden(bool hidden)
{
    setIntSetting(Setting::FullScreen, hidden ? 1 : 0);
}

void cfgService::setStatusBarFactsProbe(std::function<StatusBarFacts()> probe)
{
    std::lock_guard guard(statusBarProbeLock());
    statusBarProbe() = std::move(probe);
}

int cfgService::getWXMapTimeMode()
{
    return intSetting(Setting::WXMapTimeMode);
}
void cfgService::setWXMapTimeMode(int mode)
{
    setIntSetting(Setting::WXMapTimeMode, mode);
}
int cfgService::getWXMapDataMode()
{
    return intSetting(Setting::WXMapDataMode);
}
void cfgService::setWXMapDataMode(int mode)
{
    setIntSetting(Setting::WXMapDataMode, mode);
}
int cfgService::getWXMapHourlyAmount()
{
    return intSetting(Setting::WXMapHourlyAmount);
}
void cfgService::setWXMapHourlyAmount(int amount)
{
    setIntSetting(Setting::WXMapHourlyAmount, amount);
}
int cfgService::getWXMapHourlyStep()
{
    return intSetting(Setting::WXMapHourlyStep);
}
void cfgService::setWXMapHourlyStep(int step)
{
    setIntSetting(Setting::WXMapHourlyStep, step);
}
int cfgService::getWXMapDaysAmount()
{
    return intSetting(Setting::WXMapDaysAmount);
}
void cfgService::setWXMapDaysAmount(int amount)
{
    setIntSetting(Setting::WXMapDaysAmount, amount);
}
int cfgService::getWXMapDaysStep()
{
    return intSetting(Setting::WXMapDaysStep);
}
void cfgService::setWXMapDaysStep(int step)
{
    setIntSetting(Setting::WXMapDaysStep, step);
}
int cfgService::getWidgetClockScale()
{
    return intSetting(Setting::WidgetClockScale);
}
void cfgService::setWidgetClockScale(int scale)
{
    setIntSetting(Setting::WidgetClockScale, scale);
}
int cfgService::getAlertSelectionMode()
{
    return intSetting(Setting::AlertSelectionMode);
}
void cfgService::setAlertSelectionMode(int mode)
{
    setIntSetting(Setting::AlertSelectionMode, mode);
}

int cfgService::getAnimationMode()
{
    if (isWidgetType(ewtNowWidget))
        return 0;
    return intSetting(Setting::AnimationMode);
}

void cfgService::setAnimationMode(int mode)
{
    setIntSetting(Setting::AnimationMode, mode);
}
int cfgService::getAdCounter()
{
    return intSetting(Setting::AdCounter);
}
void cfgService::setAdCounter(int counter)
{
    setIntSetting(Setting::AdCounter, counter);
}
int cfgService::getTideGUIMode()
{
    return intSetting(Setting::TideGUIMode);
}
void cfgService::setTideGUIMode(int mode)
{
    setIntSetting(Setting::TideGUIMode, mode);
}
int cfgService::getTideDisableOptions()
{
    return intSetting(Setting::TideDisableOptions);
}
void cfgService::setTideDisableOptions(int options)
{
    setIntSetting(Setting::TideDisableOptions, options);
}
int cfgService::getAlertDeliveryTime()
{
    return intSetting(Setting::AlertDeliveryTime);
}
void cfgService::setAlertDeliveryTime(int minutes)
{
    setIntSetting(Setting::AlertDeliveryTime, minutes);
}
int cfgService::getPressureAlertHours()
{
    return intSetting(Setting::PressureAlertHours);
}
void cfgService::setPressureAlertHours(int hours)
{
    setIntSetting(Setting::PressureAlertHours, hours);
}
int cfgService::getWatchKitPage()
{
    return intSetting(Setting::WatchKitPage);
}
void cfgService::setWatchKitPage(int page)
{
    setIntSetting(Setting::WatchKitPage, page);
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
