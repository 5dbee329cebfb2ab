/*
 * Lists the settings screens and opens the one tapped, either as the full list or as a short list
 * of the push screens. Row numbers select title, summary and screen name; each cell's tag then
 * stands for the screen name, and a tap goes from the tag back to the name and on to the screen
 * registry. Rows for settings bound in the layout can follow in a second section. As delegate of
 * the navigation stack, the list also notices a colour scheme changed on the map settings screen
 * and reports that a restart is needed.
 */
#include "settings-ui/OptionsViewController.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-kit/settingsUICommon.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/base/Utf8.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

using namespace settings_ui;

namespace {

// The screen of each row of the full list, in row order.
constexpr const char* kFullScreens[OptionsViewController::kFullRowCount] = {
    "unitsMenu",
    "mapSettingsVC",
    "iconsetVC",
    "eqSettingsVC",
    "tideVC",
    "buoyVC",
    "radarSettingsVC",
    "pushVC",
    "alertVC",
    "pushWeatherVC",
    "advOptionsMenu",
    "widgetVC",
    "watchVC",
    "siriVC",
    "advOptionsLang",
};

// The order must match the push-only branch of titleForRow, which numbers its rows separately from
// the full list.
constexpr const char* kPushScreens[OptionsViewController::kPushRowCount] = { "pushVC", "alertVC" };

// Titles translated and then capitalised (first letter), by row of the full list.
constexpr const char* kCapitalisedTitles[OptionsViewController::kFullRowCount] = {
    "Units:",
    "User interface",
    "Forecast clock",
    "Earthquakes",
    "Tide predictions",
    "Sea / ocean buoys",
    nullptr, // radar / satellite
    "Home screen badge",
    nullptr, // push alerts
    nullptr, // push health alerts
    "Advanced",
    "Widget",
    "Apple Watch",
    "Siri",
    "Language:",
};

// The stored wind unit counts from 1, so unit 2 is entry 1, "km/h". The pressure units below are
// numbered the same way.
constexpr const char* kWindUnits[] = { "mph", "km/h", "m/s", "kt", "Bf" };
constexpr const char* kPressureUnits[] = { "\"", "mmHg", "mBar", "hPa", "kPa", "PSI", "atm", "at", "Torr" };

std::string capitalised(const std::string& text)
{
    // Falls back to the text unchanged when no capitalised form is returned.
    return cfgService::capitalizedString(text).value_or(text);
}

// Works on whole code points, because lowering single bytes would miss or damage letters outside
// ASCII.
std::string lowercased(const std::string& text)
{
    // Created once and kept for the life of the process. The process locale is left alone; the
    // result is null where the system has no such locale.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::string result;
    std::string_view rest = text;
    while (!rest.empty()) {
        char32_t c = 0;
        size_t length = zx::utf8DecodeFirst(rest, c);
        // A byte that cannot be decoded is copied as it is. Stepping over it is what lets the loop
        // end.
        if (length == 0) {
            result += rest.front();
            rest.remove_prefix(1);
            continue;
        }
        // Without the locale only ASCII letters are lowered and the others pass through.
        char32_t lower = unicode ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), unicode))
                                 : (c < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c);
        result += zx::utf8Encode(lower);
        rest.remove_prefix(length);
    }
    return result;
}

// "Push alerts" where the language has its own words for it, else the
// English "Push" and the language's word for the alerts.
std::string pushAlertsTitle(const char* alerts)
{
    // A result equal to the key is taken to mean that the language has no phrase of its own. With
    // "Weather Alerts" left untranslated, the title is then "Push weather alerts".
    std::string title = translated("Push alerts");
    if (title != "Push alerts")
        return title;
    return zx::format("%@ %@", "Push", lowercased(translated(alerts)));
}

} // namespace

OptionsViewController::OptionsViewController()
    : PreferencesScreen("OptionsViewController")
{
    // Lets the layout supply the table; viewDidLoad creates one if it did not.
    outlet("m_tableView", &m_table);
}

