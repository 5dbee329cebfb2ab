/*
 * Turns drags, wheel notches and calls from code into changes of the bounds origin, which serves
 * as the content offset. They meet in applyOffset; setBounds then moves the indicators and tells
 * the delegate. Drags and notches finish in endDrag, which picks a target and, if it is far enough
 * away, starts a timed motion from m_from to m_to. One motion runs at a time, and whoever sets the
 * offset directly stops it first, or its next step would overwrite the new offset.
 */
#include "platform/views/ScrollView.h"

#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ScrollViewPullHeader.h"

#include "platform/base/Clock.h"
#include "platform/runtime/Timer.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

    constexpr double indicatorThickness = 2.5;
    constexpr double indicatorMargin = 3;
    constexpr double minimumGlideSpeed = 60; // points per second
    constexpr double pageFlickSpeed = 250;
    constexpr double wheelStep = 40; // points a notch

    // Fast at first, then slowing: at half the time 1 - 0.5^3 = 0.875 of the way is done.
    double easeOut(double t)
    {
        return 1 - std::pow(1 - t, 3);
    }

    std::shared_ptr<View> makeIndicator()
    {
        auto view = View::create();
        // Touches on an indicator must reach the content below it.
        view->setUserInteractionEnabled(false);
        view->layer().setCornerRadius(indicatorThickness / 2);
        view->setBackgroundColor(Color(0, 0, 0, 0.35));
        // Indicators start hidden; showIndicators brings them up.
        view->setAlpha(0);
        return view;
    }

}

// The pan's action holds a bare pointer because the view owns the pan: a shared one would make the
// two keep each other alive.
ScrollView::ScrollView(const Rect& frame)
    : View(frame)
    , m_horizontalIndicator(makeIndicator())
    , m_verticalIndicator(makeIndicator())
{
    setClipsToBounds(true);
    m_pan = PanGestureRecognizer::create(
        [this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    // One finger scrolls, which leaves gestures of several fingers to others.
    m_pan->setMaximumNumberOfTouches(1);
    m_pan->setDelegate(this);
    addGestureRecognizer(m_pan);
    addSubview(m_horizontalIndicator);
    // The vertical indicator goes in last, the order layoutIndicators keeps up.
    addSubview(m_verticalIndicator);
}

// The timers are invalidated here so that they do not go on firing for a view that is gone.
ScrollView::~ScrollView()
{
    if (m_motionTimer)
        m_motionTimer->invalidate();
    if (m_indicatorTimer)
        m_indicatorTimer->invalidate();
}

// Only layout is asked for: the current offset stays as it is, even if the content has become
// smaller.
void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    m_contentInset = inset;
    setNeedsLayout();
}

// Covers fingers and, through the flag, the wheel; setting the offset from code still works.
void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

void ScrollView::setIndicatorStyle(ScrollViewIndicatorStyle style)
{
    m_indicatorStyle = style;
    Color c = style == ScrollViewIndicatorStyle::White ? Color(1, 1, 1, 0.5) : Color(0, 0, 0, 0.35);
    m_horizontalIndicator->setBackgroundColor(c);
    m_verticalIndicator->setBackgroundColor(c);
}

// Insets widen the range: a top inset of 20 lets the content rest at an offset of -20.
Point ScrollView::minimumContentOffset() const
{
    return Point(-m_contentInset.left, -m_contentInset.top);
}

// Content 1000 high in a view 400 high gives 600. For content of 200 the difference would be -200,
// so the minimum is taken instead; clampedOffset relies on the maximum never being below the
// minimum.
Point ScrollView::maximumContentOffset() const
{
    Size b = bounds().size;
    Point min = minimumContentOffset();
    return Point(std::max(min.x, m_contentSize.width + m_contentInset.right - b.width),
        std::max(min.y, m_contentSize.height + m_contentInset.bottom - b.height));
}

// Content that just fits does not scroll, unless bouncing is forced on.
bool ScrollView::canScrollHorizontally() const
{
    return m_alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

Point ScrollView::clampedOffset(Point offset) const
{
    Point min = minimumContentOffset();
    Point max = maximumContentOffset();
    return Point(std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y));
}

// With a maximum of 500, a wanted offset of 540 shows as 500 + 40 / 2 = 520. Without bouncing it
// stops at 500.
Point ScrollView::rubberBanded(Point offset) const
{
    Point clamped = clampedOffset(offset);
    if (!m_bounces)
        return clamped;
    // Past an edge the content follows the finger at half speed.
    return Point(clamped.x + (offset.x - clamped.x) / 2, clamped.y + (offset.y - clamped.y) / 2);
}

// The offset is taken as given, without clamping, so a caller may place the content past its
// edges.
void ScrollView::setContentOffset(Point offset)
{
    stopMotion(false);
    applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    stopMotion(false);
    // The motion reads these three fields at each step, so they are set before it starts.
    m_from = contentOffset();
    m_to = offset;
    m_duration = 0.3;
    startMotion(Motion::Animating);
}

// Moves no further than needed. The far edges are handled first and the near ones last, so a
// rectangle larger than the view shows its start: with 0 to 100 visible, 80 to 250 first asks for
// 150 and then settles on 80.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Rect visible(contentOffset(), bounds().size);
    Point offset = contentOffset();
    if (rect.maxX() > visible.maxX())
        offset.x = rect.maxX() - visible.width();
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    if (rect.maxY() > visible.maxY())
        offset.y = rect.maxY() - visible.height();
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    setContentOffset(clampedOffset(offset), animated);
}

