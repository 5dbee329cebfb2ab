/*
 * Drives the choice of the location shown on the watch. The button opens a list in a popover, the
 * list answers through selectedLocation, and that moves the flag, saves, renews the button's title
 * and closes the popover. The settings hold the choice and the screen keeps no copy, so
 * updateControls has to run after a change for it to show. Outlets may be unset, so the controls
 * are checked before use.
 */
#include "settings-ui/watchVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"

#include "settings-ui/LocationsVC.h"
#include "settings-ui/MakerWebPages.h"

#include "controls/KVPopoverController.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/views/ScrollView.h"

using namespace settings_ui;

watchVC::watchVC()
    : PreferencesScreen("watchVC")
{
    setTitle("Apple Watch");
    // Outlets and actions are tied by string, which the compiler can't check: a name changed here
    // must change wherever the screen's layout uses it.
    outlet("m_pScrollView", &m_scroll);
    outlet("m_lblCity", &m_cityLabel);
    outlet("m_pbtnLocations", &m_locationButton);
    outlet("m_actLocation", &m_locationActivity);
    outlet("m_plblAlertInfo", &m_hint);
    outlet("m_pbtnFAQ", &m_faqButton);
    outlet("m_pbtnReport", &m_reportButton);
    outlet("m_plblMini", &m_miniLabel);
    outlet("m_pswMini", &m_miniSwitch);
    action("showLocationsPopover", [this] { showLocationsPopover(); });
    action("clickFAQ", [this] { clickFAQ(); });
    action("clickReport", [this] { clickReport(); });
    action("swMiniChanged:", [] {});
}

watchVC::~watchVC()
{ }

void watchVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    addOKButton();
    if (m_scroll) {
        m_scroll->setBackgroundColor(zx::Color(0, 0, 0, 0));
        // The content has a fixed size, so a view lower than 550 can scroll to the controls at its
        // end.
        m_scroll->setContentSize(zx::Size(320, 550));
        m_scroll->flashScrollIndicators();
    }
    if (m_cityLabel)
        m_cityLabel->setText(translated("City:"));
    if (m_faqButton)
        m_faqButton->setTitle(translated("FAQ"));
    if (m_reportButton)
        m_reportButton->setTitle(translated("Report a problem"));
    bool pad = cfgService::isIPad();
    if (m_hint) {
        // One label serves both cases: on a pad it explains why nothing can be chosen, on a phone
        // it says what to do.
        m_hint->setText(translated(
            pad ? "Apple Watch settings are available only for iPhone" : "Select a city for Apple Watch app"));
        SettingsListCells::fitWidth(*m_hint);
    }
    // The watch pairs with phones only: on a pad the city button stays
    // greyed out, its title still legible.
    if (pad && m_locationButton) {
        m_locationButton->setUserInteractionEnabled(false);
        m_locationButton->setEnabled(false);
    }
    updateControls();
}

// Turns the flagged location into the button's title. No flagged location gives "(Auto)", while
// one without a name leaves the title as it was. A location that follows the user gets an arrow,
// so "Here" becomes "Here ➣".
void watchVC::updateControls()
{
    if (!m_locationButton)
        return;
    auto location = settings().getLocationObjectWithWatch();
    if (!location) {
        m_locationButton->setTitle(translated("(Auto)"));
        return;
    }
    auto name = location->m_pName();
    if (!name)
        return;
    m_locationButton->setTitle(
        cfgService::isFollowByLocation(location->m_pCode()) ? zx::format("%@ %@", *name, "➣") : *name);
}

void watchVC::closePopover()
{
    m_popover.close();
}

void watchVC::showLocationsPopover()
{
    // A tap while the popover is open closes it, so the button works as a toggle and two lists
    // never stack.
    if (m_popover) {
        closePopover();
        return;
    }
    auto list = std::make_shared<LocationsVC>(view());
    list->setDelegate(this);
    list->setListType(5);
    list->setM_pHighlightLocation(settings().getLocationWithWatch());
    m_popover.present(list, *view(), m_locationButton.get(), m_scroll.get(), zx::Rect(160, 80, 1, 1),
        KVPopoverController::improvedContainerViewProperties(), this);
}

// Called by the location list with the chosen identifier, or with none for the automatic choice.
// Whatever the outcome, the title is renewed and the popover closed.
void watchVC::selectedLocation(const std::optional<std::string>& identifier)
{
    auto& cfg = settings();
    if (identifier) {
        int index = cfg.getPositionForLocation(identifier);
        // A negative position means the identifier is not among the saved locations; the flag then
        // stays where it was and nothing is saved.
        if (index >= 0) {
            cfg.setWatchForLocation(index, true);
            cfg.savePrefsEx(true);
        }
    } else if (int index = cfg.getLocationIndexWithWatch(); index >= 0) {
        // Reached only if some location carries the flag; with none flagged there is nothing to
        // clear or save.
        cfg.setWatchForLocation(index, false);
        cfg.savePrefsEx(true);
    }
    updateControls();
    closePopover();
}

std::string watchVC::faqURL()
{
    return MakerWebPages::faqURL("ios", CTessalyLanguage::sharedLanguage()->GetLanguage(), true);
}

std::string watchVC::reportURL()
{
    auto cfg = cfgService::sharedCfgService();
    // Token and location are read at the moment of the call, so the link describes the settings as
    // they are then.
    return MakerWebPages::reportURL(cfg->getPushToken(), cfg->getLocationWithWatch());
}

void watchVC::clickFAQ()
{
    zx::Application::shared().openURL(faqURL());
}

void watchVC::clickReport()
{
    zx::Application::shared().openURL(reportURL());
}
