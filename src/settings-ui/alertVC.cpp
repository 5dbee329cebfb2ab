/*
 * Lets the user pick push-alert locations, sound, types and delivery time, and passes each change
 * on to the service. Popovers and pushed screens report back through selectedLocation,
 * selectedIndex, updateAlertTypes and updateAlertTime, which all end in registerChange. That
 * records which control changed, starts the request and redraws. The pair of current indicator and
 * current slot decides which spinner and control a new request uses, while updateControls rebuilds
 * the visible state from the settings. Settings must be saved before registerChange, since the
 * request's location is read from them.
 */
#include "settings-ui/alertVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-kit/settingsUICommon.h"
#include "settings-ui/LocationsVC.h"
#include "settings-ui/MakerWebPages.h"
#include "settings-ui/PushNotice.h"
#include "settings-ui/PushSettingsUpdate.h"

#include "controls/KVPopoverController.h"
#include "controls/SoundPopoverVC.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Format.h"
#include "platform/gfx/AttributedString.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TapGestureRecognizer.h"

using namespace settings_ui;

namespace {

// Sets text and underline in one attributed string, always in white. That also takes back the
// warning colour that updateControls may have left on the alert notice.
void setUnderlined(zx::Label* label, const std::string& text, bool underlined)
{
    if (!label)
        return;
    zx::AttributedString::Attributes look;
    look.color = zx::Color(1, 1, 1);
    look.underline = underlined;
    label->setAttributedText(zx::AttributedString(text, look));
    label->setTextColor(zx::Color(1, 1, 1));
}

// True only for a spinner that is both visible and turning; a null one counts as idle.
bool spinning(zx::ActivityIndicatorView* activity)
{
    return activity && !activity->isHidden() && activity->isAnimating();
}

} // namespace

alertVC::alertVC()
    : PreferencesScreen("alertVC")
{
    settings();
    setTitle(zx::format("%@ %@", "Push", SettingsListCells::capitalizedWords(translated("Alerts"))));
    outlet("m_pScrollView", &m_scroll);
    // Slot 0 uses the bare outlet names, while slots 1 to 4 add their number, as in
    // m_pbtnLocations1. The loop therefore starts at 1.
    outlet("m_pbtnLocations", &m_cities[0]);
    outlet("m_actLocation", &m_activities[0]);
    for (int slot = 1; slot < kSlotCount; ++slot) {
        outlet(zx::format("m_pbtnLocations%d", slot), &m_cities[size_t(slot)]);
        outlet(zx::format("m_actLocation%d", slot), &m_activities[size_t(slot)]);
    }
    outlet("m_lblAlertSound", &m_soundLabel);
    outlet("m_lblCity", &m_cityLabel);
    outlet("m_actAlertSound", &m_soundActivity);
    outlet("m_plblAlertInfo", &m_alertInfo);
    outlet("m_plblPushNote", &m_pushNote);
    outlet("m_pbtnReport", &m_reportButton);
    outlet("m_pbtnFAQ", &m_faqButton);
    outlet("m_pbtnSound", &m_soundButton);
    outlet("m_pbtnTime", &m_timeButton);
    outlet("m_pbtnBackground", &m_backgroundButton);
    outlet("m_pbtnFiter", &m_filterButton);
    outlet("m_actAlertTypes", &m_typesActivity);
    outlet("m_actAlertTime", &m_timeActivity);
    action("showLocationsPopover:", [this](zx::View& sender) { showLocationsPopover(&sender); });
    action("soundPopover", [this] { soundPopover(); });
    action("onFilter", [this] { onFilter(); });
    action("onTime", [this] { onTime(); });
    action("clickFAQ", [this] { clickFAQ(); });
    action("clickReport", [this] { clickReport(); });
    action("showBackground", [this] { showBackground(); });
}

alertVC::~alertVC()
{
    // Emptying the weak handles first keeps the guarded observer and the callbacks of a running
    // request from reaching a half-destroyed screen.
    m_weakFactory.invalidate();
    // The observer is registered in viewDidLoad, so there is no token if the view was never
    // loaded.
    if (m_activeObserver)
        zx::NotificationCenter::defaultCenter().removeObserver(*m_activeObserver);
}

// Gives null both for a slot outside 0 to 4 and for a button whose outlet is not connected.
zx::Button* alertVC::locationButton(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return m_cities[size_t(slot)].get();
}

zx::ActivityIndicatorView* alertVC::locationActivity(int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return m_activities[size_t(slot)].get();
}

std::string alertVC::defaultBackgroundMessage()
{
    return translated("PUSH Alerting available for cities or towns in the US, countries in EU, regions of Russia. Tap "
                      "here for details.");
}

void alertVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    addOKButton();
    if (m_scroll) {
        m_scroll->setBackgroundColor(zx::Color(0, 0, 0, 0));
        m_scroll->setShowsVerticalScrollIndicator(true);
        m_scroll->setClipsToBounds(true);
        layoutScrollImages();
        m_scroll->flashScrollIndicators();
    }
    setText(m_soundLabel.get(), translated("Sound"));
    // Puts a text in the notice at once; updateControls, at the end of this method, replaces it if
    // a warning applies.
    showDefaultNotice(true);
    if (m_backgroundButton) {
        m_backgroundButton->setTitle(translated("Zephyrix HD settings"));
        // Hidden until updateControls finds a warning that the settings page could help with.
        m_backgroundButton->setHidden(true);
    }
    if (m_faqButton) {
        // The short button holds the longer translations ("Вопросы и ответы") whole.
        m_faqButton->setTitle(translated("FAQ"));
        SettingsListCells::fitWidth(*m_faqButton->titleLabel());
    }
    if (m_reportButton)
        m_reportButton->setTitle(translated("Report a problem"));
    setText(m_cityLabel.get(), translated("City:"));
    if (m_filterButton)
        m_filterButton->setTitle(SettingsListCells::forwardTitle(translated("Customize alert types")));
    if (m_timeButton)
        m_timeButton->setTitle(SettingsListCells::forwardTitle(translated("Delivery time")));
    if (m_pushNote) {
        setUnderlined(m_pushNote.get(),
            translated("For more settings goto your Home Screen -> Settings -> Notifications -> Zephyrix HD"), true);
        m_pushNote->setUserInteractionEnabled(true);
        m_pushNote->addGestureRecognizer(zx::TapGestureRecognizer::create([this](auto&) { showBackground(); }));
    }
    // The user can leave for the system settings and come back with other permissions, so the
    // warnings are worked out again whenever the app becomes active.
    m_activeObserver = zx::NotificationCenter::defaultCenter().addObserver(
        zx::kApplicationDidBecomeActiveNotification, nullptr, m_weakFactory.guard([this](auto&) { updateControls(); }));
    if (m_alertInfo) {
        m_alertInfo->setUserInteractionEnabled(true);
        m_alertInfo->addGestureRecognizer(zx::TapGestureRecognizer::create([this](auto&) { onAlertInfoTap(); }));
    }
    // Comes last, so that the titles and notices drawn from the settings replace the defaults set
    // above.
    updateControls();
}

void alertVC::layoutScrollImages()
{
    // The content has a fixed size of 320 by 1000, whatever the size of the scroll view.
    if (m_scroll)
        m_scroll->setContentSize(zx::Size(320, 1000));
}

KVPopoverContainerViewProperties alertVC::improvedContainerViewProperties()
{
    return KVPopoverController::improvedContainerViewProperties();
}

// Brings back the standard notice and hides the settings button, undoing what the warning branch
// of updateControls has shown.
void alertVC::showDefaultNotice(bool underlined)
{
    setUnderlined(m_alertInfo.get(), defaultBackgroundMessage(), underlined);
    if (m_backgroundButton)
        m_backgroundButton->setHidden(true);
}

// Redraws the slot buttons, the notice and the sound button from the stored settings. It only
// reads settings, so it can be called at any time after loading, and it is called at both the
// start and the end of a request.
void alertVC::updateControls()
{
    auto& cfg = settings();
    bool followMe = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Read by slot, so an empty slot shows "(None)" while later slots are still visited.
        auto location = cfg.getLocationObjectWithPushAlertEx(slot);
        auto* button = m_cities[size_t(slot)].get();
        if (!location) {
            if (button)
                button->setTitle(translated("(None)"));
            continue;
        }
        bool follows = cfgService::isFollowByLocation(location->m_pCode());
        // One slot that follows the user's position is enough to make the permission warnings
        // below relevant.
        followMe = followMe || follows;
        auto name = location->m_pName();
        if (button && name)
            button->setTitle(follows ? zx::format("%@ %@", *name, "➣") : *name);
    }
    // The warnings concern background refresh and location access, which matter only when some
    // slot follows the position. If neither warning applies, the default notice returns without
    // its underline; with no following slot it is underlined.
    if (followMe) {
        std::string background = PushNotice::backgroundRefreshWarning();
        std::string position = PushNotice::locationWarning();
        if (PushNotice::hasWarning(background, position)) {
            if (m_alertInfo) {
                m_alertInfo->setText(PushNotice::joined(background, position));
                m_alertInfo->setTextColor(PushNotice::warningColour());
            }
            if (m_backgroundButton)
                m_backgroundButton->setHidden(false);
        } else {
            showDefaultNotice(false);
        }
    } else {
        showDefaultNotice(true);
    }

    if (m_soundButton) {
        // The spinner of the control changed last is checked as well as the sound spinner. While a
        // location request runs for slot 2, for example, the sound button stays disabled although
        // its own spinner is idle. Before any change the indicator is None, both lookups give null
        // and nothing counts as busy.
        auto* control = getCurrentSwitch(m_currentIndicator, m_currentCity);
        auto* activity = getCurrentActivity(m_currentIndicator, m_currentCity);
        bool controlBusy = control && activity && !activity->isHidden();
        // A sound can be chosen only when at least one location has push alerts.
        bool enabled = !spinning(m_soundActivity.get()) && !controlBusy && cfg.getLocationWithPushAlert().has_value();
        // A disabled button greys its title out itself, legibly.
        m_soundButton->setEnabled(enabled);
        // A sound setting of 0 means no sound, whatever type is stored; otherwise the type number
        // is part of the title, as in "Sound 3".
        m_soundButton->setTitle(cfg.getPushAlertSound() != 0
                ? zx::format("%@ %d", translated("Sound"), cfg.getPushAlertSoundType())
                : translated("(None)"));
    }
}

