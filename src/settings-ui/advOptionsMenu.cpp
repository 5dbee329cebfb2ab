/*
 * Lists the advanced settings screens and pushes the one that is tapped. One table pairs each
 * row's text with the name of its screen, and SettingsScreenRegistry takes that name to open it.
 * The rows are reloaded each time the menu appears, so the interval shown in the last row is read
 * afresh after its screen has been visited.
 */
#include "settings-ui/advOptionsMenu.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/SettingsScreenRegistry.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

struct MenuRow {
    const char* text;
    const char* screen;
};

// Needs exactly kRowCount entries: the row checks use that constant and not the length of this
// array. The screen names are lookup keys and are not translated.
constexpr MenuRow kMenuRows[] = {
    { "Weather data", "advOptionsVC" },
    { "User interface", "advOptionsGUI" },
    { "'Follow me'", "advOptionsGEO" },
    { "Network", "advOptionsProxy" },
    { "Connection:", "connectionVC" },
};

} // namespace

advOptionsMenu::advOptionsMenu()
    : PreferencesScreen("advOptionsMenu")
{
    outlet("m_tableView", &m_table);
}

advOptionsMenu::~advOptionsMenu()
{
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

const char* advOptionsMenu::screenForRow(int row)
{
    // An invalid row yields an empty name instead of a null pointer, and didSelectRowAtIndexPath
    // passes it on as it is.
    if (row < 0 || row >= kRowCount)
        return "";
    return kMenuRows[row].screen;
}

void advOptionsMenu::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Advanced"));
    settings();
    if (!m_table) {
        m_table = zx::TableView::create(view()->bounds());
        view()->addSubview(m_table);
    }
    SettingsListCells::styleTable(*m_table, true);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addOKButton();
}

void advOptionsMenu::viewDidAppear(bool animated)
{
    PreferencesScreen::viewDidAppear(animated);
    settings();
    // Returning from a pushed screen does not run viewDidLoad again, so without this the old
    // interval would stay visible.
    if (m_table)
        m_table->reloadData();
}

std::shared_ptr<zx::TableViewCell> advOptionsMenu::cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Default, indexPath.row, kRowCount);
    cell->setAccessoryType(zx::TableViewCellAccessoryType::DisclosureIndicator);
    if (indexPath.row < 0 || indexPath.row >= kRowCount)
        return cell;
    auto lang = CTessalyLanguage::sharedLanguage();
    std::string text = lang->translateFrom(kMenuRows[indexPath.row].text);
    // Row 4 is the "Connection:" entry of kMenuRows; moving that entry means changing this index
    // too. The translated label is capitalized and followed by a space and the current interval as
    // text.
    if (indexPath.row == 4) {
        auto& cfg = settings();
        text = zx::format("%@ %@", SettingsListCells::capitalizedWords(text), cfg.Update2String(cfg.getUpdate()));
    }
    cell->textLabel()->setText(text);
    SettingsListCells::fitWidth(*cell->textLabel());
    return cell;
}

void advOptionsMenu::didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath& indexPath)
{
    SettingsScreenRegistry::pushScreen(screenForRow(indexPath.row), delegate(), navigationController());
}
