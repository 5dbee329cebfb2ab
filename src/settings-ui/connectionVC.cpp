/*
 * Shows the update intervals and stores the chosen one. The row number is itself the setting's
 * value: it yields the row's text, is compared with the stored value for the check mark, and is
 * written back on a tap.
 */
#include "settings-ui/connectionVC.h"

#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

connectionVC::connectionVC()
    : PreferencesScreen("connectionVC")
{
    outlet("m_tableView", &m_table);
}

connectionVC::~connectionVC()
{
    // The view hierarchy may hold the table longer than this screen lives, so its pointers back
    // here are cleared.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void connectionVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Connection:"));
    settings();
    // A table is built in code only when the outlet has not supplied one.
    if (!m_table) {
        m_table = zx::TableView::create(view()->bounds());
        view()->addSubview(m_table);
    }
    SettingsListCells::styleTable(*m_table, false);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addOKButton();
}

std::shared_ptr<zx::TableViewCell> connectionVC::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Default, indexPath.row, kRowCount);
    auto& cfg = settings();
    cell->textLabel()->setText(cfg.Update2String(indexPath.row));
    // A stored value outside 0 to 8 leaves every row unchecked.
    SettingsListCells::setChecked(*cell, cfg.getUpdate() == indexPath.row);
    return cell;
}

void connectionVC::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= kRowCount)
        return;
    auto& cfg = settings();
    cfg.setUpdate(indexPath.row);
    cfg.savePrefsEx(true);
    table.reloadData();
}
