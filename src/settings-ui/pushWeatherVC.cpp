/*
 * Runs the settings screen for air pressure alerts: the location watched, the kinds of change
 * reported, the hours looked ahead and the sound. Each handler writes its value to the shared
 * settings, saves, notes which control was used and calls updateServer, which starts a request and
 * shows that control as busy until it ends. The slider differs in that its request waits on a
 * timer. updateControls redraws the screen from the settings after a change and whenever the
 * application becomes active, so the settings, not the controls, hold the state.
 */
#include "settings-ui/pushWeatherVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"

#include "settings-ui/LocationsVC.h"
#include "settings-ui/PushSettingsUpdate.h"

#include "controls/KVPopoverController.h"
#include "controls/SoundPopoverVC.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/gfx/AttributedString.h"
#include "platform/location/LocationManager.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TapGestureRecognizer.h"

#include <algorithm>

using namespace settings_ui;

namespace {

// sliderMagMoveEnd stores a new value only for a sender carrying this tag.
constexpr int kSliderTag = 2;
// The timer delay between the last slider movement and its request; it has nothing to do with the
// hours the slider selects.
constexpr double kHoursWait = 2.0;
const zx::Color kWarningColour(1.0, 0.502, 0, 1);

// The title of the location button for a location, none when it has no name.
std::optional<std::string> locationTitle(const std::shared_ptr<sLocation>& location)
{
    // With no name the result is empty, and updateControls then leaves the button's present title
    // alone.
    auto name = location->m_pName();
    if (!name)
        return std::nullopt;
    // A location that follows the user is marked with an arrow, so "Oslo" becomes "Oslo ➣".
    if (cfgService::isFollowByLocation(location->m_pCode()))
        return zx::format("%@ %@", *name, "➣");
    return name;
}

} // namespace

pushWeatherVC::pushWeatherVC()
    : PreferencesScreen("pushWeatherVC")
{
    setTitle(translated("Health Alerts"));
    outlet("m_pScrollView", &m_scroll);
    outlet("m_lblCity", &m_cityLabel);
    outlet("m_pbtnLocations", &m_locationButton);
    outlet("m_actLocation", &m_locationActivity);
    outlet("m_lblRise", &m_riseLabel);
    outlet("m_swRise", &m_riseSwitch);
    outlet("m_actRise", &m_riseActivity);
    outlet("m_lblDrop", &m_dropLabel);
    outlet("m_swDrop", &m_dropSwitch);
    outlet("m_actDrop", &m_dropActivity);
    outlet("m_lblStill", &m_stillLabel);
    outlet("m_swStill", &m_stillSwitch);
    outlet("m_actStill", &m_stillActivity);
    outlet("m_plblSlider", &m_sliderLabel);
    outlet("m_pSlider", &m_slider);
    outlet("m_plblSliderValue", &m_sliderValue);
    outlet("m_actSlider", &m_sliderActivity);
    outlet("m_pbtnSound", &m_soundButton);
    outlet("m_actSound", &m_soundActivity);
    outlet("m_PushNote", &m_pushNote);
    outlet("m_PushBackground", &m_backgroundText);
    outlet("m_btnBackground", &m_backgroundButton);
    action("switchRise", [this] { switchRise(); });
    action("switchDrop", [this] { switchDrop(); });
    action("switchStill", [this] { switchStill(); });
    action("showLocationsPopover", [this] { showLocationsPopover(); });
    action("soundPopover", [this] { soundPopover(); });
    action("showBackground", [this] { showBackground(); });
}

pushWeatherVC::~pushWeatherVC()
{
    // Goes first so that request and notification callbacks find an empty handle while the rest is
    // taken down.
    m_weakFactory.invalidate();
    // The timer's callback holds a bare this and must not fire after destruction. A slider change
    // still waiting is then not sent, though it has already been saved.
    if (m_pTimer)
        m_pTimer->invalidate();
    if (m_activeObserver)
        zx::NotificationCenter::defaultCenter().removeObserver(*m_activeObserver);
}

std::string pushWeatherVC::defaultBackgroundMessage()
{
    return translated("Zephyrix HD will notify you about slight atmospheric pressure fluctuations which may affect on "
                      "weather-dependent people. You may use 'Follow me' location for background tracking");
}

