#pragma once

#include "settings-kit/PreferencesScreen.h"
#include "settings-ui/iconsetPopoverDelegate.h"

#include "controls/KVPopoverContainerViewProperties.h"
#include "controls/KVPopoverDelegates.h"
#include "controls/KVPopoverSlot.h"
#include "controls/locationsPopoverDelegate.h"
#include "screen-parts/clockModePopoverDelegate.h"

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

// The settings of the desktop widgets: which saved location they show (one
// carries the widget flag, or none: "(Auto)"), the clock mode and icon set of
// the widget clock, its small size and the dark background. Every change is
// saved at once with sharing, so the widgets find it at their next load of
// the shared settings. Two links open our questions and contact pages. Opened
// for a widget (m_blCallFromWidget) it carries an "OK" button.
class widgetVC : public PreferencesScreen,
                 public locationsPopoverDelegate,
                 public clockModePopoverDelegate,
                 public iconsetPopoverDelegate,
                 public KVPopoverControllerDelegate {
public:
    // Which row an update concerns (m_indicator).
    static constexpr int kIndicatorNone = 0;
    static constexpr int kIndicatorClockMode = 1;
    static constexpr int kIndicatorLocation = 3;
    // The widget list of the location popover: the automatic row first.
    static constexpr int kWidgetListType = 4;

    widgetVC();
    ~widgetVC() override;

    bool m_blCallFromWidget() const { return m_callFromWidget; }
    void setM_blCallFromWidget(bool fromWidget) { m_callFromWidget = fromWidget; }
    int m_indicator() const { return m_indicatorRow; }

    zx::ScrollView* m_pScrollView() const { return m_scroll.get(); }
    zx::Button* m_pbtnLocations() const { return m_locationButton.get(); }
    zx::Button* m_pbtnSound() const { return m_modeButton.get(); }
    zx::Button* m_pbtnIconset() const { return m_iconsetButton.get(); }
    zx::Switch* m_pswMini() const { return m_miniSwitch.get(); }
    zx::Switch* m_pswColor() const { return m_colorSwitch.get(); }
    zx::Label* m_plblAlertInfo() const { return m_hint.get(); }
    zx::Button* m_pbtnFAQ() const { return m_faqButton.get(); }
    zx::Button* m_pbtnReport() const { return m_reportButton.get(); }
    KVPopoverController* popoverController() const { return m_popover.controller(); }

    void viewDidLoad() override;
    void updateControls();

    // The buttons of the three rows: each opens its popover, or closes the one open.
    void showLocationsPopover();
    void soundPopover();
    void iconsetPopover();

    void swMiniChanged();
    void swColorChanged();
    void clickFAQ();
    void clickReport();
    // The pages the two links open.
    static std::string faqURL();
    static std::string reportURL();

    void selectedLocation(const std::optional<std::string>& identifier) override;
    void selectedValueType(int mode) override;
    void selectedIconset(int iconset) override;
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return true; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override { m_popover.forget(); }

    static KVPopoverContainerViewProperties improvedContainerViewProperties();

private:
    void presentPopover(std::shared_ptr<zx::ViewController> content, zx::View* anchor);
    void closePopover();
    zx::ActivityIndicatorView* indicatorForRow(int row) const;
    void changed(int indicator);

    bool m_callFromWidget { false };
    int m_indicatorRow { kIndicatorNone };
    std::shared_ptr<zx::ScrollView> m_scroll;
    std::shared_ptr<zx::Label> m_cityLabel;
    std::shared_ptr<zx::Button> m_locationButton;
    std::shared_ptr<zx::ActivityIndicatorView> m_locationActivity;
    std::shared_ptr<zx::Label> m_modeLabel;
    std::shared_ptr<zx::Button> m_modeButton;
    std::shared_ptr<zx::ActivityIndicatorView> m_modeActivity;
    std::shared_ptr<zx::Label> m_iconsetLabel;
    std::shared_ptr<zx::Button> m_iconsetButton;
    std::shared_ptr<zx::ActivityIndicatorView> m_iconsetActivity;
    std::shared_ptr<zx::Label> m_miniLabel;
    std::shared_ptr<zx::Switch> m_miniSwitch;
    std::shared_ptr<zx::Label> m_colorLabel;
    std::shared_ptr<zx::Switch> m_colorSwitch;
    std::shared_ptr<zx::Label> m_hint;
    std::shared_ptr<zx::Button> m_faqButton;
    std::shared_ptr<zx::Button> m_reportButton;
    KVPopoverSlot m_popover;
};
