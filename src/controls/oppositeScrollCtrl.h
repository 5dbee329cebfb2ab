#pragma once

#include "controls/CustomScrollView.h"
#include "controls/oppositeScrollCtrlDelegate.h"

#include "platform/views/GestureRecognizerDelegate.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zx {
class Timer;
}

// A horizontal strip of equally wide rows in a scroll view, with a selection
// control one row wide laid over them. The control moves against the scroll:
// it stands at the same fraction of the strip's width as the content is of
// its scroll range, and the row under it is the selected row. Selecting a row
// (by code, by a tap, by snapping) therefore scrolls the content to the
// fraction at which the control stands on that row; dragging the control
// scrolls the content along.
class oppositeScrollCtrl : public zx::View, public zx::ScrollViewDelegate, public zx::GestureRecognizerDelegate {
public:
    // A selection control with this tag turns the strip's gestures off.
    static constexpr int kNoGesturesTag = 9540717;

    oppositeScrollCtrl(const zx::Rect& frame, std::shared_ptr<zx::View> selector);
    ~oppositeScrollCtrl() override;

    void reloadData();
    float rowHeight() const { return m_rowHeight; }
    void setRowHeight(float height);
    std::int32_t selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(std::int32_t index);
    void setSelectedIndex(std::int32_t index, bool animated);
    void setSelectedIndexInteractive(std::int32_t index);
    bool enableDidScroll() const { return m_enableDidScroll; }
    void setEnableDidScroll(bool enable) { m_enableDidScroll = enable; }
    oppositeScrollCtrlDelegate* delegate() const { return m_delegate; }
    void setDelegate(oppositeScrollCtrlDelegate* delegate) { m_delegate = delegate; }
    zx::View* selectionControl() const { return m_selectionControl.get(); }
    // nullptr detaches the control.
    void setSelectionControl(std::shared_ptr<zx::View> control);

    bool isHorizontal() const { return m_isHorizontal; }
    bool initialized() const { return m_initialized; }
    bool disableGestures() const { return m_disableGestures; }
    bool processingSingleTap() const { return m_processingSingleTap; }
    bool processingVelocity() const { return m_processingVelocity; }
    bool selectorSwipe() const { return m_selectorSwipe; }
    bool isSnapPending() const { return m_syncScrollTimer != nullptr; }
    // A row beyond an edge of the visible ones waits to be filled ahead.
    bool isFillAheadPending() const { return m_fillAheadTimer != nullptr; }
    CustomScrollView* scrollView() const { return m_scrollView.get(); }
    zx::TapGestureRecognizer* tapRecognizer() const { return m_tapRecognizer.get(); }
    zx::TapGestureRecognizer* tap2Recognizer() const { return m_tap2Recognizer.get(); }
    zx::PanGestureRecognizer* swipeRecognizer() const { return m_swipeRecognizer.get(); }

    std::uint32_t imageCount() const { return static_cast<std::uint32_t>(m_imageViews.size()); }
    // The row's view once it is loaded, else nullptr.
    zx::View* imageViewAtIndex(std::uint32_t index) const;
    std::vector<std::uint32_t> visibleIndices() const;
    zx::Point imageViewCenterInScrollViewForIndex(std::uint32_t index) const;

    // Internal steps, reachable for the owner and for tests.
    void syncToSelection(bool fromControl, bool animated);
    void syncSelection();
    void movedTo(double percent, double speed, int mode, bool animated);
    void timerSyncEvent();
    // Fills the first row still missing beside the visible ones (see rowsAhead).
    void fillAhead();
    void tappedSidebar(zx::GestureRecognizer& recognizer);
    void pressedSidebar(zx::PanGestureRecognizer& pan);

    void removeFromSuperview() override;

    // ScrollViewDelegate.
    void scrollViewDidScroll(zx::ScrollView&) override;
    void scrollViewWillBeginDragging(zx::ScrollView&) override;
    void scrollViewDidEndScrollingAnimation(zx::ScrollView&) override;
    void scrollViewDidEndDecelerating(zx::ScrollView&) override;

    // GestureRecognizerDelegate.
    bool gestureRecognizerShouldBegin(zx::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        zx::GestureRecognizer&, zx::GestureRecognizer&) override
    {
        return true;
    }
    bool gestureRecognizerShouldReceiveTouch(zx::GestureRecognizer&, const zx::Touch&) override { return true; }

protected:
    void layoutSubviews() override;

private:
    void buildViews();
    void updateContentSize();
    void reportSelection(std::int64_t index);
    void stopSnapTimer();
    // Asks the delegate for the row's view and places it; false when it has none yet.
    bool loadRow(std::uint32_t index);
    // The rows just beyond each visible edge that are not loaded yet, the one
    // the content moves towards first.
    std::vector<std::uint32_t> rowsAhead() const;
    void scheduleFillAhead();
    void stopFillAhead();
    // The first loaded row whose frame holds the point (content coordinates), or -1.
    std::int32_t loadedRowAt(zx::Point point) const;
    zx::Point rowCenter(std::int32_t index) const;
    bool dragOfControlInProgress() const;

    std::shared_ptr<CustomScrollView> m_scrollView;
    std::vector<std::shared_ptr<zx::View>> m_imageViews;
    std::shared_ptr<zx::View> m_selectionControl;
    bool m_ownsSelectionControl { false };
    std::int32_t m_selectedIndex { -1 };
    float m_rowHeight { 50.0f };
    oppositeScrollCtrlDelegate* m_delegate { nullptr };
    bool m_isHorizontal { false };
    bool m_initialized { false };
    bool m_enableDidScroll { true };
    bool m_disableGestures { false };
    bool m_shouldAnimateSelectionLayer { false };
    bool m_moveSelectorOnLayout { false };
    bool m_selectorSwipe { false };
    bool m_processingSingleTap { false };
    bool m_processingVelocity { false };
    double m_selectorDelta { 0 };
    std::shared_ptr<zx::Timer> m_syncScrollTimer;
    std::shared_ptr<zx::Timer> m_fillAheadTimer;
    double m_laidOutOffset { 0 }; // the content offset at the last layout pass
    bool m_movesBack { false }; // the content last moved towards its start
    std::shared_ptr<zx::TapGestureRecognizer> m_tapRecognizer;
    std::shared_ptr<zx::TapGestureRecognizer> m_tap2Recognizer;
    std::shared_ptr<zx::PanGestureRecognizer> m_swipeRecognizer;
};
