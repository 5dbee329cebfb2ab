/*
 * Lays out a scrolling line chart and answers the drawing views' questions from its data source
 * and delegate. reloadData drops the cached value range, turns raw values into points and then
 * builds the scroll view, lines view, marker views, selection bar and grid, in an order where
 * later views are placed against earlier ones. The drawing views call back for colours, widths and
 * markers while they reload. setState ends a reload by applying opacity and frames, and it also
 * animates changes of state. deinit takes the built views apart again.
 */
#include "tide/UILineChartView.h"

#include "tide/UILineChartFooterView.h"
#include "tide/UILineChartLabelView.h"

#include "platform/runtime/Timer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marks a cached range value as not known. computeRange fills the caches that hold it, and
// reloadData hands the labels an empty range while either displayed limit still holds it.
constexpr float kUncomputed = -1.0f;

}

std::shared_ptr<UILineChartView> UILineChartView::create(const zx::Rect& frame)
{
    auto chart = std::make_shared<UILineChartView>(frame);
    return chart;
}

UILineChartView::UILineChartView(const zx::Rect& frame)
    : UIBaseChartView(frame)
{
    construct();
}

UILineChartView::~UILineChartView()
{
    startDeselectionTimer(false);
    // The scroll view is shared and may outlive the chart. Both of its pointers to the chart are
    // cleared, or a later scroll event would reach a destroyed object.
    if (m_linesScrollView) {
        m_linesScrollView->setDelegate(nullptr);
        m_linesScrollView->setDelegatecustom(nullptr);
    }
    // The footer may have been given another receiver since the last reload, so it is released
    // just when it still points at this chart.
    if (auto* footer = dynamic_cast<UITideCustomScrollView*>(footerView()); footer && footer->delegatecustom() == this)
        footer->setDelegatecustom(nullptr);
}

// The callbacks capture a plain this. The chart holds both recognizers, so a shared pointer in
// them would form a cycle, and shared_from_this cannot be used yet while the constructor runs.
void UILineChartView::construct()
{
    m_pan = zx::PanGestureRecognizer::create(
        [this](zx::GestureRecognizer& r) { handlePanGesture(static_cast<zx::PanGestureRecognizer&>(r)); });
    m_pan->setDelegate(this);
    addGestureRecognizer(m_pan);
    m_tap = zx::TapGestureRecognizer::create([this](zx::GestureRecognizer& r) {
        // A recognizer passes through several states; acting on Ended alone calls sliderTapped
        // once for a tap.
        if (r.state() == zx::GestureRecognizerState::Ended)
            sliderTapped(static_cast<zx::TapGestureRecognizer&>(r));
    });
    m_tap->setDelegate(this);
    addGestureRecognizer(m_tap);
}

void UILineChartView::setDataSource(UILineChartViewDataSource* dataSource)
{
    // The source is kept here under its line chart type and again in the base class, so both must
    // change together. setDelegate follows the same rule.
    m_lineDataSource = dataSource;
    setDataSourceBase(dataSource);
}

void UILineChartView::setDelegate(UILineChartViewDelegate* delegate)
{
    m_lineDelegate = delegate;
    setDelegateBase(delegate);
}

// ---- Geometry -----------------------------------------------------------------

double UILineChartView::headerHeight() const
{
    return headerView() ? headerView()->frame().height() : 0;
}

double UILineChartView::footerHeight() const
{
    return footerView() ? footerView()->frame().height() : 0;
}

double UILineChartView::sliderHeight() const
{
    return sliderView() ? sliderView()->frame().height() : 0;
}

// Measures the plot from the attached views' current frames. With bounds of 320 by 300, a label
// view from 0 to 40, header 30, footer 20, slider 30 and both paddings 5, x0 is 40, the width 280,
// the height 300 - 90 = 210 and the header offset 35.
UILineChartView::Geometry UILineChartView::geometry() const
{
    Geometry g;
    zx::Rect b = bounds();
    g.x0 = labelView() ? labelView()->frame().maxX() : b.minX();
    g.y0 = b.minY();
    g.width = b.width() - (labelView() ? labelView()->frame().width() : 0);
    g.height = availableHeight();
    g.headerOffset = headerHeight() + headerPadding();
    return g;
}

