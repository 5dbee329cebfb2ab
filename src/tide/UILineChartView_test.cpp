// The line chart: points and range, layout of the attached views, picking a
// value and a line, the scrubber with its delayed deselection, and scrolling
// the plotting area and the footer in step.
#include "tide/TideChartTestSupport.h"
#include "tide/UILineChartFooterView.h"
#include "tide/UILineChartLabelView.h"
#include "tide/UILineChartSliderView.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

// Stands for a missing value in a line; the first test checks that such a point is hidden but
// still gets a position.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Each test fills source.lines, builds the chart with makeChart and calls reloadData, in either
// order for the first two; the chart takes its data from source when it reloads, and source also
// records the selections and deselections the chart reports.
class ChartTest : public TideChartTest {
protected:
    // A chart 320 by 260 like the tide graph's: header 30 with padding 5,
    // footer strip 25 with its ruler, slider 20, value column 20 wide.
    std::shared_ptr<UILineChartView> makeChart(int sections = 1, bool attached = true)
    {
        // With the attached views the plot is 320 - 20 = 300 wide and 260 - 30 - 5 - 25 - 20 = 180
        // high, and most expected numbers below rest on these two. Changing a size here changes
        // them too.
        m_window = zx::Window::create(zx::Rect(0, 0, 340, 300));
        auto chart = UILineChartView::create(zx::Rect(10, 10, 320, 260));
        chart->setDataSource(&source);
        chart->setDelegate(&source);
        // The content is as wide as the plot times this count, for example 3 * 300 = 900.
        chart->setSectionCount(sections);
        chart->setHeaderPadding(5);
        if (attached) {
            // The width of 310 given to the attached views is provisional; the layout test expects
            // the chart to widen the header to 320 and set the others to 300.
            chart->setHeaderView(zx::View::create(zx::Rect(0, 0, 310, 30)));
            m_strip = UITideCustomScrollView::create(zx::Rect(0, 0, 310, 25));
            m_strip->setM_type(UITideCustomScrollView::kHorizontalOnly);
            m_ruler = UILineChartFooterView::create(zx::Rect(0, 0, 310, 25));
            m_strip->addSubview(m_ruler);
            chart->setFooterView(m_strip);
            m_slider = UILineChartSliderView::create(zx::Rect(0, 0, 310, 20));
            chart->setSliderView(m_slider);
            auto labels = UILineChartLabelView::create(zx::Rect(0, 0, 20, 130));
            labels->setSectionCount(4);
            chart->setLabelView(labels);
        }
        m_window->addSubview(chart);
        m_window->makeKeyAndVisible();
        return chart;
    }

    void TearDown() override
    {
        // Tests that call only static functions never make a window, so the pointer may be null
        // here.
        if (m_window)
            m_window->setHidden(true);
        TideChartTest::TearDown();
    }

    // Declared before the window so that it is destroyed after it: the chart in the window's view
    // tree was given its address.
    TestChartSource source;
    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<UITideCustomScrollView> m_strip;
    std::shared_ptr<UILineChartFooterView> m_ruler;
    std::shared_ptr<UILineChartSliderView> m_slider;
};

