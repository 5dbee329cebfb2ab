/*
 * Slides a top screen sideways over a panel and keeps the panel's view, the appearance calls and
 * the notifications in step with it. Programmed moves and released drags both end in moveTopView,
 * which records the new position, brings the panel in if needed, animates the frame and tidies up
 * in its completion. m_position is therefore the place aimed for, and the real frame may differ
 * during a slide or a drag. m_underRightOnScreen tracks whether the panel's view has been put in,
 * which a drag can do before m_position changes.
 */
#include "platform/ui/SlidingViewController.h"

#include "platform/ui/KeyboardFocus.h"
#include "platform/views/AccessibilityNotice.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"

namespace zx {

void SlidingViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // A top screen set before the container had a view goes in now.
    if (m_top && (!m_top->isViewLoaded() || m_top->view()->superview() != view())) {
        // With m_top emptied first, setTopViewController finds no old screen to remove and only
        // does the view half of its work. The parent check there keeps the child from being added
        // twice.
        auto top = std::move(m_top);
        m_top.reset();
        setTopViewController(std::move(top));
    }
}

void SlidingViewController::setTopViewController(std::shared_ptr<ViewController> controller)
{
    // The container's bounds serve only when there is no loaded old view to take the frame from.
    Rect frame = isViewLoaded() ? view()->bounds() : Rect();
    bool onScreen = isAppeared();
    auto old = m_top;
    // Setting the same controller again must not detach it.
    if (old && old != controller) {
        if (old->isViewLoaded()) {
            // Read before the view is removed: a screen swapped while shifted to x = -200 leaves
            // its successor at -200 as well.
            frame = old->view()->frame();
            if (onScreen)
                old->beginAppearanceTransition(false, false);
            old->view()->removeFromSuperview();
            if (onScreen)
                old->endAppearanceTransition();
        }
        old->willMoveToParentViewController(nullptr);
        old->removeFromParentViewController();
    }
    m_top = std::move(controller);
    if (!m_top)
        return;
    if (m_top->parentViewController() != this)
        addChildViewController(m_top);
    // Without a container view only the parent link is made; viewDidLoad calls this method again
    // to place the view.
    if (!isViewLoaded())
        return;
    auto topView = m_top->viewPtr();
    topView->setFrame(frame);
    topView->setAutoresizingMask(AutoresizingFlexibleHeight);
    if (onScreen && topView->superview() != view())
        m_top->beginAppearanceTransition(true, false);
    view()->addSubview(topView);
    if (onScreen)
        m_top->endAppearanceTransition();
    m_top->didMoveToParentViewController(this);
    // The catcher lies inside the top screen's view, so a screen swapped in while anchored needs
    // it put there anew.
    updateResetCatcher();
}

void SlidingViewController::setUnderRightViewController(std::shared_ptr<ViewController> controller)
{
    if (m_underRight) {
        if (m_underRight->isViewLoaded())
            m_underRight->view()->removeFromSuperview();
        m_underRight->removeFromParentViewController();
    }
    m_underRight = std::move(controller);
    // The new panel's view has not been inserted; a leftover true would make showUnderRight return
    // at once.
    m_underRightOnScreen = false;
    if (!m_underRight)
        return;
    addChildViewController(m_underRight);
    m_underRight->didMoveToParentViewController(this);
    if (underRightShowing())
        showUnderRight();
}

void SlidingViewController::setAnchorLeftRevealAmount(double amount)
{
    m_revealAmount = amount;
    // An anchored top screen moves to the new amount straight away, without animation: going from
    // 280 to 200 shifts its x from -280 to -200.
    if (isViewLoaded())
        relayout();
}

void SlidingViewController::setUnderRightWidthLayout(SlidingWidthLayout layout)
{
    m_widthLayout = layout;
    if (isViewLoaded())
        relayout();
}