float UILineChartView::availableHeight() const
{
    return float(
        bounds().height() - headerHeight() - footerHeight() - sliderHeight() - headerPadding() - footerPadding());
}

// ---- Value range ----------------------------------------------------------------

float UILineChartView::offsetValue()
{
    // The offset comes through the ordinary value query, at index 0 of the special line
    // kOffsetLine. It is added to the limits shown by the labels, not to the plotted heights.
    return m_lineDelegate
        ? m_lineDelegate->lineChartViewVerticalValueForHorizontalIndex(*this, 0, UILineChartViewDelegate::kOffsetLine)
        : 0.0f;
}

// Walks the values of each line once and caches the limits. buildPoints needs both limits for each
// point it places, so without the cache each point would repeat the whole walk.
void UILineChartView::computeRange()
{
    if (m_cachedMinHeight != kUncomputed && m_cachedMaxHeight != kUncomputed)
        return;
    auto& self = *this;
    // The largest float gives way to the first real value. If it is still there after the loop, no
    // value was found and the displayed minimum stays unknown.
    float lowest = std::numeric_limits<float>::max();
    float highest = 0.0f;
    if (m_lineDataSource && m_lineDelegate) {
        uint32_t lines = m_lineDataSource->numberOfLinesInLineChartView(self);
        for (uint32_t l = 0; l < lines; ++l) {
            uint32_t count = m_lineDataSource->lineChartViewNumberOfVerticalValuesAtLineIndex(self, l);
            for (uint32_t h = 0; h < count; ++h) {
                float v = m_lineDelegate->lineChartViewVerticalValueForHorizontalIndex(self, h, l);
                // NaN stands for a missing value and takes no part in the range.
                if (std::isnan(v))
                    continue;
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
        }
    }
    if (m_cachedMinHeight == kUncomputed) {
        m_cachedMinHeight = lowest;
        if (lowest != std::numeric_limits<float>::max())
            m_cachedMinHeightValue = lowest + offsetValue();
    }
    if (m_cachedMaxHeight == kUncomputed) {
        m_cachedMaxHeight = highest;
        if (highest != 0.0f)
            m_cachedMaxHeightValue = highest + offsetValue();
    }
}

float UILineChartView::minimumValue()
{
    computeRange();
    // A fixed minimum can widen the range but not cut off data. With a lowest value of 0.4, a
    // fixed 0 gives 0 and a fixed 1 still gives 0.4. maximumValue does the same upwards.
    return hasMinimumValue() ? std::min(m_cachedMinHeight, fixedMinimumValue()) : m_cachedMinHeight;
}

float UILineChartView::maximumValue()
{
    computeRange();
    return hasMaximumValue() ? std::max(m_cachedMaxHeight, fixedMaximumValue()) : m_cachedMaxHeight;
}

// Scales a value to a height above the plot's bottom edge. With a range of 0 to 4 and 200
// available, 3 becomes 150.
float UILineChartView::normalizedHeightForRawHeight(float value)
{
    float low = minimumValue();
    float range = maximumValue() - low;
    // Covers equal limits, which would divide by zero, and a chart without values, where the
    // minimum is still the largest float and the range is negative.
    if (range <= 0)
        return 0;
    return (value - low) / range * availableHeight();
}

uint32_t UILineChartView::dataCount()
{
    if (!m_lineDataSource)
        return 0;
    auto& self = *this;
    uint32_t most = 0;
    uint32_t lines = m_lineDataSource->numberOfLinesInLineChartView(self);
    // Lines may differ in length. The longest one sets the spacing, so an index means the same x
    // on each line and shorter lines end early.
    for (uint32_t l = 0; l < lines; ++l)
        most = std::max(most, m_lineDataSource->lineChartViewNumberOfVerticalValuesAtLineIndex(self, l));
    return most;
}

// Of several equally long lines the first is returned, as the comparison is strict. The pointer
// leads into m_chartData and must not be kept across a reload or deinit.
const UILineChartLine* UILineChartView::longestLine() const
{
    const UILineChartLine* longest = nullptr;
    for (const auto& line : m_chartData) {
        if (!longest || line.size() > longest->size())
            longest = &line;
    }
    return longest;
}

zx::Size UILineChartView::getGraphAreaSize() const
{
    return m_linesView ? m_linesView->frame().size : zx::Size();
}

double UILineChartView::getWidthPerIndex() const
{
    const UILineChartLine* longest = longestLine();
    if (!m_linesScrollView || !longest || longest->empty())
        return 0;
    // A content width of 2800 for 1400 points gives 2 per index.
    return m_linesScrollView->contentSize().width / double(longest->size());
}

// Gives the index under the middle of the visible part. With a scroll view 280 wide, an offset of
// 420 and 2 per index, that is (140 + 420) / 2 = 280. The result may be fractional and is not
// limited to the data.
std::optional<double> UILineChartView::centerIndexForOffset(double offsetX) const
{
    double perIndex = getWidthPerIndex();
    // A positive width also guarantees that the scroll view used below exists.
    if (perIndex <= 0)
        return std::nullopt;
    return (m_linesScrollView->bounds().width() / 2 + offsetX) / perIndex;
}

double UILineChartView::visibleDateForIndex(double dateOfGraph, int32_t timeZoneOffset, double index)
{
    // One index stands for one minute and the sum is in seconds, so index 90 lies 5400 after the
    // start.
    return dateOfGraph + double(timeZoneOffset) + index * 60.0;
}

// ---- Reload -----------------------------------------------------------------------

void UILineChartView::reloadData()
{
    // Cleared before anything is built, because placing the points would otherwise use the limits
    // of the earlier data.
    m_cachedMinHeight = m_cachedMaxHeight = kUncomputed;
    m_cachedMinHeightValue = m_cachedMaxHeightValue = kUncomputed;
    Geometry g = geometry();
    // buildPoints comes first, as its height conversion also fills the range caches read further
    // down. The plotting area must stand before the marker views and the selection bar, which are
    // sized by it or inserted next to its views.
    buildPoints(g);
    buildPlottingArea(g);
    buildMarkerLayers(g);
    buildSelectionBar();

    m_linesView->reloadData();
    m_dotsView->reloadData();
    m_dotsViewBack->reloadData();
    if (labelView())
        labelView()->setNeedsDisplay();
    if (auto* labels = dynamic_cast<UILineChartLabelView*>(labelView())) {
        // Both limits must be known; half a range is treated like none.
        bool known = m_cachedMinHeightValue != kUncomputed && m_cachedMaxHeightValue != kUncomputed;
        labels->setDataRange(known ? zx::Size(m_cachedMinHeightValue, m_cachedMaxHeightValue) : zx::Size());
    }
    layoutAttachedViews();
    // Follows setDataRange above, because the grid copies its range from the label view.
    buildGrid();
    // The state is unchanged but is applied again, since the new views do not yet have the opacity
    // and frames that belong to it.
    setState(state(), false, true, {});
}

// Computes a position for each value across the full scrolling width. Missing values keep their
// place as hidden points, so indices in a line still match those of the data source.
void UILineChartView::buildPoints(const Geometry& g)
{
    m_chartData.clear();
    if (!m_lineDataSource || !m_lineDelegate)
        return;
    // The padding is left free at both ends. With a width of 280, 10 sections, padding 20 and 1381
    // values, the step is (2800 - 40) / 1380 = 2 and the points run from 20 to 2780.
    double p = padding();
    uint32_t n = dataCount();
    // With fewer than two values there is no interval to divide: a lone value stands at the start.
    double step = n >= 2 ? (g.width * m_sectionCount - 2 * p) / double(n - 1) : 0.0;
    uint32_t lines = m_lineDataSource->numberOfLinesInLineChartView(*this);
    for (uint32_t l = 0; l < lines; ++l) {
        uint32_t count = m_lineDataSource->lineChartViewNumberOfVerticalValuesAtLineIndex(*this, l);
        UILineChartLine line;
        line.reserve(count);
        for (uint32_t h = 0; h < count; ++h) {
            float v = m_lineDelegate->lineChartViewVerticalValueForHorizontalIndex(*this, h, l);
            UILineChartPoint point;
            point.hidden = std::isnan(v);
            // Zero replaces NaN so that the position of a hidden point stays an ordinary number.
            float value = point.hidden ? 0.0f : v;
            // Heights count upwards and y counts downwards, so a height of 150 in a plot of 200
            // lands at y 50.
            point.position = zx::Point(p + h * step, g.height - normalizedHeightForRawHeight(value));
            line.push_back(point);
        }
        m_chartData.push_back(std::move(line));
    }
}

// Clears the delegates before removing the views, because someone else may still hold a reference
// to a view and let it call the chart later.
void UILineChartView::dropDrawingViews()
{
    if (m_linesView) {
        m_linesView->setDelegate(nullptr);
        m_linesView->removeFromSuperview();
    }
    if (m_linesScrollView) {
        m_linesScrollView->setDelegate(nullptr);
        m_linesScrollView->setDelegatecustom(nullptr);
        m_linesScrollView->removeFromSuperview();
    }
    for (auto* dots : { m_dotsView.get(), m_dotsViewBack.get() }) {
        if (!dots)
            continue;
        dots->setDelegate(nullptr);
        dots->removeFromSuperview();
    }
}

// Replaces the scroll view and the lines view on each reload, after cutting the old ones off from
// the chart.
void UILineChartView::buildPlottingArea(const Geometry& g)
{
    if (m_linesView) {
        m_linesView->setDelegate(nullptr);
        m_linesView->removeFromSuperview();
    }
    if (m_linesScrollView) {
        m_linesScrollView->setDelegate(nullptr);
        m_linesScrollView->setDelegatecustom(nullptr);
        m_linesScrollView->removeFromSuperview();
    }
    m_linesScrollView = UITideCustomScrollView::create(zx::Rect(g.x0, g.y0 + g.headerOffset, g.width, g.height));
    m_linesScrollView->setDelegate(this);
    m_linesScrollView->setDelegatecustom(this);
    m_linesScrollView->setM_type(UITideCustomScrollView::kHorizontalOnly);
    // The ruler and the scrubber show where the chart stands; bars over the plot would only hide it.
    m_linesScrollView->setShowsHorizontalScrollIndicator(false);
    m_linesScrollView->setShowsVerticalScrollIndicator(false);
    // One section is as wide as the visible plot, so 10 sections of 280 scroll over 2800. A
    // negative section count is treated as 0.
    zx::Size content(g.width * std::max(0, m_sectionCount), m_linesScrollView->frame().height());
    m_linesScrollView->setContentSize(content);
    // The footer gets the same content size, so equal offsets in the footer and the plot show the
    // same place.
    if (auto* footer = dynamic_cast<zx::ScrollView*>(footerView()))
        footer->setContentSize(content);
    if (auto* footer = dynamic_cast<UITideCustomScrollView*>(footerView()))
        footer->setDelegatecustom(this);
    addSubview(m_linesScrollView);

    m_linesView = UILineChartLinesView::create(zx::Rect(m_linesScrollView->bounds().origin, content));
    m_linesView->setDelegate(this);
    m_linesScrollView->addSubview(m_linesView);
}

// Needs the views from buildPlottingArea: the frames are taken from the scroll content, and with a
// footer the back markers are inserted below the lines view.
void UILineChartView::buildMarkerLayers(const Geometry& g)
{
    for (auto* dots : { m_dotsView.get(), m_dotsViewBack.get() }) {
        if (!dots)
            continue;
        dots->setDelegate(nullptr);
        dots->removeFromSuperview();
    }
    zx::Rect frame(m_linesScrollView->bounds().origin, m_linesScrollView->contentSize());
    frame.origin.y += g.headerOffset;
    m_dotsView = UILineChartDotsView::create(frame);
    // The numbers 1 and 2 tell the two marker views apart. The data source receives them when
    // asked for a marker and can answer differently for each.
    m_dotsView->setM_edlLayerType(1);
    m_dotsView->setDelegate(this);
    m_dotsViewBack = UILineChartDotsView::create(frame);
    m_dotsViewBack->setM_edlLayerType(2);
    m_dotsViewBack->setDelegate(this);
    m_linesScrollView->addSubview(m_dotsView);
    if (footerView())
        m_linesScrollView->insertSubviewBelowSubview(m_dotsViewBack, m_linesView.get());
    else
        m_linesScrollView->addSubview(m_dotsViewBack);
}

void UILineChartView::buildSelectionBar()
{
    if (m_verticalSelectionView)
        m_verticalSelectionView->removeFromSuperview();
    double boundsWidth = bounds().width();
    double width = 5.0;
    if (m_lineDelegate) {
        // A requested width is limited to the chart's own width; without an answer the bar is 5
        // wide.
        if (auto asked = m_lineDelegate->verticalSelectionWidthForLineChartView(*this))
            width = *asked < boundsWidth ? *asked : boundsWidth;
    }
    // The bar covers the plot and, if the data source agrees, the paddings. A plot of 210 with
    // paddings of 5 and 5 gives 220.
    double height = availableHeight();
    if (m_lineDataSource && m_lineDataSource->shouldExtendSelectionViewIntoHeaderPaddingForChartView(*this))
        height += headerPadding();
    if (m_lineDataSource && m_lineDataSource->shouldExtendSelectionViewIntoFooterPaddingForChartView(*this))
        height += footerPadding();
    m_verticalSelectionView = UIChartVerticalSelectionView::create(zx::Rect(0, 0, width, height));
    // A new bar starts transparent, while the hidden flag separately follows
    // m_showsVerticalSelection.
    m_verticalSelectionView->setAlpha(0);
    m_verticalSelectionView->setHidden(!m_showsVerticalSelection);
    if (footerView())
        insertSubviewAboveSubview(m_verticalSelectionView, m_linesScrollView.get());
    else
        addSubview(m_verticalSelectionView);
}

// Keeps the height of each attached view and sets its place. The header spans the chart, while the
// footer and slider start at the plot's left edge.
void UILineChartView::layoutAttachedViews()
{
    zx::Rect b = bounds();
    double left = m_linesScrollView->frame().minX();
    if (auto* header = headerView())
        header->setFrame(zx::Rect(b.minX(), b.minY(), b.width(), headerHeight()));
    if (auto* footer = footerView()) {
        double h = footerHeight();
        // The footer stands directly above the slider. In a chart 300 high with a footer of 20 and
        // a slider of 30, it begins at 250 and the slider at 270.
        footer->setFrame(zx::Rect(left, b.height() - h - sliderHeight(), b.width() - left, h));
        if (dynamic_cast<zx::ScrollView*>(footer)) {
            zx::Size size(m_linesScrollView->contentSize().width, h);
            for (const auto& sub : footer->subviews()) {
                // Inside a scrolling footer, the footer view is stretched over the whole content
                // and redrawn, so that it covers the plot's full scrolling width.
                if (!dynamic_cast<UILineChartFooterView*>(sub.get()))
                    continue;
                sub->setFrame(zx::Rect(m_linesScrollView->bounds().origin, size));
                sub->setNeedsDisplay();
            }
        }
    }
    if (auto* slider = sliderView()) {
        double h = sliderHeight();
        slider->setFrame(zx::Rect(left, b.height() - h, b.width() - left, h));
    }
}

void UILineChartView::buildGrid()
{
    if (m_gridView)
        m_gridView->removeFromSuperview();
    m_gridView = UILineChartGridView::create(bounds());
    // The grid is added on top of the chart, so it must let touches through to the views below.
    m_gridView->setUserInteractionEnabled(false);
    if (auto* labels = dynamic_cast<UILineChartLabelView*>(labelView())) {
        // Copied once and not linked: a later change of the labels' range needs a new grid or
        // another copy.
        m_gridView->setDataRange(labels->dataRange());
        m_gridView->setSectionCount(labels->sectionCount());
    }
    addSubview(m_gridView);
}

// ---- State --------------------------------------------------------------------------

void UILineChartView::applyVisibility()
{
    // State 0 shows the lines and dots; other states make them transparent.
    double alpha = state() == 0 ? 1.0 : 0.0;
    if (m_linesView)
        m_linesView->setAlpha(alpha);
    if (m_dotsView)
        m_dotsView->setAlpha(alpha);
}

void UILineChartView::applyLayout(const Geometry& g)
{
    if (m_linesScrollView) {
        // Inside the scroll view the three drawing views share its content coordinates, so they
        // cover the content and need no header offset.
        zx::Rect content(m_linesScrollView->bounds().origin, m_linesScrollView->contentSize());
        for (zx::View* view :
            { (zx::View*)m_linesView.get(), (zx::View*)m_dotsView.get(), (zx::View*)m_dotsViewBack.get() }) {
            if (view)
                view->setFrame(content);
        }
    } else {
        // Without a scroll view the views are moved themselves. In state 1, a view 210 high with a
        // header offset of 35 and 50 for footer and slider goes to 35 + 210 + 50 = 295; otherwise
        // it stands at 35.
        double shift = state() == 1 ? footerHeight() + sliderHeight() : 0;
        for (zx::View* view :
            { (zx::View*)m_linesView.get(), (zx::View*)m_dotsView.get(), (zx::View*)m_dotsViewBack.get() }) {
            if (!view)
                continue;
            zx::Rect f = view->frame();
            view->setFrame(
                zx::Rect(f.minX(), g.headerOffset + (shift > 0 ? f.height() + shift : 0), f.width(), f.height()));
        }
    }
    auto* labels = dynamic_cast<UILineChartLabelView*>(labelView());
    if (!labels)
        return;
    zx::Rect plot = m_linesScrollView ? m_linesScrollView->frame() : m_linesView->frame();
    // The size carries a pair, not an extent: the top of the plot and its height.
    labels->setGraphRange(zx::Size(plot.minY(), plot.height()));
    if (m_gridView) {
        zx::Rect lf = labels->frame();
        // The grid begins where the labels end and takes their vertical frame, so the graph range
        // copied below fits both.
        m_gridView->setFrame(zx::Rect(lf.maxX(), lf.minY(), g.width, lf.height()));
        m_gridView->setGraphRange(labels->graphRange());
    }
}

void UILineChartView::setState(int32_t newState, bool animated, bool force, std::function<void()> callback)
{
    // The base class gets an empty callback because this method calls the given one itself;
    // passing it on could call it twice.
    UIBaseChartView::setState(newState, animated, force, {});
    // With nothing built, before the first reload or after deinit, there is nothing to move, yet
    // the callback still runs so that the caller can go on.
    if (m_chartData.empty() || !m_linesView) {
        if (callback)
            callback();
        return;
    }
    Geometry g = geometry();
    if (!animated) {
        applyVisibility();
        applyLayout(g);
        if (callback)
            callback();
        return;
    }
    // The first completion holds the chart weakly, so the lift does not keep a released chart
    // alive. If the chart is gone by then, the second step and the callback are both skipped.
    std::weak_ptr<zx::View> weak = weak_from_this();
    // The raised position is 15 above the normal one.
    zx::Rect lifted(g.x0, g.y0 + g.headerOffset - 15, g.width, g.height);
    animateWithDuration(
        0.125, 0, zx::ViewAnimationOptionBeginFromCurrentState,
        [this, lifted] {
            m_linesScrollView->setFrame(lifted);
            m_linesView->setFrame(zx::Rect(m_linesScrollView->bounds().origin, m_linesScrollView->contentSize()));
            m_dotsView->setFrame(lifted);
            m_dotsViewBack->setFrame(lifted);
        },
        [weak, g, callback](bool) {
            auto self = std::static_pointer_cast<UILineChartView>(weak.lock());
            if (!self)
                return;
            animateWithDuration(
                0.25, 0, zx::ViewAnimationOptionBeginFromCurrentState, [self, g] { self->applyLayout(g); },
                [callback](bool) {
                    if (callback)
                        callback();
                });
        });
    animateWithDuration(
        0.25, newState == 0 ? 0.05 : 0.0, zx::ViewAnimationOptionBeginFromCurrentState, [this] { applyVisibility(); });
}

// Releases the built views and the stored data but leaves the data source and delegate set. The
// build steps accept null members, so a later reloadData can set the chart up again.
void UILineChartView::deinit()
{
    startDeselectionTimer(false);
    m_chartData.clear();
    m_chartExtremumData.reset();
    // Must come before the resets, which drop the pointers needed to clear the delegates and
    // remove the views.
    dropDrawingViews();
    m_linesView.reset();
    m_linesScrollView.reset();
    m_dotsView.reset();
    m_dotsViewBack.reset();
    if (m_verticalSelectionView)
        m_verticalSelectionView->removeFromSuperview();
    m_verticalSelectionView.reset();
    if (m_gridView)
        m_gridView->removeFromSuperview();
    m_gridView.reset();
}

// ---- Answers to the drawing views ----------------------------------------------------

const std::vector<zx::Rect>& UILineChartView::chartExtremumDataForLineChartLinesView(UILineChartLinesView&)
{
    // Fetched once and kept until deinit. The method returns a reference, so the list needs
    // storage in the chart, and the lines view asks for it again for each line.
    if (!m_chartExtremumData)
        m_chartExtremumData
            = m_lineDataSource ? m_lineDataSource->chartExtremumDataInLineChartView(*this) : std::vector<zx::Rect> {};
    return *m_chartExtremumData;
}

zx::Color UILineChartView::lineChartLinesViewColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line)
{
    // A missing delegate and a delegate without an opinion are treated alike: both give an empty
    // optional and so the default. The other look queries below follow the same pattern.
    auto c = m_lineDelegate ? m_lineDelegate->lineChartViewColorForLineAtLineIndex(*this, line) : std::nullopt;
    return c.value_or(zx::Color::black());
}