void pushWeatherVC::viewDidLoad()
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
    setText(m_cityLabel.get(), translated("City:"));
    setText(m_dropLabel.get(), translated("Air Pressure drops"));
    setText(m_riseLabel.get(), translated("Air Pressure rises"));
    setText(m_stillLabel.get(), translated("Air Pressure changes"));
    if (m_pushNote) {
        std::string note
            = translated("For more settings goto your Home Screen -> Settings -> Notifications -> Zephyrix HD");
        zx::AttributedString::Attributes look;
        look.color = zx::Color(1, 1, 1);
        look.underline = true;
        m_pushNote->setAttributedText(zx::AttributedString(note, look));
        m_pushNote->setUserInteractionEnabled(true);
        m_pushNote->addGestureRecognizer(zx::TapGestureRecognizer::create([this](auto&) { showBackground(); }));
    }
    if (m_backgroundButton)
        m_backgroundButton->setTitle(translated("Settings"));
    // Gives the text a starting state; updateControls at the end of this method replaces it when
    // there is something to warn about.
    showDefaultBackgroundText();
    // The user may come back from the system settings with other permissions, so the warnings are
    // worked out again each time the application becomes active.
    m_activeObserver = zx::NotificationCenter::defaultCenter().addObserver(
        zx::kApplicationDidBecomeActiveNotification, nullptr, m_weakFactory.guard([this](auto&) { updateControls(); }));
    setText(m_sliderLabel.get(), translated("Select the time period for analysis"));
    if (m_sliderValue)
        m_sliderValue->setText("");
    // Slider position i stands for i hours. The table has to be filled before
    // updateSettings(true), which searches it for the stored value.
    for (int i = 0; i < 25; ++i)
        m_pNumbers[size_t(i)] = i;
    if (m_slider) {
        // The range must match the table's indexes 0 to 24; changing it also means changing the
        // loops over the table and the clamp in sliderMagMoveEnd.
        m_slider->setMaximumValue(24);
        m_slider->setMinimumValue(0);
        m_slider->setTag(kSliderTag);
        m_slider->addAction(
            [this](zx::Control& sender, zx::ControlEvents) { sliderMagMoveEnd(sender); }, zx::ControlEventValueChanged);
    }
    // Needs the table and the slider's range from above. updateControls follows to decide what is
    // enabled.
    updateSettings(true);
    updateControls();
}

void pushWeatherVC::layoutScrollImages()
{
    if (m_scroll)
        m_scroll->setContentSize(zx::Size(320, 1450));
}

KVPopoverContainerViewProperties pushWeatherVC::improvedContainerViewProperties()
{
    return KVPopoverController::improvedContainerViewProperties();
}

// Rewrites the caption from the stored hours. Moving the slider as well is optional, because after
// a drag sliderMagMoveEnd has already put it on a whole position.
void pushWeatherVC::updateSettings(bool placeSlider)
{
    int hours = settings().getPressureAlertHours();
    if (m_sliderValue) {
        // A stored 6 gives the text for the next 6 hours, while 0 or less gives the one for
        // changes detected right now.
        m_sliderValue->setText(hours > 0
                ? zx::formatTranslated(translated("Notify when pressure of air will change in next %d hours"),
                    "Notify when pressure of air will change in next %d hours", hours)
                : translated("Notify when changes in pressure of air detected right now"));
        SettingsListCells::fitWidth(*m_sliderValue);
    }
    if (!placeSlider || !m_slider)
        return;
    // A stored value outside the list puts the slider at its end; the value stays.
    int position = 24;
    // A stored 6 stops at entry 6; a stored 30 matches no entry and leaves position at 24.
    for (int i = 0; i < 25; ++i) {
        if (m_pNumbers[size_t(i)] == hours) {
            position = i;
            break;
        }
    }
    m_slider->setValue(position, false);
}

void pushWeatherVC::showDefaultBackgroundText()
{
    if (m_backgroundText) {
        m_backgroundText->setText(defaultBackgroundMessage());
        m_backgroundText->setTextColor(zx::Color(1, 1, 1));
    }
    if (m_backgroundButton)
        m_backgroundButton->setHidden(true);
}

