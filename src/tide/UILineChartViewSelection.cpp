// The line chart's answers to the user: finding the value and the line under
// a finger or the slider's thumb, the selection bar, the delayed deselection,
// keeping the plotting area and the footer in step, and scrolling to an index.
#include "tide/UILineChartView.h"

#include "platform/runtime/Timer.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

// Turns a finger or the slider's thumb into a selected line and value, and keeps the two scrolling
// parts together. A point in the lines' content coordinates goes to lineIndexForPoint for the
// nearest curve and then, in selectAt, to horizontalIndexForPoint for the nearest value; selectAt
// tells the delegate and places the bar in the chart's own coordinates. The line picked at the
// start of a drag is kept in the lines view until the selection ends. Slider changes and pans
// restart one timer, which finally calls touchesEndedOrCancelled.
zx::Point UILineChartView::clampPoint(zx::Point p, const zx::Rect& r, float padding)
{
    // The upper limit is applied last and wins when the area is narrower than two paddings. With
    // width 300 and padding 10, x = -5 becomes 10 and x = 320 becomes 290; with width 15, x = 3
    // ends at 5.
    return zx::Point(std::min(std::max(p.x, r.origin.x + padding), r.size.width - padding),
        std::min(std::max(p.y, r.origin.y + padding), r.size.height - padding));
}

// Finds the value nearest to the point's x: clamp 0 looks only at or left of it, 1 only at or
// right of it, 2 on both sides. The whole line is scanned, so the positions need not be sorted.
uint32_t UILineChartView::horizontalIndexForPoint(zx::Point point, int clamp, const UILineChartLine& line)
{
    uint32_t answer = kNoIndex;
    double best = 2147483648.0;
    for (uint32_t i = 0; i < line.size(); ++i) {
        double x = line[i].position.x;
        bool qualifies = clamp == 2 || (clamp == 0 && x <= point.x) || (clamp == 1 && x >= point.x);
        if (!qualifies)
            continue;
        double distance = std::fabs(x - point.x);
        // The strict comparison keeps the earlier value on a tie: with values at 0 and 10, x = 5
        // gives index 0.
        if (distance < best) {
            best = distance;
            answer = i;
        }
    }
    // When no value lies on the asked side the last index is returned, whichever side that was;
    // only an empty line gives kNoIndex.
    if (answer == kNoIndex)
        return line.empty() ? kNoIndex : uint32_t(line.size() - 1);
    return answer;
}

// Uses the longest line as the ruler for the x positions. Without any line an empty one stands in,
// and the answer is kNoIndex.
uint32_t UILineChartView::horizontalIndexForPoint(zx::Point point, int clamp) const
{
    const UILineChartLine* line = longestLine();
    return horizontalIndexForPoint(point, clamp, line ? *line : UILineChartLine {});
}

// Compares the point's height with each curve's height at the same x, interpolated between the
// values on either side. Heights of 40 at x = 10 and 60 at x = 20 give 50 at x = 15. Returns -1
// when no line can be compared.
int32_t UILineChartView::lineIndexForPoint(zx::Point point)
{
    uint32_t left = horizontalIndexForPoint(point, 0);
    uint32_t right = horizontalIndexForPoint(point, 1);
    if (!m_lineDataSource || !m_linesView)
        return -1;
    uint32_t lines = m_lineDataSource->numberOfLinesInLineChartView(*this);
    double height = m_linesView->bounds().height();
    double p = padding();
    // Turns y, which grows downwards, into a height above the bottom edge, held inside the padding
    // as the touch points are. The inner std::max keeps the upper bound from falling below the
    // lower one in a view shorter than two paddings, which std::clamp does not allow.
    auto heightOf
        = [&](const UILineChartPoint& q) { return std::clamp(height - q.position.y, p, std::max(p, height - p)); };
    int32_t answer = -1;
    // The best distance is kept as a whole number: a later line must be
    // closer by the fraction to win.
    int64_t best = 2147483647;
    for (uint32_t l = 0; l < lines && l < m_chartData.size(); ++l) {
        const auto& line = m_chartData[l];
        // The two indices come from the longest line, so a shorter line may not reach them and is
        // left out.
        if (right == kNoIndex || line.size() <= right || left >= line.size())
            continue;
        const auto& a = line[left];
        const auto& b = line[right];
        double span = b.position.x - a.position.x;
        if (span == 0)
            continue; // no width to interpolate over
        double interpolated = heightOf(a) + (point.x - a.position.x) * (heightOf(b) - heightOf(a)) / span;
        double distance = std::fabs(interpolated - (height - point.y));
        if (distance < double(best)) {
            // A distance of 3.7 is stored as 3, so a later line at 3.2 does not replace it, while
            // one at 2.9 does.
            best = int64_t(distance);
            answer = int32_t(l);
        }
    }
    return answer;
}

