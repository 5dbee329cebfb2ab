/*
 * Links a station to one of the user's saved cities. The city comes from a popover and is kept by
 * code in m_selected; the station comes from a search pushed on the navigation stack with this
 * screen as delegate. The base class turns the search result into a location and passes it to
 * locationSelected, which links it to the city instead of saving it as a new one. Each change ends
 * in updateControls, which rebuilds titles, visibility and dimming from the stored settings.
 */
#include "locations/stationLinkVC.h"

#include "locations/XPGeoNamesSearchController.h"

#include "settings-kit/PreferencesScreen.h"
#include "settings-kit/SettingsListCells.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-kit/settingsUICommon.h"

#include "controls/KVPopoverController.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/views/ScrollView.h"

using namespace settings_ui;

stationLinkVC::stationLinkVC(const char* layoutName, int searchKind, const Texts& texts)
    : commonGeosearchView(layoutName)
    , m_texts(texts)
{
    cfgService::sharedCfgService()->loadPrefs();
    setTitle(translated(texts.title));
    // With a kind other than -1 the base never asks for a provider, so a search result goes
    // straight to locationSelected.
    setM_eltOverrideLocationType(searchKind);
    // The outlet and action names are the keys used by the layout, so renaming one here needs the
    // same change there.
    auto& connections = layoutConnections();
    connections.outlet("m_pScrollView", &m_scroll);
    connections.outlet("m_lblCity", &m_cityLabel);
    connections.outlet("m_pbtnLocations", &m_locationButton);
    connections.outlet("m_actLocation", &m_locationActivity);
    connections.outlet("m_plblAlertInfo", &m_alertInfo);
    connections.outlet("m_lblTide", &m_tideLabel);
    connections.outlet("m_pbtnTideLocations", &m_stationButton);
    connections.outlet("m_actTideLocation", &m_stationActivity);
    connections.outlet("m_pbtnTideAuto", &m_autoButton);
    connections.outlet("m_plblTideInfo", &m_tideInfo);
    connections.outlet("m_lblGlobalEnable", &m_globalLabel);
    connections.outlet("m_swGlobalEnable", &m_globalSwitch);
    connections.action("showLocationsPopover", [this] { showLocationsPopover(); });
    connections.action("showTides", [this] { showTides(); });
    connections.action("setAutoTides", [this] { setAutoTides(); });
    connections.action("globalSwitchChanged", [this] { globalSwitchChanged(); });
}

stationLinkVC::~stationLinkVC()
{
    m_selected.reset();
}

bool stationLinkVC::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    return cfgService::shouldAutorotateToInterfaceOrientation(static_cast<int>(orientation));
}

void stationLinkVC::viewDidLoad()
{
    // Collected before the base's viewDidLoad, so views added from there on are not in the list
    // that viewWillAppear moves. These are plain pointers and are valid only while the layout's
    // views exist.
    for (auto& child : view()->subviews())
        m_layoutViews.push_back(child.get());
    commonGeosearchView::viewDidLoad();
    navigationItem().setRightBarButtonItem(SettingsListCells::okButton([this] {
        if (m_delegate)
            m_delegate->preferencesViewControllerDidFinish(this);
    }));
    if (m_scroll) {
        m_scroll->setBackgroundColor(zx::Color(0, 0, 0, 0));
        // The content height is fixed at 550, so the page scrolls wherever the visible area is
        // shorter.
        m_scroll->setContentSize(zx::Size(320, 550));
        m_scroll->flashScrollIndicators();
    }
    setTranslatedText(m_globalLabel.get(), m_texts.globalLabel);
    setTranslatedText(m_cityLabel.get(), "City:");
    setTranslatedText(m_tideLabel.get(), m_texts.stationLabel);
    setTranslatedText(m_alertInfo.get(), m_texts.cityInfo);
    setTranslatedText(m_tideInfo.get(), m_texts.stationInfo);
    if (m_autoButton) {
        m_autoButton->setTitle(std::string("X"));
        // Hidden until updateControls finds a linked station, as there is nothing to clear before
        // that.
        m_autoButton->setHidden(true);
    }
    updateControls();
}

void stationLinkVC::viewWillAppear(bool animated)
{
    commonGeosearchView::viewWillAppear(animated);
    // This runs again on each return, for instance from the station search, and the views must be
    // moved below the bar only once.
    if (m_placedBelowBar)
        return;
    m_placedBelowBar = true;
    PreferencesScreen::placeBelowBar(*this, m_layoutViews);
}

