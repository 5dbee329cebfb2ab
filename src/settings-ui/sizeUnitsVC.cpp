/*
 * Gives UnitsListScreen the table of size units and access to the stored code.
 */
#include "settings-ui/sizeUnitsVC.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

// Static because the constructor passes it to the base class before this object is complete.
const std::vector<UnitsListScreen::Unit>& sizeUnitsVC::unitTable()
{
    static const std::vector<Unit> table = {
        { 0, "(Auto)", "(Auto)", true },
        { 1, "Metric", "Metric", true },
        { 2, "Imperial", "Imperial", true },
    };
    return table;
}

sizeUnitsVC::sizeUnitsVC()
    : UnitsListScreen("sizeUnitsVC", CTessalyLanguage::sharedLanguage()->translateFrom("Size"), unitTable(), 1)
{ }

int sizeUnitsVC::currentUnit()
{
    return settings().getSizeUnits();
}

void sizeUnitsVC::storeUnit(int code)
{
    // Sets the value only; saving is not done here.
    settings().setSizeUnits(code);
}
