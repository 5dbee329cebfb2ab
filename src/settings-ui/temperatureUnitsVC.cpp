/*
 * Offers two temperature units in a table and stores the tapped one. After a change it starts a
 * request for the location with the badge, if one is known, and shows the spinner and its label
 * until the request ends. The drawn check mark is read from the settings each time, so the table
 * keeps no selection of its own.
 */
#include "settings-ui/temperatureUnitsVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-ui/PushSettingsUpdate.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

struct UnitRow {
    int units;
    const char* text;
    const char* sign;
};

// The stored code is the row number plus one: tapping row 1, Fahrenheit, stores 2.
constexpr UnitRow kRows[] = { { 1, "Celsius (C°)", "C°" }, { 2, "Fahrenheit (F°)", "F°" } };

} // namespace

temperatureUnitsVC::temperatureUnitsVC()
    : PreferencesScreen("temperatureUnitsVC")
{
    outlet("m_tableView", &m_table);
    outlet("m_actPUSH", &m_activity);
    outlet("m_lblPUSH", &m_label);
}

temperatureUnitsVC::~temperatureUnitsVC()
{
    // Pending replies are cut off first; then the table, which others may still hold, is made to
    // forget this object as its source and delegate.
    m_weakFactory.invalidate();
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void temperatureUnitsVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    auto lang = CTessalyLanguage::sharedLanguage();
    setTitle(lang->translateFrom("Temperature"));
    m_blUpdatePush = settings().getLocationWithBadge().has_value();
    if (m_label) {
        m_label->setHidden(true);
        m_label->setText(lang->translateFrom("Home screen badge"));
        SettingsListCells::fitWidth(*m_label);
    }
    if (m_activity)
        m_activity->setHidden(true);
    // Without a table from the outlet, one that fills the view is created, so the code below can
    // rely on m_table.
    if (!m_table) {
        m_table = zx::TableView::create(view()->bounds());
        view()->addSubview(m_table);
    }
    SettingsListCells::styleTable(*m_table, false);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addOKButton();
}

std::shared_ptr<zx::TableViewCell> temperatureUnitsVC::cellForRowAtIndexPath(
    zx::TableView&, const zx::IndexPath& indexPath)
{
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Value1, indexPath.row, 2);
    // A row outside the table gets a bare cell, as kRows must not be read beyond its two entries.
    if (indexPath.row < 0 || indexPath.row > 1)
        return cell;
    const auto& row = kRows[indexPath.row];
    cell->textLabel()->setText(CTessalyLanguage::sharedLanguage()->translateFrom(row.text));
    SettingsListCells::fitWidth(*cell->textLabel());
    cell->detailTextLabel()->setText(row.sign);
    SettingsListCells::setChecked(*cell, settings().getTempUnits() == row.units);
    return cell;
}

void temperatureUnitsVC::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row > 1)
        return;
    auto& cfg = settings();
    cfg.setTempUnits(kRows[indexPath.row].units);
    // Saved before updateServer, so the new unit is already stored when the request starts.
    cfg.savePrefsEx(true);
    table.reloadData();
    updateServer();
}

void temperatureUnitsVC::updateServer()
{
    // The current badge location replaces the remembered one. If no badge is set any more, the
    // location of an earlier request is used again, and with neither there is no request.
    if (auto badge = settings().getLocationWithBadge())
        m_location = badge;
    if (!m_location)
        return;
    // The callbacks use this directly, so the weak handle is passed along to tell whether the
    // screen still exists.
    PushSettingsUpdate::start(
        m_location, m_weakFactory.weak(), [this] { setStatusDownloading(); },
        [this](const std::optional<std::string>& error) { setStatusCompleted(error); });
}

void temperatureUnitsVC::setStatusDownloading()
{
    // 0 means nothing sent yet, 1 a request in progress and 3 a request that has ended, with or
    // without an error.
    m_status = 1;
    if (m_activity) {
        m_activity->setHidden(false);
        m_activity->startAnimating();
    }
    if (m_label)
        m_label->setHidden(false);
}

void temperatureUnitsVC::setStatusCompleted(const std::optional<std::string>&)
{
    // A failed request only ends the spinner: the unit stays chosen.
    m_status = 3;
    if (m_activity) {
        m_activity->stopAnimating();
        m_activity->setHidden(true);
    }
    if (m_label)
        m_label->setHidden(true);
}