// ---- Selecting ----------------------------------------------------------------------

void UILineChartView::selectLine(int32_t line, bool animated)
{
    // Both views must hold the same line, since one draws the curves and the other the dots; -1
    // clears the choice in both.
    if (m_linesView)
        m_linesView->setSelectedLineIndex(line, animated);
    if (m_dotsView)
        m_dotsView->setSelectedLineIndex(line, animated);
}

// The entry for the slider's thumb. The point is in the content coordinates of the scroll view, so
// it moves with the offset and has to be converted before the delegate can use it as a place in
// the chart. In state 1 nothing can be selected.
void UILineChartView::touchesBeganOrMovedWithPoint(zx::Point linesViewPoint)
{
    if (state() == 1 || m_chartData.empty())
        return;
    zx::Point chartPoint
        = m_linesScrollView ? convertPointFromView(linesViewPoint, m_linesScrollView.get()) : linesViewPoint;
    selectAt(linesViewPoint, chartPoint);
}

// The entry for fingers. A touch takes precedence over the gesture, and handlePanGesture passes an
// empty set so that its own location is used.
void UILineChartView::touchesBeganOrMovedWithTouches(const zx::TouchSet& touches, zx::GestureRecognizer* gesture)
{
    if (state() == 1 || m_chartData.empty() || !m_linesView)
        return;
    zx::Point inLines, inChart;
    if (!touches.empty()) {
        inLines = touches.front()->locationInView(m_linesView.get());
        inChart = touches.front()->locationInView(this);
    } else if (gesture) {
        inLines = gesture->locationInView(m_linesView.get());
        inChart = gesture->locationInView(this);
    } else {
        return;
    }
    // Only the point used for the lookup is clamped; the delegate gets the finger's real place in
    // the chart.
    selectAt(clampPoint(inLines, m_linesView->bounds(), padding()), inChart);
}

void UILineChartView::selectAt(zx::Point point, zx::Point chartTouchPoint)
{
    // A line already selected is kept, so a drag does not jump to another curve where two of them
    // cross. The nearest line is looked up only when none is selected.
    int32_t line = m_linesView && m_linesView->selectedLineIndex() != -1 ? m_linesView->selectedLineIndex()
                                                                         : lineIndexForPoint(point);
    if (line < 0 || size_t(line) >= m_chartData.size() || m_chartData[size_t(line)].empty())
        return;
    // The index is searched on the chosen line itself, so it is valid there even when another line
    // is longer.
    uint32_t index = horizontalIndexForPoint(point, 2, m_chartData[size_t(line)]);
    if (m_lineDelegate) {
        // The delegate hears of each selection twice, first with the touch point and then without
        // it, so a delegate that overrides both forms acts twice.
        m_lineDelegate->lineChartViewDidSelectLineAtIndex(*this, uint32_t(line), index, chartTouchPoint);
        m_lineDelegate->lineChartViewDidSelectLineAtIndex(*this, uint32_t(line), index);
        if (auto colour = m_lineDelegate->lineChartViewVerticalSelectionColorForLineAtLineIndex(*this, uint32_t(line)))
            m_verticalSelectionView->setBgColor(colour);
    }
    if (!m_verticalSelectionView)
        return;
    double barWidth = m_verticalSelectionView->frame().width();
    // From content to visible coordinates: a point at 500 in a plotting area scrolled by 400
    // stands at 100.
    double px = m_linesScrollView ? point.x - m_linesScrollView->contentOffset().x : point.x;
    double limit = bounds().width() - barWidth;
    // Centres the bar on the point and keeps it between the left edge and the limit. A bar 9 wide
    // at 100 starts at 100 - 5 = 95.
    double x = std::min(limit, std::max(px - std::ceil(barWidth * 0.5), 0.0));
    if (labelView())
        x += labelView()->frame().maxX();
    bool intoPadding
        = m_lineDataSource && m_lineDataSource->shouldExtendSelectionViewIntoHeaderPaddingForChartView(*this);
    // The bar starts right under the header when it may cover the header's padding, otherwise
    // below that padding.
    double y = headerHeight() + (intoPadding ? 0 : headerPadding());
    zx::Rect f = m_verticalSelectionView->frame();
    m_verticalSelectionView->setFrame(zx::Rect(x, y, f.width(), f.height()));
    setVerticalSelectionViewVisible(true, true);
}

// Ends the selection: the bar fades, the delegate is told, and the line goes back to -1, so that
// the next drag looks for the nearest line again.
void UILineChartView::touchesEndedOrCancelled()
{
    if (state() == 1 || m_chartData.empty())
        return;
    setVerticalSelectionViewVisible(false, true);
    if (m_lineDelegate)
        m_lineDelegate->didDeselectLineInLineChartView(*this);
    if (m_showsLineSelection)
        selectLine(-1, true);
}