OptionsViewController::~OptionsViewController()
{
    // The stack and the table hold plain pointers to this object and may outlive it, so both are
    // detached here.
    giveUpNavigationDelegate();
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

std::string OptionsViewController::screenForRow(int row) const
{
    // A row out of range gives an empty name, for which getTagFor returns -1 and adds nothing to
    // its list.
    if (m_pushOnly)
        return row >= 0 && row < kPushRowCount ? kPushScreens[row] : "";
    return row >= 0 && row < kFullRowCount ? kFullScreens[row] : "";
}

// Temperature 1, wind 2 and pressure 4 read "C° , km/h , hPa" when the units translate to
// themselves. A number outside a unit's range leaves that unit blank.
std::string OptionsViewController::unitsSummary()
{
    auto cfg = cfgService::sharedCfgService();
    int temperature = cfg->getTempUnits();
    std::string sign = temperature == 1 ? "C°" : temperature == 2 ? "F°" : "";
    int wind = cfg->getWindUnits();
    std::string windUnit = wind >= 1 && wind <= 5 ? translated(kWindUnits[wind - 1]) : "";
    int pressure = cfg->getPressUnits();
    std::string pressureUnit;
    // The inch sign is a symbol and is not looked up for translation.
    if (pressure == 1)
        pressureUnit = kPressureUnits[0];
    else if (pressure >= 2 && pressure <= 9)
        pressureUnit = translated(kPressureUnits[pressure - 1]);
    return zx::format("%@ %@ %@ %@ %@", sign, sign.empty() ? "" : ",", windUnit, ",", pressureUnit);
}

std::string OptionsViewController::titleForRow(int row) const
{
    if (m_pushOnly) {
        if (row == 0)
            return capitalised(translated("Home screen badge"));
        return row == 1 ? pushAlertsTitle("Alerts") : "";
    }
    if (row < 0 || row >= kFullRowCount)
        return {};
    // Rows 6, 8 and 9 have a null entry in the title table, so they must be dealt with before the
    // lookup at the end.
    if (row == 6)
        return capitalised(zx::format("%@ / %@", translated("Radar"), translated("Satellite")));
    if (row == 8)
        return pushAlertsTitle("Weather Alerts");
    if (row == 9)
        return zx::format("%@ %@", "Push", lowercased(translated("Health Alerts")));
    return capitalised(translated(kCapitalisedTitles[row]));
}

std::string OptionsViewController::detailForRow(int row) const
{
    if (m_pushOnly)
        return {};
    if (row == 0)
        return unitsSummary();
    // Row 14 is the language row, the last of the full list. If rows are added or moved, this
    // number has to follow kFullScreens.
    if (row == 14)
        return translated(cfgService::sharedCfgService()->getLanguageText().c_str());
    return {};
}

// Returns the tag of a screen name, adding the name on first use. The tag is kFirstTag plus the
// position in the list: the first name gets kFirstTag, the second kFirstTag + 1. Names are
// appended and not removed, so the tags of cells already made stay valid.
int OptionsViewController::getTagFor(const std::string& className)
{
    if (className.empty())
        return -1;
    for (size_t i = 0; i < m_pmapTags.size(); ++i) {
        if (m_pmapTags[i] == className)
            return kFirstTag + int(i);
    }
    m_pmapTags.push_back(className);
    return int(m_pmapTags.size()) + kFirstTag - 1;
}

bool OptionsViewController::isTagFor(int tag, const std::string& className) const
{
    if (tag < kFirstTag || className.empty())
        return false;
    size_t index = size_t(tag - kFirstTag);
    return index < m_pmapTags.size() && m_pmapTags[index] == className;
}

void OptionsViewController::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    if (auto* navigation = navigationController())
        navigation->navigationBar()->setTintColor(zx::Color(1, 1, 1));
    setTitle(listTitle());
    settings();
    takeNavigationDelegate();
    // Reached with no table when the layout did not supply one; the table made here fills the view
    // and resizes with it.
    if (!m_table) {
        m_table = zx::TableView::create(view()->bounds());
        m_table->setAutoresizingMask(zx::AutoresizingFlexibleWidth | zx::AutoresizingFlexibleHeight);
        view()->addSubview(m_table);
    }
    SettingsListCells::styleTable(*m_table, true);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addOKButton();
    // -1 means that the map settings screen has not been shown yet, so there is no scheme to
    // compare.
    m_savedColorScheme = -1;
    m_showWidget = cfgService::screenFacts().systemVersion >= 8.0;
}

std::string OptionsViewController::listTitle() const
{
    return translated(m_pushOnly ? "Push" : "Options");
}

void OptionsViewController::languageDidChange()
{
    setTitle(listTitle());
    fitTitleToBar();
    PreferencesScreen::languageDidChange();
}

void OptionsViewController::viewDidAppear(bool animated)
{
    PreferencesScreen::viewDidAppear(animated);
    // Back from a screen it opened: the list watches the stack again and
    // shows the summaries that screen may have changed.
    takeNavigationDelegate();
    if (!m_table)
        return;
    settings();
    m_table->reloadData();
}

void OptionsViewController::viewWillDisappear(bool animated)
{
    PreferencesScreen::viewWillDisappear(animated);
    // A screen pushed over the list keeps it as the stack's delegate, so
    // that the return to the list is reported; leaving the stack ends it.
    if (isMovingFromParentViewController() || isBeingDismissed())
        giveUpNavigationDelegate();
}

