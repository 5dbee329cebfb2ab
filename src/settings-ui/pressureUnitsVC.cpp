/*
 * Supplies the pressure units to the shared unit list screen, and reads and writes the chosen code
 * in the settings.
 */
#include "settings-ui/pressureUnitsVC.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

// The first number of a row is the code that currentUnit reads and storeUnit writes, so
// renumbering a row would change what an already stored choice means.
const std::vector<UnitsListScreen::Unit>& pressureUnitsVC::unitTable()
{
    // The inch mark is a sign, not a word: it is shown as it stands.
    static const std::vector<Unit> table = {
        { 1, "Inches of mercury (inHg)", "\"", false },
        { 2, "Millimeters of mercury (mmHg)", "mmHg", true },
        { 3, "Millibar (mBar)", "mBar", true },
        { 4, "Hectopascal (hPa)", "hPa", true },
        { 5, "Kilopascal (kPa)", "kPa", true },
        { 6, "Pound per square inch (PSI)", "PSI", true },
        { 7, "Atmosphere (atm)", "atm", true },
        { 8, "Technical atmosphere (at)", "at", true },
        { 9, "Torr", "Torr", true },
    };
    return table;
}

// The table goes to the base constructor before this object is complete, which works because
// unitTable is static and builds its list on first use.
pressureUnitsVC::pressureUnitsVC()
    : UnitsListScreen("pressureUnitsVC", CTessalyLanguage::sharedLanguage()->translateFrom("Pressure"), unitTable(), 2)
{ }

int pressureUnitsVC::currentUnit()
{
    return settings().getPressUnits();
}

void pressureUnitsVC::storeUnit(int code)
{
    settings().setPressUnits(code);
}