void UILineChartView::setVerticalSelectionViewVisible(bool visible, bool animated)
{
    // The flag is stored even without a bar, and syncContentOffset reads it to decide whether a
    // selection is in progress.
    m_verticalSelectionViewVisible = visible;
    if (!m_verticalSelectionView)
        return;
    auto bar = m_verticalSelectionView;
    // The closure reads the flag when it runs, not when it is made, and holds its own reference to
    // the bar.
    auto apply = [this, bar] { bar->setAlpha(m_verticalSelectionViewVisible ? 1.0 : 0.0); };
    if (!animated) {
        apply();
        return;
    }
    // Starting from the current state lets a bar that is still fading out come back from its
    // present alpha without a jump.
    animateWithDuration(0.25, 0, zx::ViewAnimationOptionBeginFromCurrentState, apply);
}

// Hiding is separate from the alpha used for a selection, so a bar switched off here stays out of
// sight although selections go on changing its alpha.
void UILineChartView::setShowsVerticalSelection(bool shows)
{
    m_showsVerticalSelection = shows;
    if (m_verticalSelectionView)
        m_verticalSelectionView->setHidden(!shows);
}

// ---- The slider as scrubber ------------------------------------------------------------

zx::Slider* UILineChartView::slider() const
{
    // Gives nullptr when the slider's place is empty or holds some other view, so callers test the
    // result.
    return dynamic_cast<zx::Slider*>(sliderView());
}

zx::Point UILineChartView::thumbPoint() const
{
    auto* s = slider();
    if (!s || !m_linesScrollView)
        return zx::Point();
    // The value is used as a fraction of the width, which fits a range of 0 to 1: 0.25 on a slider
    // 320 wide gives 80.
    zx::Point p(s->value() * s->bounds().width(), s->bounds().height() * 0.5);
    // Content coordinates of the scroll view: its bounds' origin is the offset.
    return s->convertPointToView(p, m_linesScrollView.get());
}

void UILineChartView::sliderTapped(zx::TapGestureRecognizer& tap)
{
    auto* s = slider();
    if (!s || s->bounds().width() <= 0)
        return;
    double x = tap.locationInView(s).x;
    // Maps the tap's share of the width onto the slider's range. At x = 80 of 320 and a range of 0
    // to 1 the value is 0.25. The check above keeps a slider without width from dividing by zero.
    s->setValue(s->minimumValue() + x / s->bounds().width() * (s->maximumValue() - s->minimumValue()), true);
    sliderValueChanged();
}

void UILineChartView::setSliderValue(float value)
{
    auto* s = slider();
    if (!s)
        return;
    s->setValue(value, true);
    sliderValueChanged();
}

void UILineChartView::sliderValueChanged()
{
    if (!m_linesScrollView || !slider())
        return;
    zx::Point thumb = thumbPoint();
    // The line has to be chosen before the next call, because selectAt keeps whatever line it
    // finds selected.
    if (m_showsLineSelection)
        selectLine(lineIndexForPoint(thumb), true);
    touchesBeganOrMovedWithPoint(thumb);
    // Each change starts the delay afresh, so the selection lasts until the slider has rested for
    // kDeselectionDelay.
    startDeselectionTimer(true);
}

// Moves the slider under the finger without animation and selects as the pan goes on. The start
// only picks the line, each change selects a value, and the end leaves the bar standing until the
// timer runs out.
void UILineChartView::handlePanGesture(zx::PanGestureRecognizer& pan)
{
    if (auto* s = slider(); s && s->bounds().width() > 0) {
        double x = pan.locationInView(s).x;
        s->setValue(s->minimumValue() + x / s->bounds().width() * (s->maximumValue() - s->minimumValue()), false);
        startDeselectionTimer(true);
    }
    switch (pan.state()) {
    case zx::GestureRecognizerState::Began:
        if (m_linesView && m_showsLineSelection) {
            zx::Point p = clampPoint(pan.locationInView(m_linesView.get()), m_linesView->bounds(), padding());
            selectLine(lineIndexForPoint(p), true);
        }
        break;
    case zx::GestureRecognizerState::Changed:
        touchesBeganOrMovedWithTouches({}, &pan);
        break;
    case zx::GestureRecognizerState::Ended:
    case zx::GestureRecognizerState::Cancelled:
    case zx::GestureRecognizerState::Failed:
        startDeselectionTimer(true);
        break;
    default:
        break;
    }
}

// Drops the pending timer before starting another, so at most one waits; with false it only stops.
// The timer holds the chart weakly, so a chart that has gone is neither kept alive nor called.
void UILineChartView::startDeselectionTimer(bool start)
{
    if (m_pSliderDeselectTimer) {
        if (m_pSliderDeselectTimer->isValid())
            m_pSliderDeselectTimer->invalidate();
        m_pSliderDeselectTimer.reset();
    }
    if (!start)
        return;
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_pSliderDeselectTimer = zx::Timer::scheduled(kDeselectionDelay, false, [weak] {
        if (auto self = std::static_pointer_cast<UILineChartView>(weak.lock()))
            self->sliderDeselectionTimer();
    });
}