void ScrollView::scrollToTop()
{
    // Without a delegate the setting alone decides; the delegate is asked only if the setting
    // allows it.
    if (!m_scrollsToTop || (m_delegate && !m_delegate->scrollViewShouldScrollToTop(*this)))
        return;
    setContentOffset(Point(contentOffset().x, minimumContentOffset().y), true);
}

void ScrollView::setFrame(const Rect& frame)
{
    View::setFrame(frame);
    setNeedsLayout();
}

// Every change of offset passes here, whoever made it, so indicators and delegate stay in step. A
// change of size alone returns early and is not reported as a scroll.
void ScrollView::setBounds(const Rect& b)
{
    Point old = contentOffset();
    View::setBounds(b);
    if (old == b.origin)
        return;
    layoutIndicators();
    contentOffsetDidChange();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(*this);
}

void ScrollView::applyOffset(Point offset)
{
    setBounds(Rect(offset, bounds().size));
}

// The wheel --------------------------------------------------------------------

bool ScrollView::wheelTurned(Point, double notchesX, double notchesY)
{
    // Refusing during a drag also keeps a delegate from starting a second notch inside the first.
    if (!m_scrollEnabled || m_pagingEnabled || m_dragging)
        return false;
    // A mouse has only the vertical wheel: over content that scrolls only
    // sideways it turns the content sideways, down to what follows.
    if (notchesX == 0 && !canScrollVertically() && canScrollHorizontally()) {
        // A notch of -1 becomes +1 sideways, which adds 40 points to the horizontal offset.
        notchesX = -notchesY;
        notchesY = 0;
    }
    bool vertical = notchesY != 0 && canScrollVertically();
    bool horizontal = notchesX != 0 && canScrollHorizontally();
    // Answers false when there is nothing to scroll here, before any state is touched.
    if (!vertical && !horizontal)
        return false;
    // Delegate calls below may drop the last outside reference to this view; this one lasts to the
    // end of the method.
    auto keep = shared_from_this();
    stopMotion(false);
    Point offset = contentOffset();
    if (vertical)
        offset.y -= notchesY * wheelStep;
    if (horizontal)
        offset.x += notchesX * wheelStep;
    // A notch is a short drag that ends without gliding: delegates that snap
    // the content when a drag ends see it as one.
    m_dragging = true;
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(*this);
    showIndicators();
    applyOffset(clampedOffset(offset));
    // With zero velocity the target is the clamped offset itself, so no motion follows unless the
    // delegate picks another target.
    endDrag(Point());
    return true;
}

// Dragging ---------------------------------------------------------------------

bool ScrollView::gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch)
{
    // The delegate hook may be asked about other recognisers too; only the view's own pan is
    // filtered.
    if (&recognizer != m_pan.get())
        return true;
    return m_scrollEnabled && touchShouldBeginScrolling(touch);
}