// Text shorter than two characters counts as no warning. One real warning is enough to colour the
// text and show the settings button; if the other is empty, its line stays blank.
void pushWeatherVC::showWarnings(const std::string& background, const std::string& location)
{
    if (background.size() < 2 && location.size() < 2) {
        showDefaultBackgroundText();
        return;
    }
    if (m_backgroundText) {
        m_backgroundText->setText(zx::format("%@\n%@", background, location));
        m_backgroundText->setTextColor(kWarningColour);
    }
    if (m_backgroundButton)
        m_backgroundButton->setHidden(false);
}

// Redraws everything from the settings and the system's permissions and stores nothing, so it can
// be called again at any time after a change.
void pushWeatherVC::updateControls()
{
    auto& cfg = settings();
    auto location = cfg.getLocationObjectWithPressureAlert();
    if (m_locationButton) {
        if (!location) {
            m_locationButton->setTitle(translated("(None)"));
        } else if (auto title = locationTitle(location)) {
            m_locationButton->setTitle(*title);
        }
    }
    // Only a location that follows the user depends on background refresh and position access, so
    // a fixed location is never checked for them.
    if (location && cfgService::isFollowByLocation(location->m_pCode())) {
        std::string background;
        switch (zx::Application::shared().backgroundRefreshStatus()) {
        case zx::BackgroundRefreshStatus::Available:
            break;
        case zx::BackgroundRefreshStatus::Denied:
            background = "Background fetch for this app or for the whole system is disabled. You must turn on "
                         "'Background fetch' for this app.";
            break;
        case zx::BackgroundRefreshStatus::Restricted:
            background = "Background updates are unavailable and the user cannot enable them again";
            break;
        }
        std::string position;
        // Authorization is looked at only once location services are on. Anything short of
        // AuthorizedAlways warns, including access limited to when the application is in use,
        // because tracking has to work in the background.
        if (!zx::LocationManager::locationServicesEnabled())
            position = "Location services disabled for the app. You must turn on 'Always' in the Location Services "
                       "Settings.";
        else if (zx::LocationManager::authorizationStatus() != zx::AuthorizationStatus::AuthorizedAlways)
            position = "Location services disabled or limited for this app. You must turn on 'Always' in the "
                       "Location Services Settings.";
        showWarnings(background, position);
    } else {
        // Warnings about a follow-me location no longer apply to another one.
        showDefaultBackgroundText();
    }

    // A negative index means no location has the alert. The controls below are then disabled, but
    // the location button is left out of the list so that a location can still be chosen.
    bool enabled = cfg.getLocationIndexWithPressureAlert() >= 0;
    for (zx::Label* label : { m_sliderLabel.get(), m_sliderValue.get() }) {
        if (label)
            label->setEnabled(enabled);
    }
    // The list's type is spelled out because the pointers are of different classes, from which a
    // common type would not be deduced.
    for (zx::Control* control : std::initializer_list<zx::Control*> {
             m_slider.get(), m_soundButton.get(), m_riseSwitch.get(), m_dropSwitch.get(), m_stillSwitch.get() }) {
        if (control)
            control->setEnabled(enabled);
    }
    // A stored -1 means no sound; a stored 3 is shown as the translated word for "Sound" followed
    // by 3.
    if (m_soundButton) {
        int sound = cfg.getPressureAlertSoundType();
        m_soundButton->setTitle(sound == -1 ? translated("(None)") : zx::format("%@ %d", translated("Sound"), sound));
    }
    // One number holds the three switches as bits: 1 for rise, 2 for drop, 4 for still. A value of
    // 5 turns on rise and still and leaves drop off.
    int kinds = cfg.getPressureNotificationType();
    if (m_riseSwitch)
        m_riseSwitch->setOn(kinds & 1);
    if (m_dropSwitch)
        m_dropSwitch->setOn(kinds & 2);
    if (m_stillSwitch)
        m_stillSwitch->setOn(kinds & 4);
}