void UILineChartView::sliderDeselectionTimer()
{
    // The timer has fired and does not repeat, so it is forgotten before the selection is ended.
    m_pSliderDeselectTimer.reset();
    touchesEndedOrCancelled();
}

// ---- Gestures ---------------------------------------------------------------------------

bool UILineChartView::gestureRecognizerShouldBegin(zx::GestureRecognizer& recognizer)
{
    // The location is taken in the same view's coordinates as its bounds, which also holds for a
    // scrolled view whose bounds start at the offset. A view that does not exist contains nothing.
    auto inside = [&](zx::View* view) { return view && view->bounds().contains(recognizer.locationInView(view)); };
    if (dynamic_cast<zx::TapGestureRecognizer*>(&recognizer))
        return inside(sliderView()) || inside(m_linesScrollView.get()) || inside(footerView());
    if (dynamic_cast<zx::PanGestureRecognizer*>(&recognizer)) {
        // With a slider, pans begin only on the slider; without one, only on the footer; with
        // neither, anywhere. A pan over the plotting area is thus refused whenever one of the two
        // exists.
        if (sliderView())
            return inside(sliderView());
        if (footerView())
            return inside(footerView());
        return true;
    }
    return true;
}

// A pan shares its touches with no other recognizer, so one drag does not scrub and scroll at
// once; the other kinds may run side by side.
bool UILineChartView::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    zx::GestureRecognizer& recognizer, zx::GestureRecognizer&)
{
    return dynamic_cast<zx::PanGestureRecognizer*>(&recognizer) == nullptr;
}

// Between two pans the other one waits until this one has failed, so a drag is offered to the
// chart first. Other pairs do not wait.
bool UILineChartView::gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(
    zx::GestureRecognizer& recognizer, zx::GestureRecognizer& other) const
{
    return dynamic_cast<zx::PanGestureRecognizer*>(&recognizer) && dynamic_cast<zx::PanGestureRecognizer*>(&other);
}

// ---- Scrolling ----------------------------------------------------------------------------

void UILineChartView::syncContentOffset(UITideCustomScrollView& scrollView, zx::Point point)
{
    // Without a scrolling footer there is nothing to keep in step, and the report ends here
    // without reaching m_delegateCustomScroll.
    auto* footer = dynamic_cast<zx::ScrollView*>(footerView());
    if (!footer)
        return;
    // The partner is whichever of the two did not report; a sender other than the footer counts as
    // the plotting area.
    zx::View* other = &scrollView == footer ? static_cast<zx::View*>(m_linesScrollView.get()) : footer;
    // The partner follows without telling anyone, so the two never echo.
    if (auto* partner = dynamic_cast<UITideCustomScrollView*>(other))
        partner->setContentOffsetRaw(point);
    if (m_delegateCustomScroll)
        m_delegateCustomScroll->syncContentOffset(scrollView, point);
    if (!slider() || !m_linesScrollView || !m_verticalSelectionViewVisible || !m_lineDelegate || m_chartData.empty())
        return;
    // The selection follows the content under the fixed thumb.
    // The thumb over the content at the new offset (a report comes before the plotting area moves).
    zx::Point thumb = thumbPoint();
    // Moves the thumb's point by the distance still to be scrolled: with the area at 400, a report
    // of 430 and a thumb over 500, the value under 530 is selected. If the area already stands at
    // the reported offset, this adds nothing.
    thumb.x += point.x - m_linesScrollView->contentOffset().x;
    uint32_t index = horizontalIndexForPoint(thumb, 2, m_chartData.front());
    // The thumb stays where it is, so the bar is not moved and its centre serves as the touch
    // point. The deselection timer is not restarted either.
    m_lineDelegate->lineChartViewDidSelectLineAtIndex(*this, 0, index, m_verticalSelectionView->center());
}

// Scrolls so that the index stands at the left edge, in the middle for type 1 or at the right edge
// for type 2. With 0.5 points per index and a width of 300, index 1440 lies at 720 and gives
// offsets of 720, 570 and 420. An index too near the start stops at offset 0.
void UILineChartView::centerAtIndex(uint32_t index, int32_t type)
{
    if (!m_linesScrollView)
        return;
    double w = getWidthPerIndex();
    double width = m_linesScrollView->bounds().width();
    double o = type == 1 ? width / 2 : type == 2 ? width : 0;
    double x = std::max(0.0, w * index - o);
    auto scroll = m_linesScrollView;
    animateWithDuration(0.25, [scroll, x] { scroll->setContentOffset(zx::Point(x, 0)); });
}
