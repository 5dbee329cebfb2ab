/*
 * Turns scrolling, taps and pans into one selected row, and the selected row back into a scroll
 * offset. syncToSelection converts a row's centre into a percentage and movedTo scrolls there; the
 * scroll view then calls scrollViewDidScroll, which places the control at the same percentage and
 * may take the row under it as the new selection. Row views are asked from the delegate during
 * layout, and a short timer fills the neighbours of the visible rows. A second timer snaps the
 * control to a row after a pan. Flags shared by these steps tell a tap, a drag and a throw apart.
 */
#include "controls/oppositeScrollCtrl.h"

#include "platform/runtime/Timer.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

using namespace zx;

namespace {

// Seconds between the end of a pan and the snap to a row, unless a scroll cancels it first.
constexpr double kSnapDelay = 1.0;
// Rows beside the visible ones are filled one a frame, so that filling them
// ahead costs no frame more than filling one row as it comes into sight.
constexpr double kFillAheadDelay = 1.0 / 60;
// Points per second along the strip. A slower release snaps at once, and one at this speed or
// above throws the content.
constexpr double kThrowSpeed = 400;

// A scroll view's frame is worked out from its scrolled bounds, which leaves rounding dust.
bool sameRect(const Rect& a, const Rect& b)
{
    auto near = [](double x, double y) { return std::fabs(x - y) < 1e-6; };
    return near(a.minX(), b.minX()) && near(a.minY(), b.minY()) && near(a.width(), b.width())
        && near(a.height(), b.height());
}

}

oppositeScrollCtrl::oppositeScrollCtrl(const Rect& frame, std::shared_ptr<View> selector)
    : View(frame)
    , m_selectionControl(std::move(selector))
{
    // This has to be known before buildViews, which with gestures off returns before it adds the
    // control or creates a recogniser.
    if (m_selectionControl && m_selectionControl->tag() == kNoGesturesTag)
        m_disableGestures = true;
    m_selectedIndex = -1;
    setRowHeight(50.0f);
    m_moveSelectorOnLayout = true;
    buildViews();
}

oppositeScrollCtrl::~oppositeScrollCtrl()
{
    stopSnapTimer();
    stopFillAhead();
    // The scroll view is shared and may be held elsewhere, so its plain pointer back to this strip
    // is cleared before the strip goes.
    m_scrollView->setDelegate(nullptr);
    m_scrollView->removeFromSuperview();
    // The control may have been moved to another parent by now, and is then left there.
    if (m_selectionControl && m_selectionControl->superview() == m_scrollView.get())
        m_selectionControl->removeFromSuperview();
    for (auto* recognizer : { static_cast<GestureRecognizer*>(m_tapRecognizer.get()),
             static_cast<GestureRecognizer*>(m_tap2Recognizer.get()),
             static_cast<GestureRecognizer*>(m_swipeRecognizer.get()) }) {
        if (recognizer)
            removeGestureRecognizer(recognizer);
    }
}

void oppositeScrollCtrl::buildViews()
{
    m_scrollView = std::make_shared<CustomScrollView>(bounds());
    m_scrollView->setDelegate(this);
    m_isHorizontal = bounds().width() > bounds().height();
    m_scrollView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleBottomMargin);
    m_scrollView->setAlwaysBounceHorizontal(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setClipsToBounds(false);
    addSubview(m_scrollView);
    if (m_disableGestures)
        return;

    if (!m_selectionControl) {
        m_selectionControl = std::make_shared<oppositeScrollSelectionCtrl>();
        m_ownsSelectionControl = true;
    }
    // The control stays hidden until a layout pass finds a selected row.
    m_selectionControl->setHidden(true);
    m_scrollView->addSubview(m_selectionControl);

    auto tap = [this](GestureRecognizer& recognizer) {
        if (recognizer.state() == GestureRecognizerState::Recognized)
            tappedSidebar(recognizer);
    };
    m_tapRecognizer = TapGestureRecognizer::create(tap);
    m_tap2Recognizer = TapGestureRecognizer::create(tap);
    m_tap2Recognizer->setNumberOfTapsRequired(2);
    // Both tap recognisers fire on a double tap (the one-tap one on each tap); here a recogniser
    // that fires makes the others give way unless a delegate lets them run together.
    m_tapRecognizer->setDelegate(this);
    m_tap2Recognizer->setDelegate(this);
    m_swipeRecognizer = PanGestureRecognizer::create(
        [this](GestureRecognizer& recognizer) { pressedSidebar(static_cast<PanGestureRecognizer&>(recognizer)); });
    m_swipeRecognizer->setDelegate(this);
    addGestureRecognizer(m_tapRecognizer);
    addGestureRecognizer(m_tap2Recognizer);
    addGestureRecognizer(m_swipeRecognizer);
}

