#include "locations/buoyVC.h"

#include "locations/XPGeoNamesSearchController.h"

#include "settings-ui/LocationsVC.h"
#include "settings-ui/PreferencesScreen.h"
#include "settings-ui/SettingsListCells.h"
#include "settings-ui/SettingsScreenRegistry.h"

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
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"

namespace {

// The search screen's kind for buoy stations.
constexpr int kBuoyStationSearch = 1;

std::string translated(const char* text)
{
    return CTessalyLanguage::sharedLanguage()->translateFrom(text);
}

void setText(zx::Label* label, const char* text)
{
    if (!label)
        return;
    label->setText(translated(text));
    SettingsListCells::fitWidth(*label);
}

bool hasStation(const std::shared_ptr<sLocation>& location)
{
    auto code = location->m_pstrBuoyCode();
    return code && code->size() > 1;
}

} // namespace

buoyVC::buoyVC()
    : commonGeosearchView("buoyVC")
{
    cfgService::sharedCfgService()->loadPrefs();
    setTitle(translated("Sea / ocean buoys"));
    setM_eltOverrideLocationType(kBuoyStationSearch);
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

buoyVC::~buoyVC()
{
    if (m_popover)
        m_popover->setDelegate(nullptr);
    m_selected.reset();
}

void buoyVC::registerScreen()
{
    SettingsScreenRegistry::registerScreen("buoyVC", [](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<buoyVC>();
        screen->setDelegate(delegate);
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
}

bool buoyVC::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    return cfgService::shouldAutorotateToInterfaceOrientation(static_cast<int>(orientation));
}

void buoyVC::viewDidLoad()
{
    for (auto& child : view()->subviews())
        m_layoutViews.push_back(child.get());
    commonGeosearchView::viewDidLoad();
    navigationItem().setRightBarButtonItem(SettingsListCells::okButton([this] {
        if (m_delegate)
            m_delegate->preferencesViewControllerDidFinish(this);
    }));
    if (m_scroll) {
        m_scroll->setBackgroundColor(zx::Color(0, 0, 0, 0));
        m_scroll->setContentSize(zx::Size(320, 550));
        m_scroll->flashScrollIndicators();
    }
    setText(m_globalLabel.get(), "Sea / ocean buoys");
    setText(m_cityLabel.get(), "City:");
    setText(m_tideLabel.get(), "Sea / ocean buoys");
    setText(m_alertInfo.get(), "Select a city for linking with buoy station");
    setText(m_tideInfo.get(), "Select the best buoy station for selected city");
    if (m_autoButton) {
        m_autoButton->setTitle(std::string("X"));
        m_autoButton->setHidden(true);
    }
    updateControls();
}

void buoyVC::viewWillAppear(bool animated)
{
    commonGeosearchView::viewWillAppear(animated);
    if (m_placedBelowBar)
        return;
    m_placedBelowBar = true;
    PreferencesScreen::placeBelowBar(*this, m_layoutViews);
}

void buoyVC::updateControls()
{
    auto cfg = cfgService::sharedCfgService();
    int index = -1;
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
        bool station = hasStation(location);
        if (m_stationButton)
            m_stationButton->setTitle(station ? location->m_pstrBuoyName().value_or("") : std::string("(Auto)"));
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
    // Buoy data have no switch of their own: the global row stays hidden.
    for (zx::View* hidden :
        { static_cast<zx::View*>(m_globalSwitch.get()), static_cast<zx::View*>(m_globalLabel.get()) }) {
        if (hidden)
            hidden->setHidden(true);
    }
    for (zx::Button* button : { m_locationButton.get(), m_stationButton.get() }) {
        if (!button)
            continue;
        button->setEnabled(true);
        button->setAlpha(1.0);
    }
    for (zx::Label* label : { m_alertInfo.get(), m_tideInfo.get(), m_cityLabel.get(), m_tideLabel.get() }) {
        if (label)
            label->setAlpha(1.0);
    }
}

void buoyVC::closePopover()
{
    if (!m_popover)
        return;
    auto popover = std::move(m_popover);
    popover->dismissPopoverAnimated(true);
}

void buoyVC::showLocationsPopover()
{
    if (m_popover) {
        closePopover();
        return;
    }
    auto list = std::make_shared<LocationsVC>(view());
    list->setDelegate(this);
    list->setListType(0);
    zx::Rect frame = m_locationButton ? m_locationButton->frame() : zx::Rect(160, 80, 1, 1);
    if (m_locationButton && m_scroll)
        frame = m_scroll->convertRectToView(frame, view());
    m_popover = std::make_shared<KVPopoverController>(list);
    m_popover->setContainerViewProperties(KVPopoverController::improvedContainerViewProperties());
    m_popover->setDelegate(this);
    m_popover->presentPopoverFromRect(frame, view(), KVPopoverArrowDirectionAny, true);
}

void buoyVC::selectedLocation(const std::optional<std::string>& identifier)
{
    m_selected = identifier;
    updateControls();
    closePopover();
}

void buoyVC::showTides()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    auto search = std::make_shared<XPGeoNamesSearchController>();
    search->setDelegate(this);
    search->setIsNavigationController(true);
    navigation->pushViewController(search, true);
}

void buoyVC::setAutoTides()
{
    locationSelected(nullptr);
}

void buoyVC::globalSwitchChanged()
{ }

bool buoyVC::locationSelected(const std::shared_ptr<sLocation>& station)
{
    // The code goes into every forecast request of the location: a code that
    // could not be a location code links nothing.
    if (station && !isAcceptableCode(station->m_pCode().value_or("")))
        return true;
    auto cfg = cfgService::sharedCfgService();
    int index = m_selected ? cfg->getLocationIndex(m_selected) : 0;
    auto location = index >= 0 ? cfg->getLocation(index) : nullptr;
    if (location) {
        cfg->withLock([&] {
            location->setM_pstrBuoyCode(station ? station->m_pCode() : std::nullopt);
            location->setM_pstrBuoyName(station ? station->m_pName() : std::nullopt);
        });
    }
    cfg->savePrefsEx(true);
    if (location)
        weatherService::invalidateLocation(location->m_pCode());
    updateControls();
    return true;
}

void buoyVC::done()
{
    // Back from the station search: this screen shows again.
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