std::vector<ViewController*> SlidingViewController::appearanceChildren() const
{
    // Only children whose views are in place are listed, so a panel waiting out of sight is left
    // out.
    std::vector<ViewController*> shown;
    if (m_top && m_top->isViewLoaded() && m_top->view()->superview())
        shown.push_back(m_top.get());
    if (m_underRight && m_underRightOnScreen)
        shown.push_back(m_underRight.get());
    return shown;
}

double SlidingViewController::topOffset(Position position) const
{
    // The off-screen places depend on the top view's own width: a view 320 wide goes to -320 or
    // 320. Without a loaded view the width counts as 0.
    double width = isViewLoaded() ? m_top && m_top->isViewLoaded() ? m_top->view()->frame().width() : 0 : 0;
    switch (position) {
    case Position::Rest:
        return 0;
    case Position::AnchoredLeft:
        return -m_revealAmount;
    case Position::AnchoredRight:
        return m_revealAmount;
    case Position::OffLeft:
        return -width;
    case Position::OffRight:
        return width;
    }
    return 0;
}

Rect SlidingViewController::underRightFrame() const
{
    Rect b
        = m_top && m_top->isViewLoaded() && m_top->view()->superview() ? m_top->view()->superview()->bounds() : Rect();
    if (m_widthLayout == SlidingWidthLayout::FullWidth)
        return b;
    // The strip hugs the right edge: bounds 320 wide with a reveal of 200 give x = 120 and width
    // 200, just what the top screen uncovers at x = -200.
    return Rect(b.maxX() - m_revealAmount, b.minY(), m_revealAmount, b.height());
}

void SlidingViewController::showUnderRight()
{
    // The flag makes repeated calls cheap, which handlePan relies on: it calls this for each
    // movement left of rest.
    if (!m_underRight || !isViewLoaded() || m_underRightOnScreen)
        return;
    auto panel = m_underRight->viewPtr();
    panel->setFrame(underRightFrame());
    bool onScreen = isAppeared();
    // Only the beginning is announced here; the completion in moveTopView ends the transition once
    // the slide is over.
    if (onScreen)
        m_underRight->beginAppearanceTransition(true, true);
    // The panel has to lie beneath the top screen, or it would cover it instead of being
    // uncovered. Index 0 puts it behind whatever else is there.
    if (m_top && m_top->isViewLoaded() && m_top->view()->superview() == view())
        view()->insertSubviewBelowSubview(panel, m_top->view());
    else
        view()->insertSubviewAtIndex(panel, 0);
    m_underRightOnScreen = true;
}

void SlidingViewController::anchorTopViewTo(SlidingSide side, Animations animations, Completion onComplete)
{
    moveTopView(side == SlidingSide::Left ? Position::AnchoredLeft : Position::AnchoredRight, std::move(animations),
        std::move(onComplete));
}

void SlidingViewController::anchorTopViewOffScreenTo(SlidingSide side, Animations animations, Completion onComplete)
{
    moveTopView(side == SlidingSide::Left ? Position::OffLeft : Position::OffRight, std::move(animations),
        std::move(onComplete));
}

void SlidingViewController::resetTopViewWithAnimations(Animations animations, Completion onComplete)
{
    moveTopView(Position::Rest, std::move(animations), std::move(onComplete));
}