TEST_F(ChartTest, PointsSpanTheSectionsWithTheRangeBetweenTheEdges)
{
    // 2701 values make 2700 intervals, 300 for each of the 9 sections, so the last point falls
    // exactly on the right edge of the content.
    source.lines = { std::vector<float>(2701, 1.0f) };
    // The lowest and highest values sit at the two ends of the line, so the points checked there
    // show the x and y limits together.
    source.lines[0][0] = 0.5f;
    source.lines[0][2700] = 2.5f;
    source.lines[0][100] = NaN;
    auto chart = makeChart(9, false);
    chart->reloadData();
    // No attached views: W = 320, H = 260 - 5 (the header padding alone).
    const auto& line = chart->chartData().at(0);
    EXPECT_EQ(chart->linesScrollView()->contentSize(), zx::Size(2880, 255));
    EXPECT_DOUBLE_EQ(line[1].position.x, 2880.0 / 2700);
    EXPECT_DOUBLE_EQ(line[2700].position.x, 2880);
    EXPECT_DOUBLE_EQ(line[0].position.y, 255) << "the lowest value on the bottom edge";
    EXPECT_DOUBLE_EQ(line[2700].position.y, 0) << "the highest on the top edge";
    EXPECT_TRUE(line[100].hidden);
    // The range here is 0.5 to 2.5, so a missing value placed as if 0 lies outside it; y is
    // counted downward from the top, hence the subtraction.
    EXPECT_DOUBLE_EQ(line[100].position.y, 255 - chart->normalizedHeightForRawHeight(0)) << "placed as if 0";
    // This width divides by the number of values, not of intervals: 2880 / 2701 is about 1.0663,
    // while neighbouring points are 2880 / 2700, about 1.0667, apart.
    EXPECT_DOUBLE_EQ(chart->getWidthPerIndex(), 2880.0 / 2701);
}

TEST_F(ChartTest, RangeWithOffsetFixedEndsAndEmptyRanges)
{
    source.lines = { { 0.5f, 1.5f, 1.0f } };
    source.offset = -0.25f;
    auto chart = makeChart();
    chart->reloadData();
    EXPECT_FLOAT_EQ(chart->minimumValue(), 0.5f);
    EXPECT_FLOAT_EQ(chart->maximumValue(), 1.5f);
    auto* labels = static_cast<UILineChartLabelView*>(chart->labelView());
    // The Size carries a pair here: width is the low end and height the high end. The offset of
    // -0.25 moves 0.5 and 1.5 to 0.25 and 1.25 for display, while the chart's own minimum and
    // maximum stay in raw values.
    EXPECT_EQ(labels->dataRange(), zx::Size(0.25f, 1.25f)) << "the column shows the ends plus the offset";
    EXPECT_EQ(chart->gridView()->dataRange(), labels->dataRange());

    // A fixed end can widen the range but not cut into the data: 0.8 loses to the data's 0.5, and
    // 1.2 loses to 1.5. The 0.0 set afterwards lies below the data and takes effect without a
    // reload.
    chart->setMinimumValue(0.8f);
    chart->setMaximumValue(1.2f);
    EXPECT_FLOAT_EQ(chart->minimumValue(), 0.5f) << "the smaller end wins";
    EXPECT_FLOAT_EQ(chart->maximumValue(), 1.5f);
    chart->setMinimumValue(0.0f);
    EXPECT_FLOAT_EQ(chart->minimumValue(), 0.0f);

    source.lines = { { -1.5f, -0.5f } };
    // Drops the ends fixed above so that the negative values alone decide the range after the
    // reload.
    chart->resetMinimumValue();
    chart->resetMaximumValue();
    chart->reloadData();
    EXPECT_FLOAT_EQ(chart->maximumValue(), 0.0f) << "never below 0";
    EXPECT_EQ(chart->cachedMaxHeightValue(), -1.0f);
    EXPECT_EQ(labels->dataRange(), zx::Size()) << "no range for the column";

    source.lines = { { 2.0f, 2.0f, 2.0f } };
    chart->reloadData();
    // The range runs from 2 to 2, so a height found by dividing by it would not be finite; y equal
    // to the full plot height is the bottom edge.
    EXPECT_DOUBLE_EQ(chart->chartData()[0][1].position.y, chart->availableHeight()) << "equal values lie on the bottom";
}

