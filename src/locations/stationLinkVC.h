#pragma once

#include "locations/commonGeosearchView.h"

#include "settings-kit/PreferencesViewControllerDelegate.h"

#include "controls/KVPopoverDelegates.h"
#include "controls/KVPopoverSlot.h"
#include "controls/locationsPopoverDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>


namespace zx {
class ActivityIndicatorView;
class Button;
class Label;
class ScrollView;
class Switch;
}

// A settings screen that links a saved location to a station of one kind
// (buoy, tide): the place search in that kind finds it; a location without one
// shows "(Auto)" and the service chooses. It edits one location at a time,
// first the one the main screen shows. A station code from a search is taken
// only when it is acceptable as a location code, because it goes into every
// forecast request of the location.
class stationLinkVC : public commonGeosearchView, public locationsPopoverDelegate, public KVPopoverControllerDelegate {
public:
    ~stationLinkVC() override;

    PreferencesViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PreferencesViewControllerDelegate* delegate) { m_delegate = delegate; }
    const std::optional<std::string>& m_pstrSelectedCityCode() const { return m_selected; }
    zx::Button* m_pbtnLocations() const { return m_locationButton.get(); }
    zx::Button* m_pbtnTideLocations() const { return m_stationButton.get(); }
    zx::Button* m_pbtnTideAuto() const { return m_autoButton.get(); }
    zx::Switch* m_swGlobalEnable() const { return m_globalSwitch.get(); }
    zx::Label* m_lblGlobalEnable() const { return m_globalLabel.get(); }
    KVPopoverController* popoverController() const { return m_popover.controller(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateControls();
    void showLocationsPopover();
    void showTides();
    void setAutoTides();
    void globalSwitchChanged();
    void done() override;
    bool locationSelected(const std::shared_ptr<sLocation>& location) override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;

    void selectedLocation(const std::optional<std::string>& identifier) override;
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return true; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override { m_popover.forget(); }

protected:
    // The screen's English texts, translated when shown.
    struct Texts {
        const char* title;
        const char* globalLabel;
        const char* stationLabel;
        const char* cityInfo;
        const char* stationInfo;
    };

    stationLinkVC(const char* layoutName, int searchKind, const Texts& texts);

    // The station a location is linked to, and linking it (nullptr: none).
    virtual std::optional<std::string> stationCode(const sLocation& location) const = 0;
    virtual std::optional<std::string> stationName(const sLocation& location) const = 0;
    virtual void linkStation(sLocation& location, const sLocation* station) = 0;
    // The kind's switch for every forecast; empty where the kind has none
    // (its row stays hidden).
    virtual std::optional<bool> globallyEnabled() const { return std::nullopt; }
    virtual void setGloballyEnabled(bool) { }

private:
    void closePopover();

    Texts m_texts;
    PreferencesViewControllerDelegate* m_delegate { nullptr };
    std::optional<std::string> m_selected;
    KVPopoverSlot m_popover;
    std::shared_ptr<zx::ScrollView> m_scroll;
    std::shared_ptr<zx::Label> m_cityLabel, m_alertInfo, m_tideLabel, m_tideInfo, m_globalLabel;
    std::shared_ptr<zx::Button> m_locationButton, m_stationButton, m_autoButton;
    std::shared_ptr<zx::ActivityIndicatorView> m_locationActivity, m_stationActivity;
    std::shared_ptr<zx::Switch> m_globalSwitch;
    std::vector<zx::View*> m_layoutViews;
    bool m_placedBelowBar { false };
};
