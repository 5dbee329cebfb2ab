/*
 * Fills a three-row table from the clock's stored time format and writes a tapped row back. The
 * row number is itself the stored value, so texts and setting must keep one order: a stored 2
 * ticks "24 hour".
 */
#include "settings-ui/timeFormatDS.h"

#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

std::shared_ptr<zx::TableViewCell> timeFormatDS::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    static constexpr const char* texts[] = { "Auto", "12 hour", "24 hour" };
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Default, indexPath.row, 3);
    // An index outside 0 to 2 still gets a cell, only without text or tick.
    if (indexPath.row < 0 || indexPath.row > 2)
        return cell;
    cell->textLabel()->setText(CTessalyLanguage::sharedLanguage()->translateFrom(texts[indexPath.row]));
    SettingsListCells::setChecked(*cell, m_cfgService->getClockTimeFormat() == indexPath.row);
    return cell;
}

void timeFormatDS::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row > 2)
        return;
    // Loading comes before the change, so the new value is set on freshly loaded settings and
    // saved with them.
    m_cfgService->loadPrefs();
    m_cfgService->setClockTimeFormat(indexPath.row);
    m_cfgService->savePrefs();
    table.reloadData();
}