zx::Color UILineChartView::lineChartLinesViewSelectedColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line)
{
    auto c = m_lineDelegate ? m_lineDelegate->lineChartViewSelectionColorForLineAtLineIndex(*this, line) : std::nullopt;
    return c.value_or(zx::Color::white());
}

zx::Color UILineChartView::lineChartLinesViewFillColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line)
{
    auto c = m_lineDelegate ? m_lineDelegate->lineChartViewFillColorForLineAtLineIndex(*this, line) : std::nullopt;
    return c.value_or(zx::Color::clear());
}

zx::Color UILineChartView::lineChartLinesViewSelectedFillColorForLineAtLineIndex(UILineChartLinesView&, uint32_t line)
{
    auto c = m_lineDelegate ? m_lineDelegate->lineChartViewSelectionFillColorForLineAtLineIndex(*this, line)
                            : std::nullopt;
    // With no colour given, the area under a selected line becomes transparent.
    return c.value_or(zx::Color::clear());
}

float UILineChartView::lineChartLinesViewWidthForLineAtLineIndex(UILineChartLinesView&, uint32_t line)
{
    auto w = m_lineDelegate ? m_lineDelegate->lineChartViewWidthForLineAtLineIndex(*this, line) : std::nullopt;
    return w.value_or(5.0f);
}

