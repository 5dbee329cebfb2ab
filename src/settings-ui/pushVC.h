/*
 * Declares a settings screen that is its own delegate for the location list, the value type list
 * and the popover holding them, so choices made there come back to it as calls. An Indicator
 * number ties each setting to its control and its spinner, and the status methods take that number
 * to know which pair to change. The controls are held by shared pointers, while the accessors lend
 * raw ones. Callbacks that may outlive the screen have to go through the weak factory at the end
 * of the class.
 */
#pragma once

#include "settings-kit/PreferencesScreen.h"
#include "settings-ui/valueTypePopoverDelegate.h"

#include "controls/KVPopoverContainerViewProperties.h"
#include "controls/KVPopoverDelegates.h"
#include "controls/KVPopoverSlot.h"
#include "controls/locationsPopoverDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakPtrFactory.h"

#include <memory>
#include <optional>
#include <string>

class sLocation;

namespace zx {
// Forward declarations are enough here because the members are shared pointers, which may be
// declared for an incomplete type; code that calls into a control has to include its header.
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class ScrollView;
class Switch;
class View;
}

// The home-screen badge: which saved location's temperature the icon shows,
// the temperature or the felt temperature, how negative values are shown,
// and the service's notifications for that location (at or below zero, on
// every change). Every change is saved and registered with the service by one
// forecast request (PushSettingsUpdate), a spinner standing in for the
// control that changed until that request ends.
class pushVC : public PreferencesScreen,
               public locationsPopoverDelegate,
               public valueTypePopoverDelegate,
               public KVPopoverControllerDelegate {
public:
    // An unscoped enum on purpose of use: its values convert to int without a cast, which is what
    // activityFor, controlFor and the two setStatus methods accept.
    enum Indicator : int {
        None = 0,
        Negative = 1,
        NegativeAlert = 2,
        Location = 3,
        NegativeAlertSound = 4,
        Format2 = 5,
        ValueType = 6,
        EveryChange = 7,
        EveryChangeSound = 8
    };
    static constexpr const char* kSettingsPageURL = "app-settings:";

    pushVC();
    ~pushVC() override;

    int m_indicator() const { return m_currentIndicator; }
    int m_esStatus() const { return m_status; }
    // Returns a reference to the member, so a caller that keeps it sees later changes and must not
    // hold it beyond the screen's life.
    const std::optional<std::string>& m_pstrLocation() const { return m_location; }
    KVPopoverController* popoverController() const { return m_popover.controller(); }
    // The pointers lent from here on stay owned by the screen and are null while the matching
    // member is empty.
    zx::Button* m_pbtnLocations() const { return m_locationButton.get(); }
    zx::Button* m_btnFeelsLike() const { return m_valueButton.get(); }
    zx::Button* m_pbtnSound() const { return m_soundButton.get(); }
    zx::Button* m_btnBackground() const { return m_backgroundButton.get(); }
    zx::Switch* m_swNegative() const { return m_negative.get(); }
    zx::Switch* m_swNegativeAlert() const { return m_negativeAlert.get(); }
    zx::Switch* m_swNegativeAlertS() const { return m_negativeAlertSound.get(); }
    zx::Switch* m_swFormat2() const { return m_format2.get(); }
    zx::Switch* m_swEveryChangeAlert() const { return m_everyChange.get(); }
    zx::Label* m_plblNegativeInfo() const { return m_negativeInfo.get(); }
    zx::Label* m_PushBackground() const { return m_backgroundText.get(); }
    zx::Label* m_lblFeelsLike() const { return m_valueLabel.get(); }
    zx::ImageView* m_pimgIcon() const { return m_icon.get(); }
    // The spinner and the control of a control number.
    zx::ActivityIndicatorView* activityFor(int indicator) const;
    zx::View* controlFor(int indicator) const;

    static std::string defaultBackgroundMessage();

    void viewDidLoad() override;
    void updateControls();
    void layoutScrollImages();
    void switchNegChanged();
    void switchNegAlertChanged();
    void switchNegAlertSChanged();
    void switchFormat2Changed();
    void switchEveryChangeChanged();
    void showLocationsPopover();
    void clickFeelsLike();
    void soundPopover();
    void showAdvanced();
    void showBackground();
    void clickFAQ();
    void clickReport();
    void updateServer();
    static KVPopoverContainerViewProperties improvedContainerViewProperties();

    // The identifier can be empty, so the implementation has to handle a choice that names no
    // location.
    void selectedLocation(const std::optional<std::string>& identifier) override;
    void selectedIndex(int row) override;
    void selectedValueType(int type) override;
    // A dismissal is never refused, whatever request is running at the time.
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return true; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override;

private:
    void fitValueCaption();
    // The setter is a pointer to a cfgService member taking an int, so one routine can serve
    // switches that write different settings; a setter with another signature does not fit.
    void switchChanged(zx::Switch* control, Indicator indicator, void (cfgService::*setter)(int));
    void registerChange(Indicator indicator);
    // Taking the number as a parameter lets a request finish on the control it began with, even if
    // m_currentIndicator has moved on.
    void setStatusDownloading(int indicator);
    void setStatusCompleted(int indicator);
    void presentPopover(std::shared_ptr<zx::ViewController> content, zx::View* anchor);
    void closePopover();
    void showNotice(const std::shared_ptr<sLocation>& location);

    std::shared_ptr<zx::ScrollView> m_scroll;
    std::shared_ptr<zx::Label> m_cityLabel, m_valueLabel, m_negativeLabel, m_negativeInfo, m_formatLabel,
        m_format2Label, m_negativeAlertLabel, m_negativeAlertSoundLabel, m_everyChangeLabel, m_everyChangeSoundLabel,
        m_pushNote, m_backgroundText;
    std::shared_ptr<zx::Button> m_locationButton, m_valueButton, m_soundButton, m_advancedButton, m_faqButton,
        m_reportButton, m_backgroundButton;
    std::shared_ptr<zx::Switch> m_negative, m_format2, m_negativeAlert, m_negativeAlertSound, m_everyChange;
    std::shared_ptr<zx::ActivityIndicatorView> m_locationActivity, m_valueActivity, m_negativeActivity,
        m_format2Activity, m_negativeAlertActivity, m_negativeAlertSoundActivity, m_everyChangeActivity,
        m_everyChangeSoundActivity;
    std::shared_ptr<zx::ImageView> m_icon;

    int m_currentIndicator { None };
    int m_status { 0 };
    std::optional<std::string> m_location;
    KVPopoverSlot m_popover;
    // Empty until an observer is registered; the token is what the notification center needs to
    // remove it again.
    std::optional<zx::ObserverToken> m_activeObserver;
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<pushVC> m_weakFactory { this };
};