// Changes one bit of the stored kinds and keeps the others. With 5 stored, turning drop on gives 5
// | 2 = 7; turning rise off after that gives 7 & ~1 = 6. A missing control clears its bit.
void pushWeatherVC::switchChanged(zx::Switch* control, int bit, Indicator indicator)
{
    auto& cfg = settings();
    int kinds = cfg.getPressureNotificationType();
    kinds = control && control->isOn() ? (kinds | bit) : (kinds & ~bit);
    cfg.setPressureNotificationType(kinds);
    cfg.savePrefs();
    // Has to precede updateServer, which copies it to know whose spinner to run.
    m_currentIndicator = indicator;
    updateServer();
    updateControls();
}

void pushWeatherVC::switchRise()
{
    // The bit passed here and in the two methods below must agree with the masks tested in
    // updateControls.
    switchChanged(m_riseSwitch.get(), 1, Rise);
}

void pushWeatherVC::switchDrop()
{
    switchChanged(m_dropSwitch.get(), 2, Drop);
}

void pushWeatherVC::switchStill()
{
    switchChanged(m_stillSwitch.get(), 4, Change);
}

void pushWeatherVC::sliderMagMoveEnd(zx::View& sender)
{
    if (sender.tag() == kSliderTag && m_slider) {
        // Adding 0.5 before the cut to int rounds to the nearest position: 6.4 becomes 6 and 6.5
        // becomes 7. The clamp keeps the index inside the table, and the slider then snaps to the
        // whole number.
        int position = std::clamp(int(m_slider->value() + 0.5), 0, 24);
        m_slider->setValue(position, false);
        auto& cfg = settings();
        cfg.setPressureAlertHours(m_pNumbers[size_t(position)]);
        // The value is saved at once; only the request waits for the timer.
        cfg.savePrefs();
    }
    updateSettings(false);
    m_currentIndicator = Hours;
    if (m_pTimer)
        m_pTimer->invalidate();
    // Each movement restarts the wait, so one update follows the last one.
    m_pTimer = zx::Timer::scheduled(kHoursWait, false, [this] { updateServer(); });
}

void pushWeatherVC::presentPopover(std::shared_ptr<zx::ViewController> content, zx::Button* anchor)
{
    // Passing this as the last argument lets the popover report its dismissal back, which clears
    // the slot in popoverControllerDidDismissPopover.
    m_popover.present(std::move(content), *view(), anchor, m_scroll.get(),
        zx::Rect(view()->bounds().size.width / 2, 80, 1, 1), improvedContainerViewProperties(), this);
}

void pushWeatherVC::closePopover()
{
    m_popover.close();
}

void pushWeatherVC::showLocationsPopover()
{
    // Both popovers share one slot, so a tap while either is open only closes it; opening the
    // other takes a second tap.
    if (m_popover) {
        closePopover();
        return;
    }
    auto list = std::make_shared<LocationsVC>(view());
    list->setDelegate(this);
    list->setListType(6);
    list->setM_pHighlightLocation(settings().getLocationWithPressureAlert());
    presentPopover(list, m_locationButton.get());
}

void pushWeatherVC::soundPopover()
{
    if (m_popover) {
        closePopover();
        return;
    }
    auto sounds = std::make_shared<SoundPopoverVC>("SoundPopover");
    sounds->setM_pBackgroundView(view());
    sounds->setDelegate(this);
    int sound = settings().getPressureAlertSoundType();
    // The list has no row for -1, so no sound is shown as row 0. selectedIndex makes the reverse
    // step.
    sounds->setM_iHighlighted(sound == -1 ? 0 : sound);
    presentPopover(sounds, m_soundButton.get());
}

void pushWeatherVC::popoverControllerDidDismissPopover(KVPopoverController&)
{
    // The popover is already going away by itself, so the slot only lets go of it instead of
    // closing it again.
    m_popover.forget();
}