void SlidingViewController::moveTopView(
    Position position, Animations animations, Completion onComplete, double duration)
{
    // Loading the container also runs viewDidLoad, which puts in a top screen set earlier.
    loadViewIfNeeded();
    // With nothing to move the position stays as it was, but the caller still gets its completion,
    // before this call returns.
    if (!m_top || !m_top->isViewLoaded()) {
        if (onComplete)
            onComplete();
        return;
    }
    // Compared before and after the change, so going from anchored left to off left posts no
    // second appear notice.
    bool wasShowing = underRightShowing();
    m_position = position;
    bool revealing = underRightShowing();
    if (revealing && !wasShowing) {
        // m_position is already updated, so an observer that asks underRightShowing gets true,
        // though the panel is not yet inserted by this move.
        post(UnderRightWillAppear);
        showUnderRight();
    }
    if (!revealing && wasShowing)
        post(UnderRightWillDisappear);
    if (position == Position::Rest)
        post(TopWillReset);
    // Tests the panel's flag and not wasShowing: a short drag from rest may have put the panel in
    // while m_position stayed at Rest, and it has to leave again.
    if (!revealing && m_underRightOnScreen && isAppeared())
        m_underRight->beginAppearanceTransition(false, true);

    auto topView = m_top->viewPtr();
    Rect target = topView->frame();
    target.origin.x = topOffset(position);
    // The completion may run after the controller is gone, so it checks this before using any
    // member. In that case onComplete is dropped too.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto finished = [this, weak, position, onComplete](bool) {
        if (!weak.lock())
            return;
        // A later move took over; its own completion reports the final place.
        if (m_position == position) {
            bool showing = underRightShowing();
            bool panel = m_underRight && m_underRightOnScreen;
            if (panel) {
                if (showing) {
                    m_underRight->endAppearanceTransition();
                    KeyboardFocus::shared().screenOpened(*m_underRight->view());
                } else {
                    // Removed between the beginning and the end of the disappearance; clearing the
                    // flag lets the next reveal insert it again.
                    m_underRight->view()->removeFromSuperview();
                    m_underRightOnScreen = false;
                    m_underRight->endAppearanceTransition();
                    KeyboardFocus::shared().screenClosed(*m_underRight->view());
                }
            }
            // m_restingTop still names the screen that last rested, so a swap made while the top
            // was away is noticed here, on its return.
            bool replaced = position == Position::Rest && m_restingTop && m_restingTop != m_top->view();
            if (replaced)
                KeyboardFocus::shared().screenReplaced(*m_top->view());
            else if (!panel)
                AccessibilityNotice::post(AccessibilityNotice::Kind::ScreenChanged);
            if (position == Position::Rest || !m_restingTop)
                m_restingTop = m_top->view();
            // Waits for the end of the slide, so the catcher goes in only when the top screen has
            // reached its anchored place.
            updateResetCatcher();
            if (position == Position::Rest)
                post(TopDidReset);
            else if (position == Position::AnchoredLeft)
                post(TopDidAnchorLeft);
            else if (position == Position::AnchoredRight)
                post(TopDidAnchorRight);
        }
        // Also runs for a move that a later one overtook, so a caller waiting on it is not left
        // hanging.
        if (onComplete)
            onComplete();
    };
    // The animation block captures locals by reference and so must run before this call returns.
    // The completion outlives the call and holds copies.
    View::animateWithDuration(
        duration, 0, ViewAnimationOptionCurveEaseOut,
        [&] {
            topView->setFrame(target);
            if (animations)
                animations();
        },
        finished);
}

void SlidingViewController::updateResetCatcher()
{
    // Off screen there is nothing left of the top view to tap, so only the anchored places need
    // the catcher.
    bool anchored = m_position == Position::AnchoredLeft || m_position == Position::AnchoredRight;
    if (!anchored || !m_top || !m_top->isViewLoaded()) {
        if (m_resetCatcher)
            m_resetCatcher->removeFromSuperview();
        return;
    }
    if (!m_resetCatcher) {
        m_resetCatcher = View::create();
        std::weak_ptr<ViewController> weak = weak_from_this();
        m_resetCatcher->addGestureRecognizer(TapGestureRecognizer::create([this, weak](GestureRecognizer&) {
            if (weak.lock())
                resetTopView();
        }));
        // A recogniser of its own, so the one from panGesture can stay on another view at the same
        // time.
        m_resetCatcher->addGestureRecognizer(makePan());
    }
    m_resetCatcher->setFrame(m_top->view()->bounds());
    m_resetCatcher->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Added last, to lie above the top screen's own content and take touches meant for it.
    m_top->view()->addSubview(m_resetCatcher);
}

const std::shared_ptr<PanGestureRecognizer>& SlidingViewController::panGesture()
{
    if (!m_pan)
        m_pan = makePan();
    return m_pan;
}

