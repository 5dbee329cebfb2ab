/*
 * Runs the forecast clock's settings screen, with two tables and a switch. The constructor ties
 * the outlets and the switch's action to names; viewDidLoad then fills the texts, reads the stored
 * values and gives each table its source. The icon table is served by this object, the time table
 * by a timeFormatDS. A picked icon set is written to the settings and saved at once, and the table
 * is reloaded so that the check mark is worked out again.
 */
#include "settings-ui/iconsetVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-ui/iconCell.h"
#include "settings-ui/timeFormatDS.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/eIconset.h"

#include "feeds/images/iconImages.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

namespace {

// The sample picture of every set: a clear night.
constexpr int kSampleIconCode = 36;

struct IconRow {
    const char* text;
    int iconset;
};

// The index is the table row and the text a key for the translator: row 1 shows "Symbols" and
// stores set 2.
constexpr IconRow kIconRows[] = { { "Classic", 1 }, { "Symbols", 2 }, { "Photo", 3 } };

} // namespace

iconsetVC::iconsetVC()
    : PreferencesScreen("iconsetVC")
{
    outlet("m_tableView", &m_table);
    outlet("m_tableViewTimeFormat", &m_timeTable);
    outlet("m_iconHeader", &m_iconHeaderLabel);
    outlet("m_timeHeader", &m_timeHeaderLabel);
    outlet("m_pPeventSleep", &m_sleepLabel);
    outlet("m_pPreventSleepSw", &m_sleepSwitch);
    action("toggleEnabledForSwitch1:", [this] { toggleEnabledForSwitch1(); });
}

iconsetVC::~iconsetVC()
{
    // The tables were given raw pointers, one to this object and the other to m_timeFormatDS, so
    // both are cut before these go away.
    for (auto* table : { m_table.get(), m_timeTable.get() }) {
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }
}

void iconsetVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    auto lang = CTessalyLanguage::sharedLanguage();
    setTitle(lang->translateFrom("Forecast clock"));
    if (m_iconHeaderLabel)
        m_iconHeaderLabel->setText(lang->translateFrom("Forecast clock icons:"));
    if (m_timeHeaderLabel)
        m_timeHeaderLabel->setText(lang->translateFrom("Time"));
    if (m_sleepLabel) {
        m_sleepLabel->setText(lang->translateFrom("Prevent from sleeping"));
        SettingsListCells::fitWidth(*m_sleepLabel);
    }
    auto& cfg = settings();
    if (m_sleepSwitch)
        m_sleepSwitch->setOn(cfg.getClockPreventSleep() != 0);
    // Made before the tables are set up, because the time table takes a pointer to it below.
    m_timeFormatDS = std::make_shared<timeFormatDS>();
    m_timeFormatDS->setDelegate(delegate());
    m_timeFormatDS->setM_ctrl(navigationController());
    if (m_table) {
        SettingsListCells::styleTable(*m_table, true);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
    }
    if (m_timeTable) {
        SettingsListCells::styleTable(*m_timeTable, true);
        m_timeTable->setDataSource(m_timeFormatDS.get());
        m_timeTable->setDelegate(m_timeFormatDS.get());
    }
    addOKButton();
}

std::shared_ptr<zx::TableViewCell> iconsetVC::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    std::string kind = SettingsListCells::kindForRow(indexPath.row, 3);
    // The row must be an iconCell to get its layout, so this prototype is made just for its
    // backgrounds, which depend on the row's place among the three.
    auto prototype = SettingsListCells::makeCell(zx::TableViewCellStyle::Default, indexPath.row, 3);
    auto cell = std::make_shared<iconCell>(zx::TableViewCellStyle::Default, kind);
    cell->setBackgroundView(prototype->backgroundView());
    cell->setSelectedBackgroundView(prototype->selectedBackgroundView());
    cell->setBackgroundColor(zx::Color(1, 1, 1));
    cell->textLabel()->setBackgroundColor(zx::Color(0, 0, 0, 0));
    SettingsListCells::setFonts(*cell, 18, 14);
    // kIconRows has three entries; another row comes back without text or picture.
    if (indexPath.row < 0 || indexPath.row > 2)
        return cell;
    const auto& row = kIconRows[indexPath.row];
    cell->m_eis = row.iconset;
    cell->textLabel()->setText(CTessalyLanguage::sharedLanguage()->translateFrom(row.text));
    auto* image = cell->imageView();
    image->setImage(iconImages::imageByCode(kSampleIconCode, row.iconset));
    // Classic and symbols pictures are fitted into the image frame with their proportions kept;
    // the photo stays with the view's own mode.
    if (row.iconset != eisPhoto)
        image->setContentMode(zx::ViewContentMode::ScaleAspectFit);
    if (row.iconset == eisSymbols) {
        auto* layer = &image->layer();
        layer->setShadowColor(zx::Color(0.8, 0.8, 0.8));
        layer->setShadowOffset(zx::Size(0, 1));
        layer->setShadowOpacity(1);
        layer->setShadowRadius(1);
        // The shadow falls partly outside the image's bounds, so clipping must be off or that part
        // would be cut away.
        image->setClipsToBounds(false);
    }
    SettingsListCells::setChecked(*cell, settings().getIconset() == row.iconset);
    return cell;
}

void iconsetVC::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row > 2)
        return;
    auto& cfg = settings();
    cfg.setIconset(kIconRows[indexPath.row].iconset);
    cfg.savePrefs();
    table.reloadData();
}

void iconsetVC::toggleEnabledForSwitch1()
{
    // A missing switch counts as off. The idle timer follows the switch at once, and the stored 1
    // or 0 sets the switch when the screen next loads.
    bool on = m_sleepSwitch && m_sleepSwitch->isOn();
    auto& cfg = settings();
    cfg.setClockPreventSleep(on ? 1 : 0);
    zx::Application::shared().setIdleTimerDisabled(on);
    cfg.savePrefs();
}