TEST_F(ChartTest, FewValuesAndNoSectionsStayFinite)
{
    auto chart = makeChart(0);
    EXPECT_DOUBLE_EQ(chart->getWidthPerIndex(), 0) << "before the first reload";
    // Point positions are spread over one interval fewer than there are values, so no value and a
    // single value are the two cases where that division has nothing usable to divide by.
    for (auto values : { std::vector<float> {}, std::vector<float> { 1.0f } }) {
        source.lines = { values };
        chart->reloadData();
        for (auto& p : chart->chartData()[0])
            EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
        EXPECT_DOUBLE_EQ(chart->getWidthPerIndex(), 0);
        // Index 5 is beyond the data in both rounds; the plot must stay at its origin even after
        // an animation has had time to run.
        chart->centerAtIndex(5, 1);
        run(0.3);
        EXPECT_EQ(chart->linesScrollView()->contentOffset(), zx::Point(0, 0));
    }
    // No line at all is a different case from the one empty line above.
    source.lines = {};
    chart->reloadData();
    EXPECT_EQ(chart->dataCount(), 0u);
    bool called = false;
    chart->setState(1, true, [&] { called = true; });
    EXPECT_TRUE(called) << "without data the callback runs at once";
}

TEST_F(ChartTest, LayoutOfTheAttachedViews)
{
    source.lines = { std::vector<float>(100, 1.0f) };
    // One higher value gives the range a height, from 1 to 2.
    source.lines[0][50] = 2.0f;
    auto chart = makeChart(3);
    chart->reloadData();
    // x0 = 20 (the column), W = 300, H = 260 - 30 - 25 - 20 - 5 = 180.
    EXPECT_EQ(chart->linesScrollView()->frame(), zx::Rect(20, 35, 300, 180));
    EXPECT_EQ(chart->headerView()->frame(), zx::Rect(0, 0, 320, 30));
    EXPECT_EQ(chart->footerView()->frame(), zx::Rect(20, 215, 300, 25));
    EXPECT_EQ(chart->sliderView()->frame(), zx::Rect(20, 240, 300, 20));
    // The strip takes the plot's content size, 3 * 300 by 180, though it is itself only 25 high;
    // equal widths let one x offset serve both scrollers.
    EXPECT_EQ(m_strip->contentSize(), zx::Size(900, 180));
    // The ruler is stretched over all three sections so that it moves as content of the strip.
    EXPECT_EQ(m_ruler->frame(), zx::Rect(0, 0, 900, 25));
    EXPECT_EQ(chart->verticalSelectionView()->frame().size, zx::Size(5, 180));
    auto* labels = static_cast<UILineChartLabelView*>(chart->labelView());
    // Again a pair rather than a size: the plot starts at y 35, below the header and its padding,
    // and is 180 high.
    EXPECT_EQ(labels->graphRange(), zx::Size(35, 180));
    EXPECT_EQ(chart->gridView()->frame(), zx::Rect(20, 0, 300, 130));

    // A second reload replaces every drawing view; none is left twice.
    auto* oldScroll = chart->linesScrollView();
    chart->reloadData();
    EXPECT_NE(chart->linesScrollView(), oldScroll);
    int scrolls = 0, grids = 0;
    for (auto& sub : chart->subviews()) {
        // The footer strip has the same type as the plotting area, so it is left out of the count.
        scrolls += dynamic_cast<UITideCustomScrollView*>(sub.get()) && sub.get() != m_strip.get();
        grids += dynamic_cast<UILineChartGridView*>(sub.get()) != nullptr;
    }
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(grids, 1);
    EXPECT_EQ(source.extremumQuestions, 1) << "the extremum list is asked once per chart";

    // State 1 hides the lines and the front dots only; going back to state 0 must bring the lines
    // back without a reload.
    chart->setState(1);
    EXPECT_EQ(chart->linesView()->alpha(), 0.0);
    EXPECT_EQ(chart->dotsView()->alpha(), 0.0);
    EXPECT_EQ(chart->dotsViewBack()->alpha(), 1.0) << "the bands stay";
    chart->setState(0);
    EXPECT_EQ(chart->linesView()->alpha(), 1.0);
}