int32_t UILineChartView::lineChartLinesViewLineStyleForLineAtLineIndex(UILineChartLinesView&, uint32_t line)
{
    auto s = m_lineDelegate ? m_lineDelegate->lineChartViewLineStyleForLineAtLineIndex(*this, line) : std::nullopt;
    // Style 0 is a solid line, without a dash pattern.
    return s.value_or(0);
}

bool UILineChartView::lineChartLinesViewSmoothLineAtLineIndex(UILineChartLinesView&, uint32_t line)
{
    // Without a data source the lines are drawn straight.
    return m_lineDataSource && m_lineDataSource->lineChartViewSmoothLineAtLineIndex(*this, line);
}

zx::Color UILineChartView::lineChartDotsViewColorForDotAtHorizontalIndex(
    UILineChartDotsView&, uint32_t index, uint32_t line)
{
    auto c
        = m_lineDelegate ? m_lineDelegate->lineChartViewColorForDotAtHorizontalIndex(*this, index, line) : std::nullopt;
    return c.value_or(zx::Color::black());
}

zx::Color UILineChartView::lineChartDotsViewSelectedColorForDotAtHorizontalIndex(
    UILineChartDotsView&, uint32_t index, uint32_t line)
{
    auto c = m_lineDelegate ? m_lineDelegate->lineChartViewSelectionColorForDotAtHorizontalIndex(*this, index, line)
                            : std::nullopt;
    return c.value_or(zx::Color::white());
}