void stationLinkVC::updateControls()
{
    auto cfg = cfgService::sharedCfgService();
    int index = -1;
    // Without a selection the current city is adopted and its code remembered, so later calls stay
    // with that city even if the current one changes. If a remembered code is no longer in the
    // list, the negative index leads to the "(None)" state.
    if (m_selected) {
        index = cfg->getLocationIndex(m_selected);
    } else {
        index = cfg->getCityPosition();
        if (auto location = cfg->getLocation(index))
            m_selected = location->m_pCode();
        else
            index = -1;
    }
    auto location = index >= 0 ? cfg->getLocation(index) : nullptr;
    if (location) {
        if (auto name = location->m_pName(); name && m_locationButton)
            m_locationButton->setTitle(
                cfgService::isFollowByLocation(location->m_pCode()) ? zx::format("%@ %@", *name, "➣") : *name);
        auto code = stationCode(*location);
        // A code of one character or less counts as no station: the button then reads "(Auto)" and
        // the clear button is hidden.
        bool station = code && code->size() > 1;
        if (m_stationButton)
            m_stationButton->setTitle(station ? stationName(*location).value_or("") : translated("(Auto)"));
        if (m_autoButton)
            m_autoButton->setHidden(!station);
    } else {
        if (m_locationButton)
            m_locationButton->setTitle(translated("(None)"));
        if (m_stationButton)
            m_stationButton->setTitle(std::string());
        if (m_autoButton)
            m_autoButton->setHidden(true);
    }
    // No value means this kind of station has no global switch. The switch and its label are
    // hidden and the rest stays enabled, which differs from a value of false, where the controls
    // are dimmed.
    auto global = globallyEnabled();
    if (!global) {
        for (zx::View* hidden :
            { static_cast<zx::View*>(m_globalSwitch.get()), static_cast<zx::View*>(m_globalLabel.get()) }) {
            if (hidden)
                hidden->setHidden(true);
        }
    } else if (m_globalSwitch) {
        m_globalSwitch->setOn(*global);
    }
    bool enabled = global.value_or(true);
    for (zx::Button* button : { m_locationButton.get(), m_stationButton.get() }) {
        if (!button)
            continue;
        button->setEnabled(enabled);
        button->setAlpha(enabled ? 1.0 : 0.5);
    }
    for (zx::Label* label : { m_alertInfo.get(), m_tideInfo.get(), m_cityLabel.get(), m_tideLabel.get() }) {
        if (label)
            label->setAlpha(enabled ? 1.0 : 0.5);
    }
}

void stationLinkVC::closePopover()
{
    m_popover.close();
}

void stationLinkVC::showLocationsPopover()
{
    // A second tap on the button closes the open popover instead of stacking another.
    if (m_popover) {
        closePopover();
        return;
    }
    auto list = SettingsScreenRegistry::makeLocationPicker(view(), this);
    if (!list)
        return;
    m_popover.present(list, *view(), m_locationButton.get(), m_scroll.get(), zx::Rect(160, 80, 1, 1),
        KVPopoverController::improvedContainerViewProperties(), this);
}

void stationLinkVC::selectedLocation(const std::optional<std::string>& identifier)
{
    // Stored before updateControls, which reads it. An empty identifier makes the screen fall back
    // to the current city.
    m_selected = identifier;
    updateControls();
    closePopover();
}

void stationLinkVC::showTides()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // The result comes back through the base's geoNamesSearchController, which calls
    // locationSelected and then done().
    auto search = std::make_shared<XPGeoNamesSearchController>();
    search->setDelegate(this);
    search->setIsNavigationController(true);
    navigation->pushViewController(search, true);
}

void stationLinkVC::setAutoTides()
{
    // A null station means "unlink": it skips the code check and reaches linkStation as a null
    // pointer.
    locationSelected(nullptr);
}

void stationLinkVC::globalSwitchChanged()
{
    if (!globallyEnabled())
        return;
    setGloballyEnabled(m_globalSwitch && m_globalSwitch->isOn());
    // Redraws at once, so the buttons and labels dim or light up with the switch.
    updateControls();
}

// Returns true on each path, even when the code is refused or no city is found, because false
// would make the base add the station to the list of locations.
bool stationLinkVC::locationSelected(const std::shared_ptr<sLocation>& station)
{
    // The code goes into every forecast request of the location: a code that
    // could not be a location code links nothing.
    if (station && !isAcceptableCode(station->m_pCode().value_or("")))
        return true;
    auto cfg = cfgService::sharedCfgService();
    // With nothing selected the first saved location is used; a selection that is gone gives a
    // negative index and links nothing.
    int index = m_selected ? cfg->getLocationIndex(m_selected) : 0;
    auto location = index >= 0 ? cfg->getLocation(index) : nullptr;
    if (location) {
        // The stored location is changed in place, so the edit is made under the settings lock.
        cfg->withLock([&] { linkStation(*location, station.get()); });
    }
    cfg->savePrefsEx(true);
    // Done after the link is stored, since the forecast request depends on the linked code and a
    // forecast obtained with the old link no longer fits.
    if (location)
        weatherService::invalidateLocation(location->m_pCode());
    updateControls();
    return true;
}

// The base would pop to the root and close this screen too; here only the search is popped.
// Without a navigation controller nothing happens.
void stationLinkVC::done()
{
    // Back from the station search: this screen shows again.
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