TEST_F(ChartTest, IndexPicking)
{
    // The picking functions are static, so a bare line with points at x 0, 10, 20 and 30 is enough
    // and no chart is made.
    UILineChartLine line;
    for (double x : { 0.0, 10.0, 20.0, 30.0 })
        line.push_back({ zx::Point(x, 0), false });
    struct Case {
        double x;
        int clamp;
        uint32_t expected;
    };
    // Clamp 0 takes the value to the left, 1 the one to the right and 2 the nearer, with a tie
    // going left. For x 16, between index 1 at 10 and index 2 at 20, clamp 0 gives 1 and clamp 2
    // gives 2. Outside the line the last index, 3, is expected, for x -5 with clamp 0 as well.
    for (const Case& c : { Case { 14, 2, 1 }, Case { 16, 2, 2 }, Case { 15, 2, 1 }, Case { 14, 1, 2 },
             Case { 16, 0, 1 }, Case { -5, 0, 3 }, Case { 35, 1, 3 }, Case { 35, 0, 3 }, Case { 20, 0, 2 } }) {
        EXPECT_EQ(UILineChartView::horizontalIndexForPoint(zx::Point(c.x, 0), c.clamp, line), c.expected)
            << "x " << c.x << " clamp " << c.clamp;
    }
    // A line without points has no index to offer, so callers must be ready for kNoIndex.
    EXPECT_EQ(UILineChartView::horizontalIndexForPoint(zx::Point(5, 0), 2, {}), UILineChartView::kNoIndex);
    // The last argument is a margin kept inside the rectangle: x -4 becomes 0 + 2 and y 300
    // becomes 200 - 2.
    EXPECT_EQ(UILineChartView::clampPoint(zx::Point(-4, 300), zx::Rect(0, 0, 100, 200), 2), zx::Point(2, 198));
}

TEST_F(ChartTest, LinePickingByInterpolatedDistance)
{
    // Three lines over 4 values; the plotting area is 180 high and the range 0..2.
    source.lines = { { 1.0f, 1.0f, 1.0f, 1.0f }, { 0.0f, 0.0f, 0.0f, 0.0f }, { 2.0f, 2.0f, 2.0f, 2.0f } };
    auto chart = makeChart();
    chart->reloadData();
    // Four values make three intervals over 300 points, so the values lie at x 0, 100, 200 and
    // 300.
    double step = 300.0 / 3;
    // Turns a value into a y of the plot, at 90 points per unit: 1.1 becomes 180 - 99 = 81, which
    // is 9 points from the line at 1.0 and 81 from the line at 2.0.
    auto heightY = [](double value) { return 180 - value / 2 * 180; };
    EXPECT_EQ(chart->lineIndexForPoint(zx::Point(step * 0.5, heightY(1.1))), 0);
    EXPECT_EQ(chart->lineIndexForPoint(zx::Point(step * 1.5, heightY(0.2))), 1);
    EXPECT_EQ(chart->lineIndexForPoint(zx::Point(step * 2.5, heightY(1.9))), 2);
    EXPECT_EQ(chart->lineIndexForPoint(zx::Point(step, heightY(1.0))), -1) << "exactly on a value: no width";
}

TEST_F(ChartTest, ALaterLineMustBeCloserByAWholePoint)
{
    // The range is 0..1.8 over 180 points: 100 points per unit. Lines at 1.0
    // (height 100) and 0.931 (height 93.1), seen from height 96.3: 3.7 and 3.2.
    source.lines = { { 1.0f, 1.0f }, { 0.931f, 0.931f }, { 1.8f, 1.8f }, { 0.0f, 0.0f } };
    auto chart = makeChart();
    chart->reloadData();
    ASSERT_DOUBLE_EQ(chart->availableHeight(), 180);
    // The first line's distance of 3.7 is kept as the whole number 3, and a later line replaces it
    // only if its own distance is smaller.
    EXPECT_EQ(chart->lineIndexForPoint(zx::Point(150, 180 - 96.3)), 0) << "3.2 is not below the stored 3";
    // Seen from height 95.0 the first line is 5 away and the second 1.9, so the second wins.
    EXPECT_EQ(chart->lineIndexForPoint(zx::Point(150, 180 - 95.0)), 1) << "1.9 is";
}