// The old control leaves the scroll view only if it is still in it. The new one starts hidden, and
// the layout requested at the end sizes it and shows it if a row is selected. With gestures off it
// is kept but not added to the scroll view.
void oppositeScrollCtrl::setSelectionControl(std::shared_ptr<View> control)
{
    if (m_selectionControl && m_selectionControl->superview() == m_scrollView.get())
        m_selectionControl->removeFromSuperview();
    m_selectionControl = std::move(control);
    m_ownsSelectionControl = false;
    if (m_selectionControl && !m_disableGestures) {
        m_selectionControl->setHidden(true);
        m_scrollView->addSubview(m_selectionControl);
    }
    setNeedsLayout();
}

// Geometry -----------------------------------------------------------------------

void oppositeScrollCtrl::updateContentSize()
{
    // The constructor sets the row height before the scroll view exists.
    if (!m_scrollView)
        return;
    // The row height is the extent along the strip: 10 rows of 50 make the content 500 wide.
    m_scrollView->setContentSize(Size(m_rowHeight * m_imageViews.size(), m_scrollView->bounds().height()));
}

void oppositeScrollCtrl::setRowHeight(float height)
{
    m_rowHeight = height;
    updateContentSize();
    setNeedsLayout();
}

View* oppositeScrollCtrl::imageViewAtIndex(std::uint32_t index) const
{
    return index < m_imageViews.size() ? m_imageViews[index].get() : nullptr;
}

Point oppositeScrollCtrl::rowCenter(std::int32_t index) const
{
    return Point(m_rowHeight * index + m_rowHeight / 2, m_scrollView->bounds().midY());
}

Point oppositeScrollCtrl::imageViewCenterInScrollViewForIndex(std::uint32_t index) const
{
    return rowCenter(static_cast<std::int32_t>(index));
}

// Works from the scrolled bounds. With rows of 50, bounds from 120 to 320 give rows 2 to 6. A row
// that merely touches the right edge counts too: bounds from 0 to 200 include row 4. Overscroll to
// the left is cut at row 0, the right end at the last row, and an empty strip gives an empty list.
std::vector<std::uint32_t> oppositeScrollCtrl::visibleIndices() const
{
    std::int64_t n = static_cast<std::int64_t>(m_imageViews.size());
    Rect b = m_scrollView->bounds();
    std::int64_t first = std::max<std::int64_t>(0, static_cast<std::int64_t>(b.minX() / m_rowHeight));
    std::int64_t last = static_cast<std::int64_t>(b.maxX() / m_rowHeight);
    if (n == 0 || n <= last)
        last = n - 1;
    std::vector<std::uint32_t> rows;
    for (std::int64_t i = first; i <= last; ++i)
        rows.push_back(static_cast<std::uint32_t>(i));
    return rows;
}