float UILineChartView::lineChartDotsViewWidthForLineAtLineIndex(UILineChartDotsView&, uint32_t line)
{
    auto w = m_lineDelegate ? m_lineDelegate->lineChartViewWidthForLineAtLineIndex(*this, line) : std::nullopt;
    return w.value_or(5.0f);
}

float UILineChartView::lineChartDotsViewDotRadiusForLineAtHorizontalIndex(
    UILineChartDotsView& view, uint32_t index, uint32_t line)
{
    auto r = m_lineDelegate ? m_lineDelegate->lineChartViewDotRadiusForDotAtHorizontalIndex(*this, index, line)
                            : std::nullopt;
    // The default radius follows the line width: with the default width of 5 it is 15.
    return r ? *r : 3 * lineChartDotsViewWidthForLineAtLineIndex(view, line);
}

std::shared_ptr<zx::View> UILineChartView::lineChartDotsViewDotViewAtHorizontalIndex(
    UILineChartDotsView& view, uint32_t index, uint32_t line, int32_t layerType)
{
    if (!m_lineDataSource)
        return nullptr;
    // The layer number is read from the asking view, so front and back markers are requested
    // separately for the same index.
    return m_lineDataSource->lineChartViewDotViewAtHorizontalIndex(*this, index, line, view.m_edlLayerType());
}

bool UILineChartView::lineChartDotsViewShouldHideDotViewOnSelectionAtHorizontalIndex(
    UILineChartDotsView&, uint32_t index, uint32_t line)
{
    // Without a data source there are no markers of its own to hide, so the answer is false.
    return m_lineDataSource
        && m_lineDataSource->lineChartViewShouldHideDotViewOnSelectionAtHorizontalIndex(*this, index, line);
}

bool UILineChartView::lineChartDotsViewShowsDotsForLineAtLineIndex(UILineChartDotsView& view, uint32_t line)
{
    // The asking view is passed along, so the data source can show dots in one marker view and
    // leave them out of the other.
    return m_lineDataSource && m_lineDataSource->lineChartViewDotsViewShowsDotsForLineAtLineIndex(*this, view, line);
}
