/*
 * Declares a settings screen of three switches, a slider and two buttons with popover lists. The
 * class is the delegate of its own popovers, so a choice made in one comes back through
 * selectedLocation or selectedIndex. An Indicator value names the control that an update concerns;
 * activityFor, controlFor and the two setStatus methods take that value to tell which spinner or
 * control is meant. Replies that arrive late are guarded by handles from m_weakFactory.
 */
#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "controls/KVPopoverContainerViewProperties.h"
#include "controls/KVPopoverDelegates.h"
#include "controls/KVPopoverSlot.h"
#include "controls/locationsPopoverDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakPtrFactory.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace zx {
class ActivityIndicatorView;
class Button;
class Label;
class ScrollView;
class Slider;
class Switch;
class Timer;
class View;
}

// Health alerts: one saved location for air-pressure alerts, the kinds of
// pressure event notified (rise, drop, any change), how many hours ahead the
// service looks (0 to 24) and the alert sound. The notifications come from the
// weather service, which learns these choices from the headers of a forecast
// request sent after every change (PushSettingsUpdate). The screen warns when
// a follow-me location cannot be tracked in the background.
class pushWeatherVC : public PreferencesScreen, public locationsPopoverDelegate, public KVPopoverControllerDelegate {
public:
    // Which control an update covers.
    enum Indicator : int { Location = 3, Hours = 5, Sound = 8, Drop = 10, Rise = 20, Change = 30 };
    // Opens the program's own page in the system settings.
    static constexpr const char* kSettingsPageURL = "app-settings:";

    pushWeatherVC();
    ~pushWeatherVC() override;

    int m_indicator() const { return m_currentIndicator; }
    int m_esStatus() const { return m_status; }
    // Returns a reference to the member, so it is valid only while the screen lives and changes
    // with the next choice.
    const std::optional<std::string>& m_pstrLocation() const { return m_location; }
    KVPopoverController* popoverController() const { return m_popover.controller(); }
    // These accessors hand out plain pointers while the screen keeps ownership. They are null as
    // long as the matching field is empty, so callers must test them.
    zx::Button* m_pbtnLocations() const { return m_locationButton.get(); }
    zx::Button* m_pbtnSound() const { return m_soundButton.get(); }
    zx::Switch* m_swRise() const { return m_riseSwitch.get(); }
    zx::Switch* m_swDrop() const { return m_dropSwitch.get(); }
    zx::Switch* m_swStill() const { return m_stillSwitch.get(); }
    zx::Slider* m_pSlider() const { return m_slider.get(); }
    zx::Label* m_plblSlider() const { return m_sliderLabel.get(); }
    zx::Label* m_plblSliderValue() const { return m_sliderValue.get(); }
    zx::Label* m_PushBackground() const { return m_backgroundText.get(); }
    zx::Button* m_btnBackground() const { return m_backgroundButton.get(); }
    // Takes an int rather than an Indicator because m_currentIndicator is an int too, and its
    // starting value 0 is none of the enumerators.
    zx::ActivityIndicatorView* activityFor(int indicator) const;
    zx::View* controlFor(int indicator) const;

    static std::string defaultBackgroundMessage();

    void viewDidLoad() override;
    void updateSettings(bool placeSlider);
    void updateControls();
    void switchRise();
    void switchDrop();
    void switchStill();
    void sliderMagMoveEnd(zx::View& sender);
    void showLocationsPopover();
    void soundPopover();
    void showBackground();
    void updateServer();
    void layoutScrollImages();
    static KVPopoverContainerViewProperties improvedContainerViewProperties();

    // The identifier is optional, so an implementation has to cope with a call that carries no
    // location.
    void selectedLocation(const std::optional<std::string>& identifier) override;
    void selectedIndex(int row) override;
    // Puts no condition on dismissal, so a popover can be closed at any moment, even before a row
    // is chosen.
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return true; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override;

private:
    // Control, bit and indicator are parameters, so one body can serve the rise, drop and still
    // switches.
    void switchChanged(zx::Switch* control, int bit, Indicator indicator);
    void setStatusDownloading(int indicator);
    void setStatusCompleted(int indicator);
    void showWarnings(const std::string& background, const std::string& location);
    void showDefaultBackgroundText();
    void presentPopover(std::shared_ptr<zx::ViewController> content, zx::Button* anchor);
    void closePopover();

    std::shared_ptr<zx::ScrollView> m_scroll;
    std::shared_ptr<zx::Label> m_cityLabel;
    std::shared_ptr<zx::Button> m_locationButton;
    std::shared_ptr<zx::ActivityIndicatorView> m_locationActivity;
    std::shared_ptr<zx::Label> m_riseLabel, m_dropLabel, m_stillLabel;
    std::shared_ptr<zx::Switch> m_riseSwitch, m_dropSwitch, m_stillSwitch;
    std::shared_ptr<zx::ActivityIndicatorView> m_riseActivity, m_dropActivity, m_stillActivity;
    std::shared_ptr<zx::Label> m_sliderLabel;
    std::shared_ptr<zx::Slider> m_slider;
    std::shared_ptr<zx::Label> m_sliderValue;
    std::shared_ptr<zx::ActivityIndicatorView> m_sliderActivity;
    std::shared_ptr<zx::Button> m_soundButton;
    std::shared_ptr<zx::ActivityIndicatorView> m_soundActivity;
    std::shared_ptr<zx::Label> m_pushNote;
    std::shared_ptr<zx::Label> m_backgroundText;
    std::shared_ptr<zx::Button> m_backgroundButton;

    // 25 slots match the whole hours 0 to 24 with both ends counted; all start at zero.
    std::array<int, 25> m_pNumbers {};
    // 0 means that no control has been named yet, since the Indicator values start at 3.
    int m_currentIndicator { 0 };
    std::shared_ptr<zx::Timer> m_pTimer;
    // Empty means no location, which is different from an empty string.
    std::optional<std::string> m_location;
    int m_status { 0 };
    KVPopoverSlot m_popover;
    // Holds a token only while an observer is registered.
    std::optional<zx::ObserverToken> m_activeObserver;
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<pushWeatherVC> m_weakFactory { this };
};
