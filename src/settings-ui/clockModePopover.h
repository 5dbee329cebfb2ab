#pragma once

#include "settings-kit/commonView.h"

#include "controls/BTBlurredViewDelegate.h"
#include "controls/KVPopoverDelegates.h"
#include "screen-parts/clockModePopoverDelegate.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

namespace zx {
class Button;
class TableView;
class View;
}

// The list from which the forecast clock's mode is chosen (the application's
// clock, or the clock widget's when `m_blWidget`): a tap on a row tells the
// delegate the mode, which stores it and closes the list. The icons of the
// precipitation-chance and UV rows switch the clock ring's second value
// here: stored, saved and, for the application's clock, announced with
// "com.tessaly.quorvadial.updateclockface".
class clockModePopover : public commonView,
                         public zx::TableViewDataSource,
                         public zx::TableViewDelegate,
                         public BTBlurredViewDelegate,
                         public KVPopoverContentDelegate {
public:
    static constexpr const char* kUpdateClockFaceNotification = "com.tessaly.quorvadial.updateclockface";
    static constexpr double kRowHeight = 40;

    clockModePopover();
    ~clockModePopover() override;

    // The list a clock opens over `background`, sized for the provider's modes.
    static std::shared_ptr<clockModePopover> forClock(
        zx::View* background, clockModePopoverDelegate* delegate, int providerType);

    clockModePopoverDelegate* delegate() const { return m_delegate; }
    void setDelegate(clockModePopoverDelegate* delegate) { m_delegate = delegate; }
    int m_ewpProviderType() const { return m_provider; }
    void setM_ewpProviderType(int provider) { m_provider = provider; }
    zx::View* m_pBackgroundView() const { return m_backgroundView; }
    void setM_pBackgroundView(zx::View* view) { m_backgroundView = view; }
    bool m_blWidget() const { return m_widget; }
    void setM_blWidget(bool widget) { m_widget = widget; }
    zx::TableView* myTableView() const { return m_table.get(); }
    int m_eclColorScheme() const { return m_colorScheme; }

    // 8 rows without the precipitation amounts (provider 1), else 9.
    int getModeCount() const { return m_provider == 1 ? 8 : 9; }
    // The clock mode of a row.
    int modeForRow(int row) const;
    void updateSize();
    void buttonPressedAction(zx::View& button);

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;

    int numberOfRowsInSection(zx::TableView&, int) override { return getModeCount(); }
    double heightForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override { return kRowHeight; }
    std::shared_ptr<zx::TableViewCell> cellForRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;
    void willDisplayCell(zx::TableView&, zx::TableViewCell& cell, const zx::IndexPath&) override;
    void didSelectRowAtIndexPath(zx::TableView&, const zx::IndexPath&) override;

    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;
    std::optional<int> getHardwareBlurEffectStyle() override { return m_colorScheme != 0 ? 1 : 2; }
    void contentOverflow(int flags) override;

private:
    int currentMode();
    int currentSecondValue();

    clockModePopoverDelegate* m_delegate { nullptr };
    zx::View* m_backgroundView { nullptr };
    int m_provider { 0 };
    bool m_widget { false };
    int m_colorScheme { 0 };
    std::shared_ptr<zx::TableView> m_table;
};