std::int32_t oppositeScrollCtrl::loadedRowAt(Point point) const
{
    for (size_t i = 0; i < m_imageViews.size(); ++i) {
        if (m_imageViews[i] && m_imageViews[i]->frame().contains(point))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Data and layout ----------------------------------------------------------------

void oppositeScrollCtrl::reloadData()
{
    std::uint32_t count = m_delegate ? m_delegate->countOfImagesInSidebar(*this) : 0;
    m_imageViews.assign(count, nullptr);
    auto subviews = m_scrollView->subviews();
    for (auto& view : subviews) {
        if (view == m_selectionControl)
            continue;
        if (dynamic_cast<IoppositeScrollItem*>(view.get()) || dynamic_cast<ImageView*>(view.get()))
            view->removeFromSuperview();
    }
    updateContentSize();
    setNeedsLayout();
}

// True during a pan anywhere on the strip, even one that did not start on the control. Layout then
// leaves the control's visibility and its first placement alone.
bool oppositeScrollCtrl::dragOfControlInProgress() const
{
    if (!m_swipeRecognizer)
        return false;
    auto state = m_swipeRecognizer->state();
    return state == GestureRecognizerState::Began || state == GestureRecognizerState::Changed;
}

void oppositeScrollCtrl::layoutSubviews()
{
    // The first layout pass reads the row count, so a delegate set before it needs no reloadData
    // call.
    if (!m_initialized) {
        reloadData();
        m_initialized = true;
    }
    // The scroll view fills the strip. (Compared with the strip's bounds, not its frame: a strip
    // placed away from its parent's origin would otherwise push its scroll view off itself.)
    bool frameChanged = false;
    Rect area(Point(), bounds().size);
    if (!sameRect(area, m_scrollView->frame())) {
        m_scrollView->setFrame(area);
        updateContentSize();
        frameChanged = true;
    }

    for (std::uint32_t i : visibleIndices()) {
        if (!m_imageViews[i])
            loadRow(i);
    }
    for (size_t i = 0; i < m_imageViews.size(); ++i) {
        if (m_imageViews[i])
            m_imageViews[i]->setCenter(rowCenter(static_cast<std::int32_t>(i)));
    }
    double x = m_scrollView->contentOffset().x;
    // A pass without scrolling keeps the last known direction. Going from offset 100 to 80 sets
    // the flag, and rowsAhead then puts the row on the left first.
    if (x != m_laidOutOffset)
        m_movesBack = x < m_laidOutOffset;
    m_laidOutOffset = x;
    scheduleFillAhead();

    View* control = m_selectionControl.get();
    if (!control)
        return;
    control->setBounds(Rect(0, 0, m_rowHeight, m_scrollView->bounds().height()));
    // A changed strip height moves the vertical middle of the rows, and the control follows at
    // once without animation.
    if (m_selectedIndex >= 0 && control->center().y != rowCenter(m_selectedIndex).y)
        control->setCenter(rowCenter(m_selectedIndex));
    // A centre at the origin means the control has not been placed yet, and a slide would start
    // from the corner.
    if (control->center() == Point(0, 0))
        m_shouldAnimateSelectionLayer = false;
    if (!dragOfControlInProgress()) {
        if (m_selectedIndex < 0) {
            control->setHidden(true);
        } else {
            control->setHidden(false);
            // Set in the constructor and cleared here, so this places the control once, at the
            // first pass with a selection and no pan. From then on its place along the strip
            // follows the scrolling and dragging.
            if (m_moveSelectorOnLayout) {
                Point target = rowCenter(m_selectedIndex);
                if (m_shouldAnimateSelectionLayer) {
                    View::beginAnimations("slidingdrag1");
                    View::setAnimationDuration(0.3);
                    control->setCenter(target);
                    View::commitAnimations();
                } else {
                    control->setCenter(target);
                }
                m_moveSelectorOnLayout = false;
            }
        }
        m_shouldAnimateSelectionLayer = false;
    }
    // A new width changes the scroll range, so the same row needs another offset.
    if (frameChanged)
        syncToSelection(false, false);
}

bool oppositeScrollCtrl::loadRow(std::uint32_t index)
{
    if (!m_delegate || index >= m_imageViews.size() || m_imageViews[index])
        return false;
    auto view = m_delegate->imageForIndex(*this, index);
    // The delegate may have reloaded the strip meanwhile.
    if (!view || index >= m_imageViews.size())
        return false;
    // Rows go in below the control, or a row loaded later would cover it.
    if (m_selectionControl && m_selectionControl->superview() == m_scrollView.get())
        m_scrollView->insertSubviewBelowSubview(view, m_selectionControl.get());
    else
        m_scrollView->addSubview(view);
    m_imageViews[index] = view;
    view->setCenter(rowCenter(static_cast<std::int32_t>(index)));
    return true;
}

// A row is filled before it comes into sight: its view is laid out and drawn
// (its text shaped, its pictures made) on a frame of its own, instead of on
// the frame where it first shows beside the rest of a scroll.
std::vector<std::uint32_t> oppositeScrollCtrl::rowsAhead() const
{
    std::vector<std::uint32_t> rows;
    auto visible = visibleIndices();
    if (visible.empty())
        return rows;
    std::int64_t before = static_cast<std::int64_t>(visible.front()) - 1;
    std::int64_t after = static_cast<std::int64_t>(visible.back()) + 1;
    std::int64_t order[2] = { after, before };
    if (m_movesBack)
        std::swap(order[0], order[1]);
    for (std::int64_t row : order) {
        if (row >= 0 && row < static_cast<std::int64_t>(m_imageViews.size()) && !m_imageViews[row])
            rows.push_back(static_cast<std::uint32_t>(row));
    }
    return rows;
}

void oppositeScrollCtrl::scheduleFillAhead()
{
    // One timer runs at a time, and none starts when both neighbours are loaded, which is what
    // ends the chain.
    if (m_fillAheadTimer || !m_delegate || rowsAhead().empty())
        return;
    std::weak_ptr<View> weak = weak_from_this();
    m_fillAheadTimer = Timer::scheduled(kFillAheadDelay, false, [this, weak] {
        // The lock keeps the strip alive while the row is loaded, and fails if the strip is
        // already gone. This needs a strip held by a shared_ptr.
        if (auto self = weak.lock())
            fillAhead();
    });
}

void oppositeScrollCtrl::stopFillAhead()
{
    if (m_fillAheadTimer)
        m_fillAheadTimer->invalidate();
    m_fillAheadTimer.reset();
}

void oppositeScrollCtrl::fillAhead()
{
    // The timer that has just fired must be dropped first, or scheduleFillAhead would take it for
    // a pending one and stop the chain.
    stopFillAhead();
    auto rows = rowsAhead();
    // A row the delegate has no view for yet is asked again after the next layout pass.
    if (rows.empty() || !loadRow(rows.front()))
        return;
    scheduleFillAhead();
}

// Selection ----------------------------------------------------------------------

void oppositeScrollCtrl::reportSelection(std::int64_t index)
{
    if (m_delegate)
        m_delegate->didSelectAtIndex(*this, static_cast<std::uint32_t>(index));
}

// Layout has to run before the scroll, since it loads the visible rows and syncToSelection reads
// the centre of the selected row's view. This overload does not call the delegate itself; a report
// can still come from the scrolling it starts.
void oppositeScrollCtrl::setSelectedIndex(std::int32_t index)
{
    m_selectedIndex = index;
    setNeedsLayout();
    layoutIfNeeded();
    syncToSelection(false, true);
}

void oppositeScrollCtrl::setSelectedIndex(std::int32_t index, bool animated)
{
    m_selectedIndex = index;
    setNeedsLayout();
    layoutIfNeeded();
    syncToSelection(false, animated);
    if (!animated)
        reportSelection(index);
}

// The flag is raised before the scroll starts. While it is set, scrollViewDidScroll does not
// select and report the rows that the control passes on its way to the chosen one.
void oppositeScrollCtrl::setSelectedIndexInteractive(std::int32_t index)
{
    m_processingSingleTap = true;
    setSelectedIndex(index);
}

// Finds the centre of a row and scrolls to the percentage at which the control stands on it. The
// row is the selected one, or with fromControl the one under the control. With 10 rows of 50 and a
// control 50 wide, row 3 has its centre at 175, so the percentage is (175 - 25) / (500 - 50) =
// 33.3. In a strip 200 wide movedTo makes that offset 100.
void oppositeScrollCtrl::syncToSelection(bool fromControl, bool animated)
{
    if (m_selectedIndex < 0 || !m_selectionControl)
        return;
    double target = 0;
    std::int64_t n = static_cast<std::int64_t>(m_imageViews.size());
    Point controlCenter = m_selectionControl->center();
    if (!fromControl) {
        if (m_selectedIndex >= n)
            return;
        if (View* row = m_imageViews[m_selectedIndex].get()) {
            // The view of one of the first two rows can be missing when the content stands further
            // on. A negative target is clamped to 0 percent, which scrolls to the start, where the
            // row gets loaded.
            target = row->center().x;
        } else if ((m_selectedIndex == 0 && n > 1) || (m_selectedIndex == 1 && n > 2)) {
            target = -100.0;
        } else {
            return;
        }
    } else {
        std::int32_t under = loadedRowAt(controlCenter);
        if (under >= 0) {
            target = m_imageViews[under]->center().x;
        } else {
            // The control is over no loaded row. Right of the last loaded one it goes back to that
            // row; elsewhere the target 0 leads to the start.
            target = 0;
            for (auto it = m_imageViews.rbegin(); it != m_imageViews.rend(); ++it) {
                if (*it) {
                    if (controlCenter.x > (*it)->frame().maxX())
                        target = (*it)->center().x;
                    break;
                }
            }
        }
    }
    double sw = m_selectionControl->bounds().width();
    double cw = m_scrollView->contentSize().width;
    // Content as wide as the control leaves nothing to divide by, and counts as 0 percent.
    double percent = cw - sw != 0 ? std::clamp((target - sw / 2) / (cw - sw) * 100, 0.0, 100.0) : 0;
    // If the control already stands on the target, there may be no scroll whose end would clear
    // the flag.
    if (m_processingSingleTap && controlCenter.x == target)
        m_processingSingleTap = false;
    movedTo(percent, 0, 1, animated);
}

// Snaps to the loaded row under the control. Failing that, a control beyond the centre of the last
// loaded row selects the last row of the strip, and one left of the first loaded centre selects
// row 0. In a gap between loaded rows the selection stays as it is.
void oppositeScrollCtrl::syncSelection()
{
    if (!m_selectionControl)
        return;
    Point center = m_selectionControl->center();
    std::int32_t under = loadedRowAt(center);
    if (under >= 0) {
        setSelectedIndexInteractive(under);
        return;
    }
    std::int32_t n = static_cast<std::int32_t>(m_imageViews.size());
    if (n == 0)
        return;
    double lastCenter = 0;
    for (auto it = m_imageViews.rbegin(); it != m_imageViews.rend(); ++it) {
        if (*it) {
            lastCenter = (*it)->center().x;
            break;
        }
    }
    if (center.x > lastCenter) {
        setSelectedIndexInteractive(n - 1);
        return;
    }
    for (auto& row : m_imageViews) {
        if (row) {
            if (center.x < row->center().x)
                setSelectedIndexInteractive(0);
            return;
        }
    }
}

// Takes a percentage of the scroll range, the content width less the visible width. A mode below
// 1, used while the control is dragged, jumps there so that the content keeps up with the finger.
// Other modes may animate, and an animated move to the present offset is left out.
void oppositeScrollCtrl::movedTo(double percent, double, int mode, bool animated)
{
    double cw = m_scrollView->contentSize().width;
    double bw = m_scrollView->bounds().width();
    Point current = m_scrollView->contentOffset();
    Point offset((cw - bw) * percent / 100, current.y);
    if (cw < bw) {
        // The content stays centred whatever is asked, so the scroll view reports nothing.
        m_scrollView->setContentOffset(offset);
        scrollViewDidScroll(*m_scrollView);
        scrollViewDidEndScrollingAnimation(*m_scrollView);
        return;
    }
    if (mode < 1)
        m_scrollView->setContentOffset(offset);
    else if (!animated || offset != current)
        m_scrollView->setContentOffset(offset, animated);
}

void oppositeScrollCtrl::stopSnapTimer()
{
    if (m_syncScrollTimer)
        m_syncScrollTimer->invalidate();
    m_syncScrollTimer.reset();
}

void oppositeScrollCtrl::timerSyncEvent()
{
    stopSnapTimer();
    syncSelection();
}

void oppositeScrollCtrl::removeFromSuperview()
{
    // Both timers stop, so a strip taken off its parent does not snap or load rows afterwards.
    stopSnapTimer();
    stopFillAhead();
    View::removeFromSuperview();
}

// Scrolling ----------------------------------------------------------------------

void oppositeScrollCtrl::scrollViewDidScroll(ScrollView&)
{
    View* control = m_selectionControl.get();
    if (m_selectedIndex >= 0 && control) {
        double cw = m_scrollView->contentSize().width;
        double bw = m_scrollView->bounds().width();
        double sw = control->bounds().width();
        double x = m_scrollView->contentOffset().x;
        // The reverse of syncToSelection: with content 500 wide in a strip of 200, offset 100 is
        // 33.3 percent, and a control 50 wide gets its centre at 0.333 * 450 + 25 = 175, the
        // middle of row 3.
        double percent = cw - bw != 0 ? x / (cw - bw) * 100 : x * 100;
        std::optional<std::int32_t> candidate;
        if (cw - bw >= 0) {
            control->setCenter(Point(percent * (cw - sw) / 100 + sw / 2, control->center().y));
            std::int32_t under = loadedRowAt(control->center());
            if (!m_processingSingleTap && under >= 0 && under != m_selectedIndex)
                candidate = under;
        } else {
            // Content narrower than the strip does not scroll, so the offset says nothing about
            // the control's place. A tap puts the control on the selected row, and a drag takes
            // the row under it. The selection is reported even when it stays the same.
            candidate = m_selectedIndex;
            bool loaded = static_cast<size_t>(m_selectedIndex) < m_imageViews.size() && m_imageViews[m_selectedIndex];
            if (m_processingSingleTap && loaded) {
                control->setCenter(m_imageViews[m_selectedIndex]->center());
            } else if (m_selectorSwipe) {
                std::int32_t under = loadedRowAt(control->center());
                if (under >= 0)
                    candidate = under;
            }
        }
        if (candidate && m_enableDidScroll) {
            m_selectedIndex = *candidate;
            reportSelection(*candidate);
        }
    }
    // A snap that is still waiting would pull against this scroll. The layout pass then loads the
    // rows that have come into sight.
    stopSnapTimer();
    setNeedsLayout();
}

void oppositeScrollCtrl::scrollViewWillBeginDragging(ScrollView&)
{
    if (m_delegate)
        m_delegate->scrollWillStartAnimation();
}

void oppositeScrollCtrl::scrollViewDidEndScrollingAnimation(ScrollView&)
{
    if (m_processingVelocity) {
        // Cleared before the snap, because with narrow content movedTo calls this method again
        // directly, and a flag still set would repeat the snap without end.
        m_processingVelocity = false;
        syncSelection();
    }
    m_processingSingleTap = false;
    if (m_delegate)
        m_delegate->scrollDidEndAnimation();
}

void oppositeScrollCtrl::scrollViewDidEndDecelerating(ScrollView&)
{
    m_shouldAnimateSelectionLayer = true;
    // A free scroll can stop with the control off a row's centre. At offset 110 of a range of 300,
    // with 10 rows of 50, the control's centre is 190; row 3 is under it, so the content goes back
    // to offset 100 and the centre to 175.
    syncToSelection(true, true);
    if (m_delegate)
        m_delegate->scrollDidEndAnimation();
}

// Gestures -----------------------------------------------------------------------

bool oppositeScrollCtrl::gestureRecognizerShouldBegin(GestureRecognizer& recognizer)
{
    return dynamic_cast<PanGestureRecognizer*>(&recognizer) || &recognizer == m_tapRecognizer.get()
        || &recognizer == m_tap2Recognizer.get();
}

void oppositeScrollCtrl::tappedSidebar(GestureRecognizer& recognizer)
{
    Point p = recognizer.locationInView(this);
    View* hit = hitTest(p, nullptr);
    // Taps count on the bare scroll view or on a row item. Another view that takes the hit, such
    // as one placed inside a row, keeps the tap to itself.
    if (!hit || (hit != m_scrollView.get() && !dynamic_cast<IoppositeScrollItem*>(hit)))
        return;
    // Measured in the scroll view, so the offset is included: x 175 with rows of 50 is row 3.
    double x = recognizer.locationInView(m_scrollView.get()).x;
    auto index = static_cast<std::int64_t>(x / m_rowHeight);
    std::int64_t n = static_cast<std::int64_t>(m_imageViews.size());
    if (index >= 0 && index <= n - 1 && n > 0) {
        // A single tap on the selected row starts no new scroll, but is still reported below. A
        // double tap selects the row again.
        if (!(index == m_selectedIndex && &recognizer == m_tapRecognizer.get())) {
            m_shouldAnimateSelectionLayer = true;
            setSelectedIndexInteractive(static_cast<std::int32_t>(index));
        }
    } else {
        setSelectedIndexInteractive(static_cast<std::int32_t>(n - 1));
    }
    reportSelection(index);
}

void oppositeScrollCtrl::pressedSidebar(PanGestureRecognizer& pan)
{
    View* control = m_selectionControl.get();
    Point inScroll = pan.locationInView(m_scrollView.get());
    bool insideControl = control && control->isUserInteractionEnabled() && control->frame().contains(inScroll);
    double cw = m_scrollView->contentSize().width;
    double bw = m_scrollView->bounds().width();

    switch (pan.state()) {
    case GestureRecognizerState::Began: {
        // A pan that starts beside the control is left to the scroll view's own scrolling.
        if (!insideControl)
            return;
        m_selectorSwipe = true;
        // The finger now moves the control, and the scroll view must not follow the same finger.
        // Scrolling is turned on again when the pan ends, is cancelled or fails.
        m_scrollView->setScrollEnabled(false);
        double half = control->bounds().width() / 2;
        double lx = pan.locationInView(control).x;
        m_selectorDelta = pan.velocityInView(this).x > 0 ? half - lx : lx - half;
        return;
    }
    case GestureRecognizerState::Changed: {
        if (!m_selectorSwipe || !control)
            return;
        double W = bounds().width();
        double sw = control->bounds().width();
        double x = pan.locationInView(this).x - 0.5 * m_selectorDelta;
        // The finger's place in the strip becomes the scroll percentage. In a strip 200 wide with
        // a control 50 wide, x 100 gives (100 - 25) / 150 = 50 percent, which is offset 150 when
        // the range is 300.
        double percent = W - sw != 0 ? std::clamp((x - sw / 2) / (W - sw) * 100, 0.0, 100.0) : 0;
        movedTo(percent, 0, -1, true);
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires, when the strip is narrower than the control.
        x = std::clamp(x, sw / 2, std::max(sw / 2, W - sw / 2));
        Point inStrip(x, control->center().y);
        // The conversion comes after movedTo because it depends on the new offset: x 100 in the
        // strip at offset 150 is 250 in the content.
        control->setCenter(m_scrollView->convertPointFromView(inStrip, this));
        if (cw < bw)
            reportSelection(m_selectedIndex);
        return;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed: {
        m_scrollView->setScrollEnabled(true);
        if (insideControl) {
            Point velocity = pan.velocityInView(this);
            if (std::fabs(velocity.x) < kThrowSpeed) {
                syncSelection();
            } else if (m_selectorSwipe) {
                // The end of the scroll animation sees this flag and snaps to a row.
                m_processingVelocity = true;
                // A release at 1000 points per second along the strip gives t = 0.5, so the
                // content travels up to 500 points in 1 second.
                double t = std::hypot(velocity.x, velocity.y) / 200 * 0.1;
                // The throw continues from where the content stands.
                double target = m_scrollView->contentOffset().x + velocity.x * t;
                // The lower limit is applied last, so a negative range, from content narrower than
                // the strip, ends at 0.
                target = std::max(0.0, std::min(target, cw - bw));
                m_scrollView->setContentOffset(Point(target, m_scrollView->contentOffset().y),
                    MediaTimingFunction::functionWithName(MediaTimingFunction::Name::EaseOut), 2 * t);
            }
            m_selectorSwipe = false;
        }
        // Each end of a pan starts the wait afresh, whether or not the control was dragged. A
        // scroll in the meantime cancels it through scrollViewDidScroll.
        stopSnapTimer();
        std::weak_ptr<View> weak = weak_from_this();
        m_syncScrollTimer = Timer::scheduled(kSnapDelay, false, [this, weak] {
            if (auto self = weak.lock())
                timerSyncEvent();
        });
        return;
    }
    default:
        return;
    }
}
