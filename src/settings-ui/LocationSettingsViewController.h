#pragma once

#include "platform/foundation/WeakPtrFactory.h"
#include "settings-kit/LocationSettingsDelegate.h"
#include "settings-kit/commonView.h"

#include <memory>
#include <optional>
#include <string>

namespace zx {
class ActivityIndicatorView;
class Button;
class Label;
class Switch;
}

// A saved location's notification panel, shown by the location list in a
// popover beside the location's row: the home-screen badge for this location,
// negative values on the badge, and (for a U.S. location) its severe-weather
// push alerts. Every change is saved and registered with the service by one
// forecast request for this location; a spinner stands in for the switch
// that changed and the other switches wait until it ends.
class LocationSettingsViewController : public commonView {
public:
    enum ActivityTag : int { None = 0, Badge = 1, Negative = 2, Push = 3 };

    // The panel of the saved location at `locationIndex` (negative: none).
    explicit LocationSettingsViewController(int locationIndex);
    ~LocationSettingsViewController() override;

    int locationIndex() const { return m_locationIndex; }
    bool isChanged() const { return m_changed; }
    void setIsChanged(bool changed) { m_changed = changed; }
    LocationSettingsDelegate* delegate() const { return m_delegate; }
    void setDelegate(LocationSettingsDelegate* delegate) { m_delegate = delegate; }
    int m_esStatus() const { return m_status; }
    int m_iActivityTag() const { return m_activityTag; }
    zx::Switch* m_pswIconBadge() const { return m_badgeSwitch.get(); }
    zx::Switch* m_pswNegative() const { return m_negativeSwitch.get(); }
    zx::Switch* m_pSwitchPush() const { return m_pushSwitch.get(); }
    zx::Label* m_plblNegativeInfo() const { return m_negativeInfo.get(); }
    zx::Label* m_plblNegative() const { return m_negativeLabel.get(); }
    zx::Label* m_pLabelPush() const { return m_pushLabel.get(); }
    zx::Button* m_pInfoButton() const { return m_infoButton.get(); }
    zx::Button* m_pInfoButtonPush() const { return m_infoButtonPush.get(); }
    zx::ActivityIndicatorView* getCurrentActivity() const;
    zx::View* getCurrentSwitch() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;
    void switchValueChanged();
    void switchNegativeValueChanged();
    void switchPushChanged();
    void infoClick();
    void updateServer();
    void updateControls();

private:
    zx::ActivityIndicatorView* activityFor(int tag) const;
    zx::View* switchFor(int tag) const;
    void setStatusDownloading(int tag);
    void setStatusCompleted(int tag);

    int m_locationIndex;
    bool m_changed { false };
    LocationSettingsDelegate* m_delegate { nullptr };
    int m_status { 0 };
    int m_activityTag { None };
    std::optional<std::string> m_location;
    std::shared_ptr<zx::Label> m_badgeLabel, m_negativeLabel, m_negativeInfo, m_pushLabel;
    std::shared_ptr<zx::Switch> m_badgeSwitch, m_negativeSwitch, m_pushSwitch;
    std::shared_ptr<zx::ActivityIndicatorView> m_badgeActivity, m_negativeActivity, m_pushActivity;
    std::shared_ptr<zx::Button> m_infoButton, m_infoButtonPush, m_infoButtonPushShort;
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<LocationSettingsViewController> m_weakFactory { this };
};
