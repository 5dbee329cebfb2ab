#pragma once

#include "platform/views/GestureRecognizer.h"
#include "platform/views/ScrollViewDelegate.h"
#include "platform/views/View.h"

namespace zx {

class PanGestureRecognizer;
class ScrollViewPullHeader;
class Timer;

enum class ScrollViewIndicatorStyle { Default, Black, White };
enum class ScrollViewDecelerationRate { Normal, Fast };

// A window onto content larger than itself: the content offset is the bounds'
// origin, so subviews placed in content coordinates move as it scrolls. A
// finger drags the content (rubber-banding past the edges when bouncing is
// on); let go, it glides to a stop, or to the nearest page when paging is on.
class ScrollView : public View, protected GestureRecognizerDelegate {
public:
    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;
    static std::shared_ptr<ScrollView> create(const Rect& frame = {}) { return std::make_shared<ScrollView>(frame); }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: glides there in a moment and then tells the delegate the animation ended.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);
    EdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(const EdgeInsets& insets) { m_indicatorInsets = insets; }
    // Scrolls as little as needed to show the rectangle (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);

    ScrollViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool locked) { m_directionalLock = locked; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    ScrollViewIndicatorStyle indicatorStyle() const { return m_indicatorStyle; }
    void setIndicatorStyle(ScrollViewIndicatorStyle style);
    // Shows the indicators for a moment.
    void flashScrollIndicators();
    // Velocity kept per millisecond while gliding.
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = rate; }
    void setDecelerationRate(ScrollViewDecelerationRate rate)
    {
        m_decelerationRate = rate == ScrollViewDecelerationRate::Fast ? 0.99 : 0.998;
    }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    // Scrolls to the top when the delegate agrees (a tap on the status bar).
    void scrollToTop();

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_motion == Motion::Decelerating || m_motion == Motion::Settling; }
    bool isScrollAnimating() const { return m_motion != Motion::None; }
    PanGestureRecognizer& panGestureRecognizer() const { return *m_pan; }

    // Pull to refresh: the control sits above the content and starts refreshing when pulled far enough.
    ScrollViewPullHeader* refreshControl() const { return m_refreshControl.get(); }
    void setRefreshControl(std::shared_ptr<ScrollViewPullHeader> control);

    // The offsets the content may rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    bool indicatorsVisible() const;

    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    // The desktop's wheel moves the content straight away, a fixed step a notch,
    // never past its edges; a scroll view that pages leaves it to its owner.
    bool wheelTurned(Point point, double notchesX, double notchesY) override;

protected:
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    // Whether a touch may start a scroll (false keeps it for the content).
    virtual bool touchShouldBeginScrolling(const Touch& touch) { return true; }
    // Told after every change of offset, before the delegate.
    virtual void contentOffsetDidChange() { }
    // Whether a drag that has just begun (moved by translation) scrolls; when not,
    // the rest of it goes to dragDidNotScroll.
    virtual bool dragShouldScroll(Point translation) { return true; }
    virtual void dragDidNotScroll(PanGestureRecognizer& pan) { }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) override;

private:
    enum class Motion { None, Decelerating, Settling, Animating };

    void handlePan(PanGestureRecognizer& pan);
    void endDrag(Point velocity);
    void applyOffset(Point offset);
    Point clampedOffset(Point offset) const;
    Point rubberBanded(Point offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point pageTarget(Point velocity) const;
    void startMotion(Motion motion);
    void stepMotion();
    void stopMotion(bool notify);
    void finishMotion(Motion motion);
    void showIndicators();
    void scheduleIndicatorFade(double delay);
    void layoutIndicators();
    void placeRefreshControl();

    Size m_contentSize;
    EdgeInsets m_contentInset;
    EdgeInsets m_indicatorInsets;
    ScrollViewDelegate* m_delegate { nullptr };
    bool m_scrollEnabled { true };
    bool m_pagingEnabled { false };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_directionalLock { false };
    bool m_showsHorizontalIndicator { true };
    bool m_showsVerticalIndicator { true };
    ScrollViewIndicatorStyle m_indicatorStyle { ScrollViewIndicatorStyle::Default };
    double m_decelerationRate { 0.998 };
    bool m_scrollsToTop { true };
    bool m_tracking { false };
    bool m_dragging { false };
    bool m_dragIsForeign { false };
    std::shared_ptr<PanGestureRecognizer> m_pan;
    Point m_dragStartOffset;
    std::shared_ptr<View> m_horizontalIndicator;
    std::shared_ptr<View> m_verticalIndicator;
    std::shared_ptr<Timer> m_indicatorTimer;
    std::shared_ptr<ScrollViewPullHeader> m_refreshControl;

    Motion m_motion { Motion::None };
    std::shared_ptr<Timer> m_motionTimer;
    double m_motionStart { 0 };
    double m_lastStep { 0 };
    Point m_velocity; // points per second
    Point m_from;
    Point m_to;
    double m_duration { 0 };
};

}