// An animated scroll started by code is not caught by a touch; it stops only once a pan begins.
void ScrollView::touchesBegan(const TouchSet& touches, const Event* event)
{
    // A finger on gliding content catches it.
    if (m_motion == Motion::Decelerating || m_motion == Motion::Settling)
        stopMotion(true);
    View::touchesBegan(touches, event);
}

// The first call decides whether the drag belongs to this view, and the rest of the gesture
// follows that decision, even if the finger later changes direction.
void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    // Keeps the view alive through delegate calls that might release it.
    auto keep = shared_from_this();
    if (pan.state() == GestureRecognizerState::Began)
        m_dragIsForeign = !dragShouldScroll(pan.translationInView(nullptr));
    if (m_dragIsForeign) {
        dragDidNotScroll(pan);
        return;
    }
    switch (pan.state()) {
    case GestureRecognizerState::Began: {
        stopMotion(false);
        m_tracking = m_dragging = true;
        // Each move is worked out from this fixed start rather than from the current offset, so
        // the half-speed pull past an edge does not add up from step to step.
        m_dragStartOffset = contentOffset();
        if (m_delegate)
            m_delegate->scrollViewWillBeginDragging(*this);
        showIndicators();
        // The movement that made the pan begin is applied at once.
        [[fallthrough]];
    }
    case GestureRecognizerState::Changed: {
        Point t = pan.translationInView(nullptr);
        // Content follows the finger: dragging up by 30 gives a translation of -30 and raises the
        // offset by 30.
        Point wanted = m_dragStartOffset - t;
        if (!canScrollHorizontally())
            wanted.x = m_dragStartOffset.x;
        if (!canScrollVertically())
            wanted.y = m_dragStartOffset.y;
        applyOffset(rubberBanded(wanted));
        if (m_refreshControl)
            m_refreshControl->scrollViewDidPull(*this);
        break;
    }
    case GestureRecognizerState::Ended:
    // A cancelled drag ends like a lifted one, so content pulled past an edge is still brought
    // back.
    case GestureRecognizerState::Cancelled: {
        m_tracking = false;
        Point v = pan.velocityInView(nullptr);
        // The velocity is turned round for the same reason as the translation, and an axis that
        // cannot scroll gets none.
        endDrag(Point(canScrollHorizontally() ? -v.x : 0, canScrollVertically() ? -v.y : 0));
        break;
    }
    default:
        break;
    }
}

// Picks the page to rest on. In pages 300 wide, an offset of 350 rounds to page 1 and rests at
// 300; a flick faster than 250 takes floor(1.17) + 1 = 2, so 600, and one the other way ceil(1.17)
// - 1 = 1, so 300.
Point ScrollView::pageTarget(Point velocity) const
{
    Size page = bounds().size;
    Point offset = contentOffset();
    auto axis = [](double offset, double start, double v, double pageSize, double min, double max) {
        // An axis without size has no pages, and dividing by it must be avoided.
        if (pageSize <= 0)
            return offset;
        double current = (start) / pageSize;
        double index = std::round(offset / pageSize);
        if (v > pageFlickSpeed)
            index = std::floor(current) + 1;
        else if (v < -pageFlickSpeed)
            index = std::ceil(current) - 1;
        // The last page may be shorter than the view, so the result is held within the scroll
        // range.
        return std::clamp(index * pageSize, min, max);
    };
    Point min = minimumContentOffset();
    Point max = maximumContentOffset();
    return Point(axis(offset.x, offset.x, velocity.x, page.width, min.x, max.x),
        axis(offset.y, offset.y, velocity.y, page.height, min.y, max.y));
}

