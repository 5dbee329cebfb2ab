/*
 * Shows four rows of measurement units and leads from each to the screen that changes it. The row
 * number is the one key: it picks the title, the short unit name and the screen's name, so both
 * arrays and the switch must keep the same order. The settings hold the units and nothing is
 * cached here, which is why the table is reloaded at each appearance, after another screen may
 * have changed one.
 */
#include "settings-ui/unitsMenu.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-kit/settingsUICommon.h"
#include "settings-ui/pressureUnitsVC.h"
#include "settings-ui/sizeUnitsVC.h"
#include "settings-ui/windUnitsVC.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/unitCodes.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace settings_ui;

namespace {

// Indexed by row. The strings are what the registry gets to find a screen, so they must match its
// names exactly.
constexpr const char* kScreens[unitsMenu::kRowCount]
    = { "temperatureUnitsVC", "windUnitsVC", "pressureUnitsVC", "sizeUnitsVC" };

} // namespace

unitsMenu::unitsMenu()
    : PreferencesScreen("unitsMenu")
{
    outlet("m_tableView", &m_table);
}

unitsMenu::~unitsMenu()
{
    // The table is held by a shared pointer and may outlive this menu, so both links back to it
    // are cut here; otherwise the table could call a destroyed object.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

const char* unitsMenu::screenForRow(int row)
{
    if (row < 0 || row >= kRowCount)
        return "";
    return kScreens[row];
}

void unitsMenu::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(translated("Units:"));
    settings();
    // The outlet may already have supplied a table; only without one is a table made to fill the
    // view.
    if (!m_table) {
        m_table = zx::TableView::create(view()->bounds());
        view()->addSubview(m_table);
    }
    SettingsListCells::styleTable(*m_table, true);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addOKButton();
}

void unitsMenu::viewDidAppear(bool animated)
{
    PreferencesScreen::viewDidAppear(animated);
    if (m_table)
        m_table->reloadData();
}

std::string unitsMenu::detailForRow(int row)
{
    auto& cfg = settings();
    // Wind, pressure and size take their short names from the tables of the screens that choose
    // them, so a name is kept in one place.
    switch (row) {
    case 0:
        // The degree signs are the same in every language.
        return cfg.getTempUnits() == etuFahrenheit ? "F°" : "C°";
    case 1:
        return UnitsListScreen::detailFor(windUnitsVC::unitTable(), cfg.getWindUnits());
    case 2:
        return UnitsListScreen::detailFor(pressureUnitsVC::unitTable(), cfg.getPressUnits());
    case 3:
        return UnitsListScreen::detailFor(sizeUnitsVC::unitTable(), cfg.getSizeUnits());
    default:
        return {};
    }
}

std::shared_ptr<zx::TableViewCell> unitsMenu::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Value1, indexPath.row, kRowCount);
    cell->setAccessoryType(zx::TableViewCellAccessoryType::DisclosureIndicator);
    static constexpr const char* kTitles[kRowCount] = { "Temperature", "Wind", "Pressure", "Size" };
    if (indexPath.row < 0 || indexPath.row >= kRowCount)
        return cell;
    std::string title = translated(kTitles[indexPath.row]);
    // Capitals are applied after translation, so they fall on the words the user sees.
    if (indexPath.row == 1)
        title = SettingsListCells::capitalizedWords(title);
    cell->textLabel()->setText(title);
    SettingsListCells::fitWidth(*cell->textLabel());
    cell->detailTextLabel()->setText(detailForRow(indexPath.row));
    return cell;
}

void unitsMenu::didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    SettingsScreenRegistry::pushScreen(screenForRow(indexPath.row), delegate(), navigationController());
}
