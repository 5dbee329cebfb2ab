#pragma once

#include "map/layers/IPopoverPropertyChanged.h"

#include "controls/KVPopoverDelegates.h"
#include "screen-parts/clockStatusNotify.h"

#include "platform/gfx/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace zx {
class SegmentedControl;
class Slider;
class Timer;
}

// The options of the weather map's animation: what it shows over time (now,
// hour by hour, day by day), which data (weather or wind) and how dense its
// points are. Every change is stored and saved at once; the delegate hears of
// them one second after the last.
class wxMapAnimationPopover : public zx::ViewController, public KVPopoverContentDelegate, public clockStatusNotify {
public:
    static constexpr double kSettleDelay = 1.0;

    explicit wxMapAnimationPopover(zx::View* backgroundView);
    ~wxMapAnimationPopover() override;

    void setPropertyChangedDelegate(IPopoverPropertyChanged* delegate) { m_pPropertyChanged = delegate; }
    bool m_bDarkMap() const { return m_darkMap; }
    void setM_bDarkMap(bool dark) { m_darkMap = dark; }

    void updateSize();
    void sgModeChanged(zx::Control* sender);
    void sgDataChanged(zx::Control* sender);
    void updateDetailsSlider(zx::Control* sender);
    void startChangeTimer();
    void stopChangeTimer();
    void propertyChangedEvent();
    static zx::ImagePtr fixedImage3(const std::string& name, float value, bool blShowText);

    zx::SegmentedControl* timeControl() const { return m_pSegment.get(); }
    zx::SegmentedControl* dataControl() const { return m_pSegmentData.get(); }
    zx::Slider* detailSlider() const { return m_pDetails.get(); }
    zx::Timer* changeTimer() const { return m_pChangeTimer.get(); }

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;
    void contentOverflow(int flags) override;

    void statusChanged(int, const Text&) override { }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text&, const Text&) override { }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }

private:
    std::shared_ptr<zx::SegmentedControl> m_pSegment;
    std::shared_ptr<zx::SegmentedControl> m_pSegmentData;
    std::shared_ptr<zx::Slider> m_pDetails;
    std::shared_ptr<zx::Timer> m_pChangeTimer;
    IPopoverPropertyChanged* m_pPropertyChanged { nullptr };
    zx::View* m_pbackgroundView { nullptr };
    bool m_darkMap { false };
};