void alertVC::presentPopover(std::shared_ptr<zx::ViewController> content, zx::View* anchor)
{
    // The anchor may be null when its outlet is not connected. The small rectangle, centred across
    // the view and 80 points down, is passed along with it.
    m_popover.present(std::move(content), *view(), anchor, nullptr, zx::Rect(view()->bounds().size.width / 2, 80, 1, 1),
        improvedContainerViewProperties(), this);
}

void alertVC::closePopover()
{
    m_popover.close();
}

void alertVC::popoverControllerDidDismissPopover(KVPopoverController&)
{
    // The popover is already gone at this point, so the slot is only emptied. If it stayed filled,
    // the next tap would try to close a popover instead of opening one.
    m_popover.forget();
}

void alertVC::showLocationsPopover(zx::View* sender)
{
    // A second tap while a popover is open closes it, so the buttons work as toggles.
    if (m_popover) {
        closePopover();
        return;
    }
    // The button's tag is its slot number. A sender that is not a button, or a tag outside 0 to 4,
    // falls back to slot 0.
    int slot = dynamic_cast<zx::Button*>(sender) ? sender->tag() : 0;
    if (slot < 0 || slot >= kSlotCount)
        slot = 0;
    // Remembered beyond this popover: selectedLocation writes to this slot, and later sound, type
    // or time changes are registered for its location too.
    m_currentCity = slot;
    auto list = std::make_shared<LocationsVC>(view());
    list->setDelegate(this);
    list->setListType(3);
    list->setM_pHighlightLocation(settings().getLocationWithPushAlertEx(slot));
    // If the slot's own button is not connected, the popover is anchored to the first one.
    zx::View* anchor = m_cities[size_t(slot)] ? m_cities[size_t(slot)].get() : m_cities[0].get();
    presentPopover(list, anchor);
}

// An identifier puts that location into the current slot; an empty one clears the slot. An
// identifier with no position in the saved list leaves the settings untouched.
void alertVC::selectedLocation(const std::optional<std::string>& identifier)
{
    auto& cfg = settings();
    if (identifier) {
        int index = cfg.getPositionForLocation(identifier);
        if (index >= 0) {
            cfg.setPushAlertForLocationEx(index, m_currentCity, true);
            cfg.savePrefs();
        }
    } else if (auto holder = cfg.getLocationObjectWithPushAlertEx(m_currentCity)) {
        // The flag and the slot position are cleared together, so that the location no longer
        // claims a slot while its alert is off.
        holder->setM_blPushAlert(false);
        holder->setM_lPushAlertPosition(-1);
        cfg.savePrefs();
    }
    registerChange(Location);
    closePopover();
}

void alertVC::soundPopover()
{
    if (m_popover) {
        closePopover();
        return;
    }
    auto sounds = std::make_shared<SoundPopoverVC>("SoundPopover");
    sounds->setM_pBackgroundView(view());
    sounds->setDelegate(this);
    auto& cfg = settings();
    // With the sound off, row 0 is highlighted, matching selectedIndex, where row 0 means off.
    sounds->setM_iHighlighted(cfg.getPushAlertSound() != 0 ? cfg.getPushAlertSoundType() : 0);
    presentPopover(sounds, m_soundButton.get());
}

void alertVC::selectedIndex(int row)
{
    auto& cfg = settings();
    // The row serves twice: row 0 stores sound 0 and type 0, while row 3 stores sound 1 and type
    // 3. The title and the highlighted row are both built from this pair.
    cfg.setPushAlertSound(row != 0 ? 1 : 0);
    cfg.setPushAlertSoundType(row);
    cfg.savePrefs();
    registerChange(Sound);
    closePopover();
}

void alertVC::onFilter()
{
    // The alert-type list belongs to the map screens, which register it.
    SettingsScreenRegistry::pushScreen("alertMapOptionsListVC", delegate(), navigationController());
}

