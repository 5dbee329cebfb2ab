/*
 * Shows two option tables on one screen and wires each to its own data source. The pressure table
 * is served by the screen itself: a tapped row is stored as a pressure location, saved, and the
 * table is reloaded so that the check mark is read back from the settings. The humidity table is
 * handed to a separate humidityDS object that the screen creates and keeps alive. Both tables get
 * their sources in viewDidLoad and lose them in the destructor.
 */
#include "settings-ui/advOptionsVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-ui/humidityDS.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

advOptionsVC::advOptionsVC()
    : PreferencesScreen("advOptionsVC")
{
    outlet("m_tableView", &m_table);
    outlet("m_tableViewHumidity", &m_humidityTable);
}

advOptionsVC::~advOptionsVC()
{
    // The tables are shared and may outlive this screen, so both are detached from the raw source
    // and delegate pointers they were given. A table whose outlet was not connected is null and
    // skipped.
    for (auto* table : { m_table.get(), m_humidityTable.get() }) {
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }
}

void advOptionsVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Advanced"));
    settings();
    m_humidity = std::make_shared<humidityDS>();
    m_humidity->setDelegate(delegate());
    m_humidity->setM_ctrl(navigationController());
    if (m_humidityTable) {
        SettingsListCells::styleTable(*m_humidityTable, true);
        m_humidityTable->setDataSource(m_humidity.get());
        m_humidityTable->setDelegate(m_humidity.get());
    }
    if (m_table) {
        SettingsListCells::styleTable(*m_table, true);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
    }
    addOKButton();
}

std::shared_ptr<zx::TableViewCell> advOptionsVC::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Subtitle, indexPath.row, 2);
    SettingsListCells::setFonts(*cell, 14, 12);
    cell->textLabel()->setNumberOfLines(2);
    auto lang = CTessalyLanguage::sharedLanguage();
    cell->textLabel()->setText(
        lang->translateFrom(indexPath.row == 0 ? "Pressure at the sea level" : "Pressure at the level of location"));
    // Rows count from 0 but the stored value counts from 1: row 0 is checked for a stored 1, row 1
    // for a stored 2.
    SettingsListCells::setChecked(*cell, settings().getPressureLocation() == indexPath.row + 1);
    return cell;
}

void advOptionsVC::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row > 1)
        return;
    auto& cfg = settings();
    cfg.setPressureLocation(indexPath.row + 1);
    cfg.savePrefs();
    // The reload rebuilds both cells, which clears the old check mark as well as setting the new
    // one.
    table.reloadData();
}