void OptionsViewController::takeNavigationDelegate()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    navigation->setDelegate(this);
    // Kept weakly so that the list does not hold the stack alive, and kept at all because
    // navigationController() may already be null when the list has to let go.
    m_navigationDelegateOf = navigation->weak_from_this();
}

void OptionsViewController::giveUpNavigationDelegate()
{
    auto navigation = std::static_pointer_cast<zx::NavigationController>(m_navigationDelegateOf.lock());
    // Cleared only while it is still this list, so that a delegate set by another screen in the
    // meantime survives.
    if (navigation && navigation->delegate() == this)
        navigation->setDelegate(nullptr);
    m_navigationDelegateOf.reset();
}

const std::vector<zx::SettingBindings::ListRow>& OptionsViewController::settingRows()
{
    // The function returns a reference, so the empty list must outlive the call. The push-only
    // list shows no setting rows.
    static const std::vector<zx::SettingBindings::ListRow> none;
    if (m_pushOnly || !m_table)
        return none;
    return layoutConnections().settingBindings().listRows(*m_table);
}

int OptionsViewController::numberOfSectionsInTableView(zx::TableView&)
{
    // Without setting rows the second section is left out entirely, rather than shown empty.
    return settingRows().empty() ? 1 : 2;
}

int OptionsViewController::numberOfRowsInSection(zx::TableView&, int section)
{
    if (section == kSettingRowsSection)
        return int(settingRows().size());
    return m_pushOnly ? kPushRowCount : kFullRowCount;
}

std::shared_ptr<zx::TableViewCell> OptionsViewController::cellForRowAtIndexPath(
    zx::TableView& table, const zx::IndexPath& indexPath)
{
    // The count goes to the cell makers along with the row, so it must be that of the cell's own
    // section.
    int count = numberOfRowsInSection(table, indexPath.section);
    if (indexPath.section == kSettingRowsSection) {
        return SettingsListCells::makeSettingRowCell(
            layoutConnections().settingBindings(), settingRows().at(size_t(indexPath.row)), indexPath.row, count);
    }
    auto cell = SettingsListCells::makeCell(zx::TableViewCellStyle::Value1, indexPath.row, count);
    cell->setAccessoryType(zx::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(titleForRow(indexPath.row));
    SettingsListCells::fitWidth(*cell->textLabel());
    cell->detailTextLabel()->setText(detailForRow(indexPath.row));
    SettingsListCells::fitWidth(*cell->detailTextLabel());
    // goOptions finds the screen by this tag, not by the row number.
    cell->setTag(getTagFor(screenForRow(indexPath.row)));
    return cell;
}

void OptionsViewController::didSelectRowAtIndexPath(zx::TableView& table, const zx::IndexPath& indexPath)
{
    auto* cell = table.cellForRowAtIndexPath(indexPath);
    // Setting rows open no screen, so a tap on one ends here.
    if (!cell || indexPath.section == kSettingRowsSection)
        return;
    goOptions(indexPath.row, *cell);
}

void OptionsViewController::goOptions(int, zx::TableViewCell& cell)
{
    int tag = cell.tag();
    if (tag < kFirstTag || size_t(tag - kFirstTag) >= m_pmapTags.size())
        return;
    // A copy, so the name stays valid even if the list of names grows while the screen is being
    // pushed.
    const std::string className = m_pmapTags[size_t(tag - kFirstTag)];
    if (!isTagFor(tag, className))
        return;
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // Below iOS 12 the Siri row shows a notice and pushes nothing.
    if (className == "siriVC" && cfgService::screenFacts().systemVersion < 12) {
        m_siriAlert = zx::AlertView::create("Siri", "iOS 12 or higher required", this, "OK");
        m_siriAlert->show();
        return;
    }
    SettingsScreenRegistry::pushScreen(className, delegate(), navigation);
}

// Called after the stack has shown a screen. Showing the map settings stores the colour scheme;
// when the list is shown again, the scheme is compared with the stored one. With 0 stored and 1
// found on return, the delegate is told to finish with a restart. This relies on the list
// remaining the stack's delegate while another screen covers it.
void OptionsViewController::didShowViewController(zx::NavigationController&, zx::ViewController& controller, bool)
{
    // Screens are told apart by layout name, so one without a name is ignored.
    const std::string& className = controller.nibName();
    if (className.empty())
        return;
    auto cfg = cfgService::sharedCfgService();
    if (className.find("mapSettingsVC") != std::string::npos)
        m_savedColorScheme = cfg->getColorScheme();
    if (m_savedColorScheme == -1 || className.find("OptionsViewController") == std::string::npos)
        return;
    if (cfg->getColorScheme() != m_savedColorScheme && delegate())
        delegate()->preferencesViewControllerDidFinishWithRestart(this);
}