TEST_F(ChartTest, SliderSelectionAndDeselectionAfterThreeSeconds)
{
    // 300 values over 300 points: a thumb at 0.4 (x 120) lies between two values, nearer index 120.
    source.lines = { std::vector<float>(300, 1.0f) };
    for (size_t i = 0; i < 300; ++i)
        source.lines[0][i] = 1.0f + std::sin(i / 30.0f);
    auto chart = makeChart();
    chart->reloadData();
    chart->setSliderValue(0.4f);
    // This half second counts toward the three: 0.5 + 2.4 = 2.9 s is still too early for the
    // deselection, and 0.2 s more passes the limit.
    run(0.5);
    ASSERT_FALSE(source.selections.empty());
    EXPECT_EQ(source.selections.back().line, 0u);
    EXPECT_EQ(source.selections.back().index, 120u) << "the value under the thumb";
    EXPECT_TRUE(chart->verticalSelectionViewVisible());
    // The bar is placed in the chart's coordinates, so the 20 points of the value column are added
    // to the thumb's 120.
    EXPECT_NEAR(chart->verticalSelectionView()->frame().midX(), 20 + 120, 3);
    EXPECT_EQ(chart->verticalSelectionView()->frame().minY(), 35) << "below the header and its padding";
    EXPECT_EQ(chart->verticalSelectionView()->alpha(), 1.0);

    run(2.4);
    EXPECT_EQ(source.deselections, 0);
    run(0.2);
    EXPECT_EQ(source.deselections, 1) << "3.0 s after the last change";
    // The deselection is reported before the bar has gone, so the bar gets a little more time to
    // fade.
    run(0.3);
    EXPECT_FALSE(chart->verticalSelectionViewVisible());
    EXPECT_EQ(chart->verticalSelectionView()->alpha(), 0.0);
    EXPECT_EQ(chart->linesView()->selectedLineIndex(), -1);

    // In state 1 nothing is selected or shown, and the timer tells nobody.
    chart->setState(1);
    // Forgets the selections made in state 0, so the check below sees only what state 1 causes.
    source.selections.clear();
    chart->setSliderValue(0.25f);
    // Longer than the three second delay, so a timer started by this change would have fired; the
    // count must still be 1 from before.
    run(3.5);
    EXPECT_TRUE(source.selections.empty());
    EXPECT_EQ(source.deselections, 1);
    EXPECT_EQ(m_slider->value(), 0.25f) << "the thumb still moves";
}

TEST_F(ChartTest, ThumbExactlyOnAValueSelectsNoLine)
{
    // 301 values over 300 points lie exactly 1 point apart, so a thumb at 0.5 stands at x 150,
    // right on index 150. Line picking then gives -1, and no selection is reported.
    source.lines = { std::vector<float>(301, 1.0f) };
    auto chart = makeChart();
    chart->reloadData();
    chart->setSliderValue(0.5f);
    run(0.3);
    EXPECT_TRUE(source.selections.empty()) << "no interval to measure a line's distance over";
}

TEST_F(ChartTest, ATapInTheSliderMovesTheThumbThere)
{
    source.lines = { std::vector<float>(300, 1.0f) };
    auto chart = makeChart();
    chart->reloadData();
    run(0.1);
    zx::OffscreenHost host;
    host.renderFrame();
    // With a null view the point is converted to window coordinates, which the host's tap takes;
    // 75 of the slider's 300 points should give the value 0.25.
    host.tap(m_slider->convertPointToView(zx::Point(75, 10), nullptr));
    run(0.5);
    EXPECT_NEAR(m_slider->value(), 0.25, 0.01);
    ASSERT_FALSE(source.selections.empty());
    EXPECT_NEAR(source.selections.back().index, 75, 1);
    run(3.0);
    EXPECT_EQ(source.deselections, 1);
}

