/*
 * Offers the stored humidity option as two rows, where the row number is the value: 0 for
 * humidity, 1 for dew point.
 */
#include "settings-ui/humidityDS.h"

#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

std::shared_ptr<zx::TableViewCell> humidityDS::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Subtitle, indexPath.row, 2);
    SettingsListCells::setFonts(*cell, 14, 12);
    SettingsListCells::fitWidth(*cell->textLabel());
    auto lang = CTessalyLanguage::sharedLanguage();
    bool checked = m_cfgService->getHumidityOption() == indexPath.row;
    cell->textLabel()->setText(lang->translateFrom(indexPath.row == 0 ? "Humidity" : "Dew point"));
    // The second line appears only while dew point is the current choice; otherwise it is set to
    // empty text.
    bool explain = indexPath.row == 1 && checked;
    cell->detailTextLabel()->setText(explain ? lang->translateFrom("Show dew point in 10 day mode") : "");
    SettingsListCells::setChecked(*cell, checked);
    return cell;
}

void humidityDS::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row > 1)
        return;
    // Loading comes before the change, since loading afterwards could replace the new choice with
    // the stored one. The reload then moves the check mark.
    m_cfgService->loadPrefs();
    m_cfgService->setHumidityOption(indexPath.row);
    m_cfgService->savePrefs();
    table.reloadData();
}
