#pragma once

#include "map/ePlayState.h"

#include "platform/views/GestureRecognizerDelegate.h"
#include "platform/views/View.h"

#include <memory>
#include <optional>
#include <string>

namespace zx {
class Button;
class ImageView;
class Label;
class PanGestureRecognizer;
class SegmentedControl;
class Timer;
} // namespace zx

class FXStepper;

// The bar over the map that plays the animated layer: a play/stop button, a
// track with one step per frame and a point on the frame shown (dragged to
// move to a frame), the frame time above the bar, and a second row, opened
// by the more button, with the past/auto/future choice and the speed. While
// the layer is not available for the area shown the bar pops out. The bar
// reports taps and drags to the map page it lies on. Main thread.
class eqRadarFrame : public zx::View, public zx::GestureRecognizerDelegate {
public:
    using Text = std::optional<std::string>;
    static constexpr int kNotAvailableTag = 121;
    // The two rows' height against the collapsed one.
    static constexpr double kOpenRows = 3.1;
    static constexpr double kClosedRows = 1.6;

    explicit eqRadarFrame(const zx::Rect& frame);
    ~eqRadarFrame() override;

    const Text& m_sClass() const { return m_sClass_; }
    void setClass(Text imageClass) { m_sClass_ = std::move(imageClass); }
    void advance(int index, int total) { advance(index, total, -1); }
    void advance(int index, int total, int future);
    int m_iStep() const { return m_iStep_; }
    int m_iTotalSteps() const { return m_iTotalSteps_; }
    int m_iFutureStep() const { return m_iFutureStep_; }
    // A text "time/minutes" shows its time on green (gray for a past frame);
    // any other text shows whole on green.
    void setStatus(const Text& text);
    Text status() const;
    void setPlayState(int state);
    int playState() const { return m_ePlayState; }
    // Pops the bar out a second later; setAvailable brings it back.
    void setNotAvailable();
    void setAvailable();
    bool isAvailable() const { return !m_blNotAvailable; }
    zx::PanGestureRecognizer* m_panGesture() const { return m_panGesture_.get(); }

    // The collapsed row of a bar with these bounds and frame options.
    static zx::Rect getCollapsedRect(const zx::Rect& bounds, int frameOptions);
    zx::Rect getPathRect() const;
    zx::Rect getFuturePathRect() const;
    // One step of a drag on the point: began, or moved by dx since the last call.
    void panBegan();
    void panMoved(double dx);

    zx::Button* playButton() const { return m_pPlayButton.get(); }
    zx::Button* moreButton() const { return m_pMoreButton.get(); }
    zx::Label* statusLabel() const { return m_pRadarStatus.get(); }
    zx::ImageView* pointView() const { return m_pPoint.get(); }
    zx::ImageView* futurePathView() const { return m_pFuturePath.get(); }
    zx::ImageView* pathView() const { return m_pPath.get(); }
    zx::View* backView() const { return m_pBack.get(); }
    zx::SegmentedControl* timeSegment() const { return m_pTimeSegment.get(); }
    FXStepper* stepper() const { return m_pSpeedStepper.get(); }

    void onPlayButton();
    void onMoreButton();
    void timeSegmentChanged();
    void speedStepperChanged();

    bool gestureRecognizerShouldBegin(zx::GestureRecognizer&) override { return true; }
    bool gestureRecognizerShouldReceiveTouch(zx::GestureRecognizer&, const zx::Touch&) override { return true; }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        zx::GestureRecognizer&, zx::GestureRecognizer&) override
    {
        return false;
    }

protected:
    void layoutSubviews() override;

private:
    void layout(bool blUpdateSize);
    void build();
    void hideControls(bool hidden);
    void showControlsForTag();
    void hideSubcontrols(bool hidden);
    void setBackHidden(bool hidden);
    void syncPoint(int index);
    void placeStepper();
    void fitTimeSegments();
    void stopHideStatusTimer();
    void delayedHideStatus();
    bool mapTypeNotStandard() const;
    class eqRadarCtrl* page() const;

    std::shared_ptr<zx::View> m_pBack;
    std::shared_ptr<zx::Button> m_pPlayButton;
    std::shared_ptr<zx::Label> m_pRadarStatus;
    std::shared_ptr<zx::Button> m_pMoreButton;
    std::shared_ptr<zx::ImageView> m_pPath;
    std::shared_ptr<zx::ImageView> m_pPathOld;
    std::shared_ptr<zx::ImageView> m_pFuturePath;
    std::shared_ptr<zx::ImageView> m_pPoint;
    std::shared_ptr<zx::SegmentedControl> m_pTimeSegment;
    std::shared_ptr<FXStepper> m_pSpeedStepper;
    std::shared_ptr<zx::PanGestureRecognizer> m_panGesture_;
    std::shared_ptr<zx::Timer> m_pHideStatusTimer;
    zx::Rect m_rTimeSegment;
    zx::Rect m_rStepper;
    zx::Point m_pntStartPan;
    Text m_sClass_;
    // The status text last given, as given (each tile of a frame reports it).
    Text m_lastStatus;
    int m_iStep_ { 0 };
    int m_iTotalSteps_ { 0 };
    int m_iFutureStep_ { 0 };
    int m_ePlayState { epsStopped };
    bool m_blNotAvailable { false };
    bool m_built { false };
};