TEST_F(ChartTest, FooterAndPlotScrollInStep)
{
    source.lines = { std::vector<float>(901, 1.0f) };
    auto chart = makeChart(3);
    chart->reloadData();
    class Outer : public UITideCustomScrollViewDelegate {
    public:
        // Counts the moves passed on to a delegate outside the chart, which keeps the plot and the
        // strip in step by itself.
        int reports { 0 };
        void syncContentOffset(UITideCustomScrollView&, zx::Point) override { ++reports; }
    } outer;
    chart->setDelegateCustomScroll(&outer);

    chart->linesScrollView()->setContentOffset(zx::Point(250, 0));
    EXPECT_EQ(m_strip->contentOffset(), zx::Point(250, 0));
    m_strip->setContentOffset(zx::Point(400, 0));
    EXPECT_EQ(chart->linesScrollView()->contentOffset(), zx::Point(400, 0));
    // One move started in the plot and one in the strip; the matching move of the other view must
    // not be reported, or the count would be 4.
    EXPECT_EQ(outer.reports, 2) << "one report per move, no echo";

    chart->centerAtIndex(450, 1);
    run(0.3);
    // Mode 1 puts the index in the middle of the plot: 450 * 900 / 901 is about 449.5, less half
    // the width of 150.
    EXPECT_NEAR(chart->linesScrollView()->contentOffset().x, 450 * 900.0 / 901 - 150, 1e-6);
    EXPECT_EQ(m_strip->contentOffset(), chart->linesScrollView()->contentOffset());
    chart->centerAtIndex(0, 1);
    run(0.3);
    // Centring index 0 would need an offset of -150, which is held at 0.
    EXPECT_EQ(chart->linesScrollView()->contentOffset(), zx::Point(0, 0));
    chart->centerAtIndex(900, 0);
    run(0.3);
    // Mode 0 puts the index at the left edge. The offset of about 899 is past 900 - 300 = 600,
    // where the last full screen of content begins, and is still allowed.
    EXPECT_NEAR(chart->linesScrollView()->contentOffset().x, 900 * 900.0 / 901, 1e-6);
}

TEST_F(ChartTest, ScrollingWithTheBarShownFollowsTheThumb)
{
    source.lines = { std::vector<float>(900, 1.0f) };
    auto chart = makeChart(3);
    chart->reloadData();
    chart->setSliderValue(0.4f);
    run(0.3);
    ASSERT_TRUE(chart->verticalSelectionViewVisible());
    // Leaves only the selection caused by the scroll, which must be reported during the call,
    // since no time is run before the check.
    source.selections.clear();
    chart->linesScrollView()->setContentOffset(zx::Point(300, 0));
    ASSERT_EQ(source.selections.size(), 1u);
    // The thumb stays at x 120 of the plot, so after scrolling by 300 it stands over x 420 of the
    // content, nearest to index 420.
    EXPECT_NEAR(source.selections[0].index, 420, 1) << "the content now under the fixed thumb";
}

TEST_F(ChartTest, VisibleDatesKeepTheirMinutes)
{
    double graphStart = 1'765'000'000.0;
    // The index counts minutes and may be fractional: 4321.5 * 60 adds 259290 seconds to the start
    // and the offset of -18000.
    double date = UILineChartView::visibleDateForIndex(graphStart, -18000, 4321.5);
    EXPECT_DOUBLE_EQ(date, graphStart - 18000 + 4321.5 * 60);
    // Near 1.765 billion neighbouring float values are 128 apart, so the start alone is already
    // rounded by 64 seconds.
    float summedInFloat = float(graphStart) + float(-18000) + float(4321.5 * 60);
    EXPECT_GT(std::fabs(double(summedInFloat) - date), 10.0) << "why the sum is made in double";
}

}