// An identifier turns the alert on for that location, and an empty one turns it off for the
// location that has it. A code not found in the list changes no setting, yet the request and the
// redraw still follow.
void pushWeatherVC::selectedLocation(const std::optional<std::string>& identifier)
{
    auto& cfg = settings();
    if (identifier) {
        int index = cfg.getPositionForLocation(identifier);
        if (index >= 0) {
            cfg.setPressureAlertForLocation(index, true);
            cfg.savePrefs();
        }
    } else if (int index = cfg.getLocationIndexWithPressureAlert(); index >= 0) {
        cfg.setPressureAlertForLocation(index, false);
        cfg.savePrefs();
    }
    m_currentIndicator = Location;
    updateServer();
    updateControls();
    closePopover();
}

void pushWeatherVC::selectedIndex(int row)
{
    auto& cfg = settings();
    // Row 0 is stored as -1, no sound, while row 3 is stored as 3.
    cfg.setPressureAlertSoundType(row == 0 ? -1 : row);
    cfg.savePrefs();
    m_currentIndicator = Sound;
    updateServer();
    updateControls();
    closePopover();
}

void pushWeatherVC::showBackground()
{
    zx::Application::shared().openURL(kSettingsPageURL);
}

void pushWeatherVC::updateServer()
{
    auto& cfg = settings();
    if (auto code = cfg.getLocationWithPushAlert())
        m_location = code;
    // The location and the control are fixed now: a later change neither
    // redirects this request nor takes over its spinner.
    std::optional<std::string> code = m_location;
    // With no location remembered, the first one in the list is used for this request only;
    // m_location stays empty. If the list is empty too, start is called with an empty code.
    if (!code) {
        if (auto first = cfg.getLocation(0))
            code = first->m_pCode();
    }
    int indicator = m_currentIndicator;
    // Both callbacks capture a bare this, which is why the weak handle is passed along with them.
    // The number is captured by value, so each request restores the control it hid.
    PushSettingsUpdate::start(
        code, m_weakFactory.weak(), [this, indicator] { setStatusDownloading(indicator); },
        [this, indicator](const std::optional<std::string>&) { setStatusCompleted(indicator); });
}

// An unlisted number falls back to the location's spinner, whereas controlFor falls back to the
// slider. A new Indicator value therefore needs its own case in both, or the spinner and the
// control would not belong together.
zx::ActivityIndicatorView* pushWeatherVC::activityFor(int indicator) const
{
    switch (indicator) {
    case Hours:
        return m_sliderActivity.get();
    case Sound:
        return m_soundActivity.get();
    case Drop:
        return m_dropActivity.get();
    case Rise:
        return m_riseActivity.get();
    case Change:
        return m_stillActivity.get();
    default:
        return m_locationActivity.get();
    }
}

// Hours has no case of its own and reaches the slider through the default.
zx::View* pushWeatherVC::controlFor(int indicator) const
{
    switch (indicator) {
    case Location:
        return m_locationButton.get();
    case Sound:
        return m_soundButton.get();
    case Drop:
        return m_dropSwitch.get();
    case Rise:
        return m_riseSwitch.get();
    case Change:
        return m_stillSwitch.get();
    default:
        return m_slider.get();
    }
}

void pushWeatherVC::setStatusDownloading(int indicator)
{
    m_status = 1;
    if (auto* activity = activityFor(indicator)) {
        activity->setHidden(false);
        activity->startAnimating();
    }
    auto* control = controlFor(indicator);
    // The slider is only disabled, so its position stays visible during the request, while other
    // controls are hidden behind their spinner. The comparison also holds when both pointers are
    // null, hence the inner check.
    if (control == m_slider.get()) {
        if (m_slider)
            m_slider->setEnabled(false);
    } else if (control) {
        control->setHidden(true);
    }
}

void pushWeatherVC::setStatusCompleted(int indicator)
{
    // The request's error is not shown: the controls come back in every case.
    m_status = 3;
    if (auto* activity = activityFor(indicator)) {
        activity->stopAnimating();
        activity->setHidden(true);
    }
    auto* control = controlFor(indicator);
    if (control == m_slider.get()) {
        // Reads the settings again instead of simply enabling: the alert's location may have been
        // removed while the request ran, and the slider must then stay disabled.
        if (m_slider)
            m_slider->setEnabled(settings().getLocationIndexWithPressureAlert() >= 0);
    } else if (control) {
        control->setHidden(false);
    }
}
