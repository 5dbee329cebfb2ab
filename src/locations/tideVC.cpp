/*
 * Fits the shared station-link screen to tides: the base class runs the search and the controls,
 * and these overrides read or write the location's tide code and name and the global tide setting.
 */
#include "locations/tideVC.h"

#include "settings-kit/SettingsScreenRegistry.h"

#include "settings/cfgService.h"
#include "settings/sLocation.h"

namespace {

// The search screen's kind for tide stations.
constexpr int kTideStationSearch = 2;

} // namespace

tideVC::tideVC()
    : stationLinkVC("tideVC", kTideStationSearch,
        { "Tide predictions", "Tide predictions", "Tide station:", "Select a city for linking with Tide Station",
            "Select the best Tide Station for selected city" })
{ }

void tideVC::registerScreen()
{
    SettingsScreenRegistry::registerScreen("tideVC", [](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<tideVC>();
        screen->setDelegate(delegate);
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
}

std::optional<std::string> tideVC::stationCode(const sLocation& location) const
{
    return location.m_pstrTideCode();
}

std::optional<std::string> tideVC::stationName(const sLocation& location) const
{
    return location.m_pstrTideName();
}

void tideVC::linkStation(sLocation& location, const sLocation* station)
{
    // A null station clears code and name together, which brings the location back to "(Auto)".
    location.setM_pstrTideCode(station ? station->m_pCode() : std::nullopt);
    location.setM_pstrTideName(station ? station->m_pName() : std::nullopt);
}

std::optional<bool> tideVC::globallyEnabled() const
{
    // The stored option is a disable flag, so it reads inverted: 0 means on, any other value off.
    return cfgService::sharedCfgService()->getTideDisableOptions() == 0;
}

void tideVC::setGloballyEnabled(bool enabled)
{
    auto cfg = cfgService::sharedCfgService();
    // Inverted again on the way in, so that globallyEnabled() reads back what was set.
    cfg->setTideDisableOptions(enabled ? 0 : 1);
    cfg->savePrefsEx(true);
}
