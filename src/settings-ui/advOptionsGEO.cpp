/*
 * Lets the user pick one of three place-name providers from a table and saves the choice at each
 * tap. The row index is itself the stored setting: the row equal to getGeoServicesType() gets the
 * tick, and a tap stores its own index, saves, then reloads the table so that the tick moves. The
 * screen is the table's data source and delegate, so it has to detach itself before it is
 * destroyed.
 */
#include "settings-ui/advOptionsGEO.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace settings_ui;

namespace {

// The order is part of the saved setting, since a row's index is what gets stored: tapping
// "GeoNames" saves 2. Reordering the names would change what existing settings select.
constexpr const char* kProviders[advOptionsGEO::kRowCount] = { "(Auto)", "Apple", "GeoNames" };

void styleCaption(zx::Label* label, const char* text)
{
    if (!label)
        return;
    label->setText(translated(text));
    label->setBackgroundColor(zx::Color(0, 0, 0, 0));
    label->setTextColor(zx::Color(1, 1, 1));
    label->setFont(SettingsListCells::font(14, 12));
    label->setTextAlignment(zx::TextAlignment::Center);
    SettingsListCells::fitWidth(*label);
}

} // namespace

advOptionsGEO::advOptionsGEO()
    : PreferencesScreen("advOptionsGEO")
{
    outlet("m_tableView", &m_table);
    outlet("m_pHead", &m_head);
    outlet("m_pFoot", &m_foot);
    action("switchValueChanged", [this] { switchValueChanged(); });
}

advOptionsGEO::~advOptionsGEO()
{
    // The table holds raw pointers to this screen and is shared, so it may outlive it; both are
    // cleared first.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void advOptionsGEO::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(translated("Advanced"));
    settings();
    // With no table from the layout, one filling the view is made, so the lines below can use
    // m_table unchecked.
    if (!m_table) {
        m_table = zx::TableView::create(view()->bounds());
        view()->addSubview(m_table);
    }
    m_table->setBackgroundColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorColor(zx::Color(0, 0, 0, 0));
    m_table->setSeparatorStyle(zx::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addOKButton();
    styleCaption(m_head.get(), "Get names using:");
    styleCaption(m_foot.get(), "Works only in 'Follow me' mode");
}

void advOptionsGEO::switchValueChanged()
{
    auto& cfg = settings();
    cfg.savePrefs();
}

double advOptionsGEO::heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&)
{
    return cfgService::scaleX(44);
}

std::shared_ptr<zx::TableViewCell> advOptionsGEO::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Subtitle, indexPath.row, kRowCount);
    SettingsListCells::setFonts(*cell, 14, 12);
    // A row outside 0 to 2 still gets a cell, left blank, instead of reading past kProviders.
    if (indexPath.row < 0 || indexPath.row >= kRowCount)
        return cell;
    cell->textLabel()->setText(translated(kProviders[indexPath.row]));
    SettingsListCells::fitWidth(*cell->textLabel());
    cell->detailTextLabel()->setText("");
    SettingsListCells::setChecked(*cell, settings().getGeoServicesType() == indexPath.row);
    return cell;
}

void advOptionsGEO::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= kRowCount)
        return;
    auto& cfg = settings();
    cfg.setGeoServicesType(indexPath.row);
    cfg.savePrefs();
    table.reloadData();
}
