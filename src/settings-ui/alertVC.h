#pragma once

#include "settings-kit/IAlertTypesView.h"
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
class View;
}

// Severe-weather push alerts: up to five saved locations (slots 0 to 4), the
// alert sound, the alert types left out and the delivery time. Every change
// is saved and then registered with the weather service by one forecast
// request (PushSettingsUpdate) for the location of the slot opened last,
// while a spinner stands in for the control that changed.
class alertVC : public PreferencesScreen,
                public IAlertTypesView,
                public locationsPopoverDelegate,
                public KVPopoverControllerDelegate {
public:
    // Which control an update covers.
    enum Indicator : int { None = 0, Sound = 1, AlertTypes = 2, Location = 3, AlertTime = 4 };
    static constexpr int kSlotCount = 5;
    static constexpr const char* kSettingsPageURL = "app-settings:";

    alertVC();
    ~alertVC() override;

    int m_indicator() const { return m_currentIndicator; }
    int m_iCurrentCity() const { return m_currentCity; }
    int m_esStatus() const { return m_status; }
    const std::optional<std::string>& m_pstrLocation() const { return m_location; }
    KVPopoverController* popoverController() const { return m_popover.controller(); }
    zx::Button* locationButton(int slot) const;
    zx::ActivityIndicatorView* locationActivity(int slot) const;
    zx::Button* m_pbtnSound() const { return m_soundButton.get(); }
    zx::Button* m_pbtnFiter() const { return m_filterButton.get(); }
    zx::Button* m_pbtnTime() const { return m_timeButton.get(); }
    zx::Button* m_pbtnBackground() const { return m_backgroundButton.get(); }
    zx::Label* m_plblAlertInfo() const { return m_alertInfo.get(); }
    zx::Label* m_plblPushNote() const { return m_pushNote.get(); }
    // The spinner and the control of a control number; for the location
    // rows, of `slot`.
    zx::ActivityIndicatorView* getCurrentActivity(int indicator, int slot) const;
    zx::View* getCurrentSwitch(int indicator, int slot) const;

    static std::string defaultBackgroundMessage();

    void viewDidLoad() override;
    void updateControls();
    void showLocationsPopover(zx::View* sender);
    void soundPopover();
    void onFilter();
    void onTime();
    void updateAlertTypes() override;
    void updateAlertTime();
    void updateServer();
    void showBackground();
    void clickFAQ();
    void clickReport();
    void onAlertInfoTap();
    void layoutScrollImages();
    static KVPopoverContainerViewProperties improvedContainerViewProperties();

    void selectedLocation(const std::optional<std::string>& identifier) override;
    void selectedIndex(int row) override;
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return true; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override;

private:
    void setStatusDownloading(int indicator, int slot);
    void setStatusCompleted(int indicator, int slot);
    void showDefaultNotice(bool underlined);
    void presentPopover(std::shared_ptr<zx::ViewController> content, zx::View* anchor);
    void closePopover();
    void registerChange(Indicator indicator);

    std::shared_ptr<zx::ScrollView> m_scroll;
    std::array<std::shared_ptr<zx::Button>, kSlotCount> m_cities;
    std::array<std::shared_ptr<zx::ActivityIndicatorView>, kSlotCount> m_activities;
    std::shared_ptr<zx::Label> m_soundLabel, m_cityLabel, m_alertInfo, m_pushNote;
    std::shared_ptr<zx::ActivityIndicatorView> m_soundActivity, m_typesActivity, m_timeActivity;
    std::shared_ptr<zx::Button> m_reportButton, m_faqButton, m_soundButton, m_timeButton, m_backgroundButton;
    std::shared_ptr<zx::Button> m_filterButton;

    int m_currentIndicator { None };
    int m_currentCity { 0 };
    int m_status { 0 };
    std::optional<std::string> m_location;
    KVPopoverSlot m_popover;
    std::optional<zx::ObserverToken> m_activeObserver;
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<alertVC> m_weakFactory { this };
};
