/*
 * Fills a two-row list and stores the tapped row as the start-up choice. The row number is itself
 * the stored option, so drawing and tapping need no lookup table.
 */
#include "settings-ui/selectionDS.h"

#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

std::shared_ptr<zx::TableViewCell> selectionDS::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Subtitle, indexPath.row, 2);
    cell->textLabel()->setFont(zx::Font::boldSystemFont(cfgService::scaleX(18)));
    SettingsListCells::fitWidth(*cell->textLabel());
    cell->detailTextLabel()->setFont(zx::Font::systemFont(cfgService::scaleX(12)));
    auto lang = CTessalyLanguage::sharedLanguage();
    // With option 1 stored, row 1 gets the check mark and the explanatory subtitle, while row 0
    // gets an empty subtitle.
    bool checked = m_cfgService->getSelectionOption() == indexPath.row;
    cell->textLabel()->setText(lang->translateFrom(indexPath.row == 0 ? "Current conditions" : "Today's forecast"));
    cell->detailTextLabel()->setText(checked ? lang->translateFrom("Show at startup for 10-day mode") : "");
    SettingsListCells::setChecked(*cell, checked);
    return cell;
}

void selectionDS::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row > 1)
        return;
    // Loading has to come before the change: done afterwards, it could overwrite the new option
    // before the save.
    m_cfgService->loadPrefs();
    m_cfgService->setSelectionOption(indexPath.row);
    m_cfgService->savePrefs();
    table.reloadData();
}
