#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "controls/KVPopoverDelegates.h"
#include "controls/KVPopoverSlot.h"
#include "controls/locationsPopoverDelegate.h"

#include <memory>
#include <optional>
#include <string>


namespace zx {
class ActivityIndicatorView;
class Button;
class Label;
class ScrollView;
class Switch;
}

// Which saved location the companion watch shows: one carries the watch
// flag, or none ("(Auto)"), and the watch decides. The watch receives the
// whole settings with every shared save. Two links open our questions and
// contact pages.
class watchVC : public PreferencesScreen, public locationsPopoverDelegate, public KVPopoverControllerDelegate {
public:
    watchVC();
    ~watchVC() override;

    zx::Button* m_pbtnLocations() const { return m_locationButton.get(); }
    zx::Label* m_plblAlertInfo() const { return m_hint.get(); }
    KVPopoverController* popoverController() const { return m_popover.controller(); }

    void viewDidLoad() override;
    void updateControls();
    void showLocationsPopover();
    void clickFAQ();
    void clickReport();
    // The pages the two links open.
    static std::string faqURL();
    static std::string reportURL();

    void selectedLocation(const std::optional<std::string>& identifier) override;
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return true; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override { m_popover.forget(); }

private:
    void closePopover();

    std::shared_ptr<zx::ScrollView> m_scroll;
    std::shared_ptr<zx::Label> m_cityLabel;
    std::shared_ptr<zx::Button> m_locationButton;
    std::shared_ptr<zx::ActivityIndicatorView> m_locationActivity;
    std::shared_ptr<zx::Label> m_hint;
    std::shared_ptr<zx::Button> m_faqButton;
    std::shared_ptr<zx::Button> m_reportButton;
    std::shared_ptr<zx::Label> m_miniLabel;
    std::shared_ptr<zx::Switch> m_miniSwitch;
    KVPopoverSlot m_popover;
};