// Shared by drags and wheel notches. The delegate hears, in order, that dragging will end, that it
// ended and, if a motion follows, that decelerating begins.
void ScrollView::endDrag(Point velocity)
{
    m_dragging = false;
    // A refresh that starts now makes room above the content before the glide is planned.
    if (m_refreshControl)
        m_refreshControl->scrollViewDidEndPull(*this);
    // Read after the refresh control has had its turn, since that may have moved the content.
    Point offset = contentOffset();
    Point target;
    double duration = 0.3;
    if (m_pagingEnabled) {
        target = pageTarget(velocity);
    } else {
        double speed = std::hypot(velocity.x, velocity.y);
        // Gliding: the speed falls by the rate each millisecond; the distance is what it covers until it stops.
        double rate = std::clamp(m_decelerationRate, 0.5, 0.9999);
        // Speed per second times rate / (1 - rate) / 1000 is the sum of the shrinking steps: at a
        // rate of 0.998 and 1000 points per second, about 499 points.
        double perMs = rate / (1 - rate) / 1000;
        Point travel = speed >= minimumGlideSpeed ? velocity * perMs : Point();
        // Clamping also brings overpulled content home: let go slowly at 520 with a maximum of
        // 500, it glides back to 500.
        target = clampedOffset(offset + travel);
        if (speed >= minimumGlideSpeed)
            duration = std::clamp(std::log(minimumGlideSpeed / speed) / std::log(rate) / 1000, 0.25, 2.5);
    }
    if (m_delegate) {
        Point adjusted = target;
        // The velocity is passed in points per millisecond, and the delegate may replace the
        // target; its choice is not clamped again.
        m_delegate->scrollViewWillEndDragging(*this, velocity / 1000, adjusted);
        target = adjusted;
    }
    // Half a point or less is not worth a motion; the offset is then set directly.
    bool willDecelerate = std::fabs(target.x - offset.x) > 0.5 || std::fabs(target.y - offset.y) > 0.5;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) {
        applyOffset(target);
        scheduleIndicatorFade(0.5);
        return;
    }
    if (m_delegate)
        m_delegate->scrollViewWillBeginDecelerating(*this);
    m_from = offset;
    m_to = target;
    m_duration = duration;
    startMotion(Motion::Decelerating);
}

// Motion -----------------------------------------------------------------------

void ScrollView::startMotion(Motion motion)
{
    m_motion = motion;
    m_motionStart = Clock::timeNow();
    showIndicators();
    if (m_motionTimer)
        m_motionTimer->invalidate();
    std::weak_ptr<View> weak = shared_from_this();
    // The timer holds the view weakly, so a running motion does not keep it alive; the locked
    // reference lasts through the step, whose delegate calls might release the view.
    m_motionTimer = Timer::scheduled(1.0 / 60, true, [this, weak](Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        stepMotion();
    });
}

void ScrollView::stepMotion()
{
    // Progress follows the clock, not the number of steps, so late or missed ticks do not lengthen
    // the motion. Without a duration it finishes on its first step.
    double t = m_duration > 0 ? std::clamp((Clock::timeNow() - m_motionStart) / m_duration, 0.0, 1.0) : 1;
    double e = easeOut(t);
    applyOffset(m_from + (m_to - m_from) * e);
    if (t >= 1)
        finishMotion(m_motion);
}

void ScrollView::finishMotion(Motion motion)
{
    if (m_motionTimer)
        m_motionTimer->invalidate();
    m_motionTimer.reset();
    // Cleared before the delegate is told, so the delegate may start a new motion from its
    // callback without having it wiped here.
    m_motion = Motion::None;
    scheduleIndicatorFade(0.3);
    if (!m_delegate)
        return;
    if (motion == Motion::Animating)
        m_delegate->scrollViewDidEndScrollingAnimation(*this);
    else
        m_delegate->scrollViewDidEndDecelerating(*this);
}

// Ends a motion where it is, without jumping to its target. With notify, an interrupted glide is
// reported as finished decelerating; an animation from code is not reported.
void ScrollView::stopMotion(bool notify)
{
    if (m_motion == Motion::None)
        return;
    Motion motion = m_motion;
    if (m_motionTimer)
        m_motionTimer->invalidate();
    m_motionTimer.reset();
    m_motion = Motion::None;
    // Caught in flight, out of bounds content stays where the finger holds it.
    if (notify && m_delegate && motion != Motion::Animating)
        m_delegate->scrollViewDidEndDecelerating(*this);
}

// Indicators -------------------------------------------------------------------

bool ScrollView::indicatorsVisible() const
{
    return m_verticalIndicator->alpha() > 0 || m_horizontalIndicator->alpha() > 0;
}

void ScrollView::showIndicators()
{
    // A fade still pending from earlier would hide the indicators again while the content moves.
    if (m_indicatorTimer)
        m_indicatorTimer->invalidate();
    // Placed before they become visible, so that they do not appear at an old position.
    layoutIndicators();
    m_verticalIndicator->setAlpha(m_showsVerticalIndicator && canScrollVertically() ? 1 : 0);
    m_horizontalIndicator->setAlpha(m_showsHorizontalIndicator && canScrollHorizontally() ? 1 : 0);
}

