/*
 * Declares a settings screen that is the data source and delegate of its carousel, the delegate of
 * its theme items and the delegate of its popover, so their calls all arrive at this one object.
 * The carousel asks it for the item count, the item views, the item width and the layout options,
 * and reports scrolling back. Theme items and the popover have callbacks of their own. The
 * controls are held through shared pointers and the look is kept as plain numbers beside them.
 */
#pragma once

#include "settings-kit/PreferencesScreen.h"
#include "settings-ui/UIThemeItemDelegate.h"

#include "controls/KVPopoverContainerViewProperties.h"
#include "controls/KVPopoverDelegates.h"

#include "platform/ui/CarouselDelegate.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

// These names are enough here because the class only holds shared pointers to the controls. Code
// that uses the pointers handed out below needs the full headers.
class KVPopoverController;
class UIPreviewControl;

namespace zx {
class Button;
class Carousel;
class Label;
class Switch;
}

// The "User interface" screen: the colour theme from a carousel of seven
// previews, day/night switching with the themes of the day and night slots
// and the night period, full screen and animations. Switches and slots are
// stored at once; the carousel's theme when the screen finishes. When the
// look changed the delegate is asked, once, for a restart.
class mapSettingsVC : public PreferencesScreen,
                      public zx::CarouselDataSource,
                      public zx::CarouselDelegate,
                      public UIThemeItemDelegate,
                      public KVPopoverControllerDelegate {
public:
    // A position in this table is a carousel index, not a theme number: index 0 is theme 32, index
    // 3 is theme 16 and index 6 is theme 1. Theme 0 is a real entry, at index 1, so 0 cannot stand
    // for "no theme".
    static constexpr std::array<int, 7> kThemes = { 32, 0, 2, 16, 4, 8, 1 };

    mapSettingsVC();
    ~mapSettingsVC() override;

    // These accessors lend a pointer and keep the ownership. The result is null while the member
    // is empty and must not be used after the screen has let the control go.
    zx::Carousel* m_pCarousel() const { return m_carousel.get(); }
    UIPreviewControl* m_pPreview() const { return m_preview.get(); }
    KVPopoverController* popoverController() const { return m_popover.get(); }
    zx::Switch* m_pswNightSwitch() const { return m_nightSwitch.get(); }
    zx::Switch* m_pswFullscreenSwitch() const { return m_fullscreenSwitch.get(); }
    zx::Switch* m_pswAniSwitch() const { return m_animationSwitch.get(); }
    zx::Switch* m_pswWhiteColorScheme() const { return m_whiteSwitch.get(); }
    zx::Button* m_pbtnNight() const { return m_nightButton.get(); }
    int m_ectInitial() const { return m_initialTheme; }

    static int getIndexForTheme(int theme);
    // The index is unsigned, so a negative number passed in arrives as a very large one, beyond
    // the last index, 6.
    static int getThemeForIndex(unsigned index);
    // The result can be empty, so a caller has to test it before using the name.
    static std::optional<std::string> getPreviewName(int theme);
    zx::Rect getCarouselRect();
    zx::Rect getPreviewRect();
    // The preview's allowance for the device.
    static double previewAllowance();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void didRotateFromInterfaceOrientation(zx::DeviceProfile::Orientation fromOrientation) override;

    void switchNightValueChanged();
    void switchFSValueChanged();
    void switchAniValueChanged();
    void nightPopover();
    bool isChanged();
    void done() override;
    static KVPopoverContainerViewProperties improvedContainerViewProperties();

    // The count follows the table, so the carousel's indices run from 0 to 6. A theme added to
    // kThemes also needs its array size changed.
    int numberOfItemsInCarousel(zx::Carousel&) override { return int(kThemes.size()); }
    std::shared_ptr<zx::View> carouselViewForItemAtIndex(
        zx::Carousel& carousel, int index, std::shared_ptr<zx::View> reusingView) override;
    double carouselItemWidth(zx::Carousel& carousel) override;
    double carouselValueForOption(zx::Carousel&, zx::CarouselOption option, double defaultValue) override;
    void carouselDidScroll(zx::Carousel& carousel) override;

    void valueChanged(UIThemeItem& item) override;
    void previewTapped(zx::View& picture) override;

    bool popoverControllerShouldDismissPopover(KVPopoverController& popover) override;
    void popoverControllerDidDismissPopover(KVPopoverController&) override;

private:
    void takeReferenceValues();

    std::shared_ptr<zx::Carousel> m_carousel;
    std::shared_ptr<UIPreviewControl> m_preview;
    std::shared_ptr<KVPopoverController> m_popover;
    std::shared_ptr<zx::Switch> m_whiteSwitch, m_fullscreenSwitch, m_animationSwitch, m_nightSwitch;
    std::shared_ptr<zx::Label> m_whiteLabel, m_fullscreenLabel, m_animationLabel, m_nightLabel;
    std::shared_ptr<zx::Button> m_nightButton;

    bool m_loaded { false };
    int m_colorScheme { 0 };
    double m_start { 0 };
    double m_end { 0 };
    // Both slots start at -1, which is not in kThemes, so an unfilled slot differs from theme 0.
    int m_dayTheme { -1 };
    int m_nightTheme { -1 };
    bool m_statusBarHidden { false };
    int m_nightMode { 0 };
    int m_initialTheme { 0 };
};
