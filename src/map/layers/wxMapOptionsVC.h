#pragma once

#include "map/layers/IPopoverPropertyChanged.h"

#include "controls/BTBlurredViewDelegate.h"
#include "screen-parts/clockStatusNotify.h"
#include "settings-kit/commonView.h"

#include <memory>

namespace zx {
class ImageView;
class SegmentedControl;
class Slider;
class Switch;
class Timer;
}

// The small options panel of the weather map: a map detail slider, switches
// for the points' names and times, a Radar / Satellite choice and the switch of
// the alert and storm-track layer. Every change is stored and saved at once;
// half a second after the last one the delegate (the map page) is told.
class wxMapOptionsVC : public commonView, public clockStatusNotify, public BTBlurredViewDelegate {
public:
    static constexpr double kChangeDelay = 0.5;
    static constexpr int kAlertsBit = 16;
    static constexpr int kRadarBit = 1;
    static constexpr int kSatelliteBit = 32;

    // The blurred background shows the key window's root screen, or the view given.
    explicit wxMapOptionsVC(zx::View* backgroundView);
    ~wxMapOptionsVC() override;

    void setPropertyChangedDelegate(IPopoverPropertyChanged* delegate) { m_pPropertyChanged = delegate; }
    IPopoverPropertyChanged* propertyChangedDelegate() const { return m_pPropertyChanged; }

    void updateSize();
    void sgModeChanged(zx::Control* sender);
    void slDetailChanged(zx::Control* sender);
    void swLabelsChanged(zx::Control* sender);
    void swTrackChanged(zx::Control* sender);
    void startChangeTimer();
    void stopChangeTimer();
    void propertyChangedEvent();

    zx::Slider* detailSlider() const { return m_pDetail.get(); }
    zx::Switch* labelsSwitch() const { return m_pswShowLabels.get(); }
    zx::Switch* timesSwitch() const { return m_pswShowTimes.get(); }
    zx::Switch* trackSwitch() const { return m_pswTrack.get(); }
    zx::SegmentedControl* segment() const { return m_pSegment.get(); }
    zx::Timer* changeTimer() const { return m_pChangeTimer.get(); }

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;

    // clockStatusNotify: the panel shows no status.
    void statusChanged(int, const Text&) override { }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text&, const Text&) override { }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }

private:
    std::shared_ptr<zx::Timer> m_pChangeTimer;
    IPopoverPropertyChanged* m_pPropertyChanged { nullptr };
    zx::View* m_pBackgroundView { nullptr };
    std::shared_ptr<zx::Slider> m_pDetail;
    std::shared_ptr<zx::Switch> m_pswShowLabels;
    std::shared_ptr<zx::Switch> m_pswShowTimes;
    std::shared_ptr<zx::Switch> m_pswTrack;
    std::shared_ptr<zx::ImageView> m_pTrackImage;
    std::shared_ptr<zx::SegmentedControl> m_pSegment;
    std::shared_ptr<zx::ImageView> m_pTitleImage;
    std::shared_ptr<zx::ImageView> m_pTimeImage;
    std::shared_ptr<zx::ImageView> m_pOpacityImage;
    std::shared_ptr<zx::ImageView> m_pOpacityImage0;
};