void ScrollView::scheduleIndicatorFade(double delay)
{
    if (m_indicatorTimer)
        m_indicatorTimer->invalidate();
    std::weak_ptr<View> weak = shared_from_this();
    // Whether to fade is decided when the delay is over: a drag or motion running by then keeps
    // the indicators, and its own end schedules the next fade.
    m_indicatorTimer = Timer::scheduled(delay, false, [this, weak] {
        if (weak.expired() || m_dragging || m_motion != Motion::None)
            return;
        View::animateWithDuration(0.2, [this] {
            m_verticalIndicator->setAlpha(0);
            m_horizontalIndicator->setAlpha(0);
        });
    });
}

void ScrollView::flashScrollIndicators()
{
    showIndicators();
    scheduleIndicatorFade(0.75);
}

// Length is the visible share of the content, position the scrolled share of the free track. In a
// view 400 high over content of 1000, without insets, the bar is 160 long; at an offset of 300 it
// sits at 300 / 600 of the remaining 240, so at 120.
void ScrollView::layoutIndicators()
{
    Rect b = bounds();
    Rect area = b.inset(m_indicatorInsets);
    if (m_contentSize.height > 0) {
        double total = m_contentSize.height + m_contentInset.vertical();
        // Very long content would shrink the bar to nothing, so it keeps at least 7 points.
        double length = std::max(7.0, area.height() * std::min(1.0, b.height() / total));
        // The divisor is held at 1 or more for content no larger than the view, and the clamp
        // keeps the bar on its track while the content is pulled past an edge.
        double fraction = std::clamp((b.y() + m_contentInset.top) / std::max(1.0, total - b.height()), 0.0, 1.0);
        double y = area.y() + fraction * (area.height() - length);
        m_verticalIndicator->setFrame(
            Rect(area.maxX() - indicatorThickness - indicatorMargin, y, indicatorThickness, length));
    }
    if (m_contentSize.width > 0) {
        double total = m_contentSize.width + m_contentInset.horizontal();
        double length = std::max(7.0, area.width() * std::min(1.0, b.width() / total));
        double fraction = std::clamp((b.x() + m_contentInset.left) / std::max(1.0, total - b.width()), 0.0, 1.0);
        double x = area.x() + fraction * (area.width() - length);
        m_horizontalIndicator->setFrame(
            Rect(x, area.maxY() - indicatorThickness - indicatorMargin, length, indicatorThickness));
    }
    // The indicators stay above whatever content is added later.
    auto& subs = subviews();
    // Reordering only when needed leaves the subview list alone during ordinary scrolling. The
    // size check covers the time before both indicators have been added.
    if (subs.size() >= 2 && (subs.back() != m_verticalIndicator || subs[subs.size() - 2] != m_horizontalIndicator)) {
        bringSubviewToFront(m_horizontalIndicator.get());
        // Brought up last to end on top, which is the order tested above.
        bringSubviewToFront(m_verticalIndicator.get());
    }
}

void ScrollView::layoutSubviews()
{
    layoutIndicators();
    placeRefreshControl();
}

void ScrollView::placeRefreshControl()
{
    if (!m_refreshControl)
        return;
    double height = m_refreshControl->pullHeaderHeight();
    // Sits just above the content's origin: a height of 60 spans -60 to 0, so it comes into view
    // as the offset goes below zero.
    m_refreshControl->pullHeaderView()->setFrame(Rect(0, -height, bounds().width(), height));
}

// Replaces the header, taking the old one out of the view first; null just removes it.
void ScrollView::setRefreshControl(std::shared_ptr<ScrollViewPullHeader> control)
{
    if (m_refreshControl)
        m_refreshControl->pullHeaderView()->removeFromSuperview();
    m_refreshControl = std::move(control);
    if (m_refreshControl) {
        // A pull must be possible even when the content is too short to scroll.
        m_alwaysBounceVertical = true;
        // Index 0 puts the header behind all content.
        insertSubviewAtIndex(m_refreshControl->pullHeaderView(), 0);
        placeRefreshControl();
    }
}

}