// The time screen gets no delegate. It finds this screen on the navigation stack when it closes
// and calls updateAlertTime.
void alertVC::onTime()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    auto screen = SettingsScreenRegistry::makeScreen("alertTimeVC", nullptr);
    if (screen)
        navigation->pushViewController(std::move(screen), true);
}

void alertVC::updateAlertTypes()
{
    registerChange(AlertTypes);
}

void alertVC::updateAlertTime()
{
    registerChange(AlertTime);
}

void alertVC::registerChange(Indicator indicator)
{
    // Must be set before updateServer, which copies it into the request's callbacks to choose the
    // spinner and control.
    m_currentIndicator = indicator;
    updateServer();
    updateControls();
}

void alertVC::updateServer()
{
    // An empty slot leaves m_location as it was. After slot 1 is cleared, for example, the request
    // still carries the location used by the last one, or none if there has not been any.
    if (auto code = settings().getLocationWithPushAlertEx(m_currentCity))
        m_location = code;
    // The request keeps the location, control and slot it started with: a
    // later change neither redirects it nor takes over its spinner, and its
    // end (or its error) brings back its own control.
    std::optional<std::string> code = m_location;
    int indicator = m_currentIndicator;
    int slot = m_currentCity;
    // Both callbacks hold a plain this, so the weak handle passed with them is what shows whether
    // the screen still exists. The completion ignores its error argument and restores the control
    // either way.
    PushSettingsUpdate::start(
        code, m_weakFactory.weak(), [this, indicator, slot] { setStatusDownloading(indicator, slot); },
        [this, indicator, slot](const std::optional<std::string>&) { setStatusCompleted(indicator, slot); });
}

// Must stay matched case by case with getCurrentSwitch, since a request hides one and shows the
// other. The slot counts only for Location, where a bad slot or an unconnected spinner falls back
// to slot 0.
zx::ActivityIndicatorView* alertVC::getCurrentActivity(int indicator, int slot) const
{
    switch (indicator) {
    case Sound:
        return m_soundActivity.get();
    case AlertTypes:
        return m_typesActivity.get();
    case Location:
        if (auto* activity = locationActivity(slot))
            return activity;
        return m_activities[0].get();
    case AlertTime:
        return m_timeActivity.get();
    default:
        return nullptr;
    }
}

// Returns the control that a spinner replaces. None and unknown numbers give null, which callers
// treat as nothing to hide or show.
zx::View* alertVC::getCurrentSwitch(int indicator, int slot) const
{
    switch (indicator) {
    case Sound:
        return m_soundButton.get();
    case AlertTypes:
        return m_filterButton.get();
    case Location:
        if (auto* button = locationButton(slot))
            return button;
        return m_cities[0].get();
    case AlertTime:
        return m_timeButton.get();
    default:
        return nullptr;
    }
}

void alertVC::setStatusDownloading(int indicator, int slot)
{
    // The status is 1 while a request runs and 3 once it has ended; 0 means that none has started
    // yet.
    m_status = 1;
    if (auto* activity = getCurrentActivity(indicator, slot)) {
        activity->setHidden(false);
        activity->startAnimating();
    }
    if (auto* control = getCurrentSwitch(indicator, slot))
        control->setHidden(true);
    // Called after the spinner is visible, because updateControls looks at it to decide whether
    // the sound button is enabled.
    updateControls();
}

void alertVC::setStatusCompleted(int indicator, int slot)
{
    // A failed request is not shown: the settings stay saved and the next
    // forecast request carries them anyway.
    m_status = 3;
    if (auto* activity = getCurrentActivity(indicator, slot)) {
        // The spinner is hidden before updateControls runs, otherwise the sound button would still
        // be seen as busy and stay disabled.
        activity->stopAnimating();
        activity->setHidden(true);
    }
    if (auto* control = getCurrentSwitch(indicator, slot))
        control->setHidden(false);
    updateControls();
}

void alertVC::showBackground()
{
    zx::Application::shared().openURL(kSettingsPageURL);
}

void alertVC::clickFAQ()
{
    zx::Application::shared().openURL(
        MakerWebPages::faqURL("ios", CTessalyLanguage::sharedLanguage()->GetLanguage(), "alert", 1));
}

// Opens the same FAQ topic as clickFAQ but passes 2 instead of 1 as the last argument.
void alertVC::onAlertInfoTap()
{
    zx::Application::shared().openURL(
        MakerWebPages::faqURL("ios", CTessalyLanguage::sharedLanguage()->GetLanguage(), "alert", 2));
}

void alertVC::clickReport()
{
    auto& cfg = settings();
    // The report address is built from the push token and the location that has push alerts, both
    // read at the moment of the tap.
    zx::Application::shared().openURL(MakerWebPages::reportURL(cfg.getPushToken(), cfg.getLocationWithPushAlert()));
}