std::shared_ptr<PanGestureRecognizer> SlidingViewController::makePan()
{
    // The recogniser can be held by a view that outlives this controller, hence the weak check
    // before each call.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto pan = PanGestureRecognizer::create([this, weak](GestureRecognizer& r) {
        if (weak.lock())
            handlePan(static_cast<PanGestureRecognizer&>(r));
    });
    pan->setMaximumNumberOfTouches(1);
    return pan;
}

// The top screen follows the finger between its rest place and the panel's
// reveal amount, and on release settles where the drag was heading.
void SlidingViewController::handlePan(PanGestureRecognizer& pan)
{
    if (!m_top || !m_top->isViewLoaded() || !isViewLoaded())
        return;
    auto topView = m_top->viewPtr();
    Rect frame = topView->frame();
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        // A slide still running would pull the view against the finger.
        topView->layer().removeAllAnimations();
        m_panStartX = frame.x();
        break;
    case GestureRecognizerState::Changed: {
        // Without a panel the top screen cannot go left of rest. To the right it may go no further
        // than where the drag began, or 0. With a reveal of 200, a start at 0 and a pull of -250,
        // the result is -200.
        double least = m_underRight ? -m_revealAmount : 0;
        double most = std::max(0.0, m_panStartX);
        frame.origin.x = std::clamp(m_panStartX + pan.translationInView(view()).x, least, most);
        if (frame.x() < 0)
            showUnderRight();
        View::performWithoutAnimation([&] { topView->setFrame(frame); });
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        double velocity = pan.velocityInView(view()).x;
        bool open = m_underRight && frame.x() < 0;
        // A cancelled drag goes back to where it came from, as dragging itself leaves m_position
        // alone. Otherwise speed decides first, and place only for a slow release: with a reveal
        // of 200, x = -140 opens and x = -50 closes.
        if (pan.state() == GestureRecognizerState::Cancelled)
            open = m_position == Position::AnchoredLeft;
        else if (velocity < -kSettleVelocity)
            open = m_underRight != nullptr;
        else if (velocity > kSettleVelocity)
            open = false;
        else
            open = open && frame.x() < -m_revealAmount / 2;
        // The rest of the way takes its share of the full slide's time.
        double target = open ? -m_revealAmount : 0;
        // From -140 to -200 with a reveal of 200 the share is 0.3, so 0.075 seconds. The lower
        // limit of 0.2 keeps a tiny remainder from jumping, and a zero reveal avoids the division.
        double share = m_revealAmount > 0 ? std::fabs(target - frame.x()) / m_revealAmount : 1;
        double duration = kSlideDuration * std::clamp(share, 0.2, 1.0);
        moveTopView(open ? Position::AnchoredLeft : Position::Rest, {}, {}, duration);
        break;
    }
    default:
        break;
    }
}

void SlidingViewController::relayout()
{
    if (!isViewLoaded())
        return;
    Rect b = view()->bounds();
    if (m_top && m_top->isViewLoaded()) {
        Rect f = m_top->view()->frame();
        f.size = b.size;
        f.origin.y = b.minY();
        // The size must be set before topOffset is asked, because that reads the view's width. If
        // a screen off to the left grows from 320 to 480, its x has to become -480, not -320.
        m_top->view()->setFrame(f);
        f.origin.x = topOffset(m_position);
        m_top->view()->setFrame(f);
    }
    if (m_underRight && m_underRightOnScreen)
        m_underRight->view()->setFrame(underRightFrame());
}

void SlidingViewController::willAnimateRotationToInterfaceOrientation(DeviceProfile::Orientation, double)
{
    relayout();
}

void SlidingViewController::didRotateFromInterfaceOrientation(DeviceProfile::Orientation)
{
    // Works from the current bounds and position, so if the bounds have not changed since the
    // first pass the frames come out the same.
    relayout();
}

void SlidingViewController::post(const char* name)
{
    NotificationCenter::defaultCenter().post(name, this);
}

}
