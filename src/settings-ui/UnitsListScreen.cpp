/*
 * Lists units as table rows and hands the tapped one to the subclass. The table's callbacks turn a
 * row into an entry of m_units; currentUnit() decides the checkmark and storeUnit() takes the
 * choice, so no selection is kept here. detailFor() is static and needs no screen, only a list and
 * a code.
 */
#include "settings-ui/UnitsListScreen.h"

#include "settings-kit/SettingsListCells.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

UnitsListScreen::UnitsListScreen(std::string layoutName, std::string title, std::vector<Unit> units, int titleLines)
    : PreferencesScreen(std::move(layoutName))
    , m_title(std::move(title))
    , m_units(std::move(units))
    , m_titleLines(titleLines)
{
    outlet("m_tableView", &m_table);
}

UnitsListScreen::~UnitsListScreen()
{
    // The table is shared and may outlive this screen, so it must not keep pointers to it.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

std::string UnitsListScreen::detailFor(const std::vector<Unit>& units, int code)
{
    if (units.empty())
        return {};
    // Starting at the first row gives an unmatched code a result. The loop has no break, so the
    // last of several equal codes wins.
    const Unit* found = &units.front();
    for (const auto& unit : units) {
        if (unit.code == code)
            found = &unit;
    }
    if (!found->translateDetail)
        return found->detail;
    return CTessalyLanguage::sharedLanguage()->translateFrom(found->detail);
}

void UnitsListScreen::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(m_title);
    settings();
    // The layout's outlet may already have supplied the table; one is built only when it has not.
    if (!m_table) {
        m_table = zx::TableView::create(view()->bounds());
        view()->addSubview(m_table);
    }
    SettingsListCells::styleTable(*m_table, false);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addOKButton();
}

std::shared_ptr<zx::TableViewCell> UnitsListScreen::cellForRowAtIndexPath(
    zx::TableView&, const zx::IndexPath& indexPath)
{
    int count = int(m_units.size());
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Default, indexPath.row, count);
    if (indexPath.row < 0 || indexPath.row >= count)
        return cell;
    const auto& unit = m_units[size_t(indexPath.row)];
    auto* label = cell->textLabel();
    label->setText(CTessalyLanguage::sharedLanguage()->translateFrom(unit.title));
    label->setNumberOfLines(m_titleLines);
    SettingsListCells::fitWidth(*label);
    SettingsListCells::setChecked(*cell, currentUnit() == unit.code);
    return cell;
}

void UnitsListScreen::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= int(m_units.size()))
        return;
    // The order matters: the save must include the new code, and the rebuilt cells ask
    // currentUnit() again.
    storeUnit(m_units[size_t(indexPath.row)].code);
    settings().savePrefsEx(true);
    table.reloadData();
}
