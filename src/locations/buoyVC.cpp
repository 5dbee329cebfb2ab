/*
 * Fits the general station linking screen to buoys: it supplies the search kind, the texts, and
 * the reading and writing of the two buoy fields of a location, while the base class runs the
 * screen.
 */
#include "locations/buoyVC.h"

#include "settings-kit/SettingsScreenRegistry.h"

#include "settings/sLocation.h"

namespace {

// The search screen's kind for buoy stations.
constexpr int kBuoyStationSearch = 1;

} // namespace

buoyVC::buoyVC()
    : stationLinkVC("buoyVC", kBuoyStationSearch,
        { "Sea / ocean buoys", "Sea / ocean buoys", "Sea / ocean buoys", "Select a city for linking with buoy station",
            "Select the best buoy station for selected city" })
{ }

void buoyVC::registerScreen()
{
    SettingsScreenRegistry::registerScreen("buoyVC", [](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<buoyVC>();
        screen->setDelegate(delegate);
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
}

std::optional<std::string> buoyVC::stationCode(const sLocation& location) const
{
    return location.m_pstrBuoyCode();
}

std::optional<std::string> buoyVC::stationName(const sLocation& location) const
{
    return location.m_pstrBuoyName();
}

// A null station removes the link. Code and name are written together, so a station's name cannot
// stay behind after its code is gone.
void buoyVC::linkStation(sLocation& location, const sLocation* station)
{
    location.setM_pstrBuoyCode(station ? station->m_pCode() : std::nullopt);
    location.setM_pstrBuoyName(station ? station->m_pName() : std::nullopt);
}
