/*
 * Lists five wind speed units under a translated title; the two overrides pass the chosen unit's
 * code unchanged between the screen and the settings.
 */
#include "settings-ui/windUnitsVC.h"

#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

const std::vector<UnitsListScreen::Unit>& windUnitsVC::unitTable()
{
    // Built on the first call and kept from then on, so the returned reference stays valid.
    static const std::vector<Unit> table = {
        { 1, "Mile per hour (mph)", "mph", true },
        { 2, "Kilometer per hour (km/h)", "km/h", true },
        { 3, "Meter per second (m/s)", "m/s", true },
        { 4, "Knot", "kt", true },
        { 5, "Beaufort", "Bf", true },
    };
    return table;
}

windUnitsVC::windUnitsVC()
    : UnitsListScreen("windUnitsVC",
        SettingsListCells::capitalizedWords(CTessalyLanguage::sharedLanguage()->translateFrom("Wind")), unitTable(), 1)
{ }

int windUnitsVC::currentUnit()
{
    return settings().getWindUnits();
}

void windUnitsVC::storeUnit(int code)
{
    settings().setWindUnits(code);
}
