// The tide markers and the tide scroll view: value labels, scrolling limits,
// reports and the timed scroll.
#include "tide/TideChartTestSupport.h"
#include "tide/UIMoonLayerView.h"
#include "tide/UINowPointView.h"
#include "tide/UISunLayerView.h"
#include "tide/UITideCustomScrollView.h"
#include "tide/UITideValueLabel.h"

#include <cmath>

namespace {

class MarkersTest : public TideChartTest { };

// The text of the small part of a label, "" when it has none.
std::string smallPart(const zx::AttributedString& text)
{
    // A range starting at 0 is passed over, because only a tail after the digits counts. The first
    // later range with a font under 6 points is returned.
    for (const auto& range : text.ranges()) {
        if (range.start > 0 && range.attributes.font && range.attributes.font->pointSize() < 6)
            return text.text().substr(range.start, range.length);
    }
    return "";
}

TEST_F(MarkersTest, ValueLabelsWriteAmAndPmSmall)
{
    struct Case {
        const char* text;
        const char* small;
    };
    // The tail keeps the case it was written in and a 24-hour text has none. In "1:00Pa" only the
    // final a is small, the P stays in the large font.
    for (const Case& c : { Case { "10:32AM", "AM" }, Case { "9:05PM", "PM" }, Case { "10:32am", "am" },
             Case { "22:15", "" }, Case { "1:00Pa", "a" } }) {
        EXPECT_EQ(smallPart(UITideValueLabel::attributedText(c.text, true)), c.small) << c.text;
    }
    auto high = UITideValueLabel::attributedText("3:00PM", true);
    auto low = UITideValueLabel::attributedText("3:00PM", false);
    EXPECT_EQ(high.ranges().front().attributes.color, zx::Color::black());
    EXPECT_EQ(low.ranges().front().attributes.color, zx::Color::white());
}

TEST_F(MarkersTest, HighWaterBoxBelowTheDotLowWaterAbove)
{
    zx::Size size = UINowPointView::valueLabelSize();
    EXPECT_EQ(size, zx::Size(37, 16));
    auto high = UITideValueLabel::create(zx::Rect(zx::Point(), size), true, "10:32AM");
    auto low = UITideValueLabel::create(zx::Rect(zx::Point(), size), false, "4:40PM");
    // The label is 16 high, so the high water box starts 4 points below its bottom edge, at 20.
    // The low water box starts 5 points above the top edge.
    EXPECT_DOUBLE_EQ(high->box().position().y, 16 + 4.0);
    EXPECT_DOUBLE_EQ(low->box().position().y, -5.0);
    EXPECT_EQ(high->m_label().frame(), high->box().frame());
    // The size is looked up on each call, so the device switch has to come after the phone checks.
    usePad();
    EXPECT_EQ(UINowPointView::valueLabelSize(), zx::Size(60, 26));
}

TEST_F(MarkersTest, BandsAndNowPoint)
{
    auto sun = UISunLayerView::create(zx::Rect(0, 5, 120, 80));
    EXPECT_EQ(sun->m_gradient()->colors().front(), zx::Color::fromRGB8(255, 208, 70));
    EXPECT_EQ(sun->m_gradient()->colors().back(), zx::Color::black());
    // The gradient is placed in the band's own coordinates: the view's y of 5 must not show up
    // here.
    EXPECT_EQ(sun->m_gradient()->frame(), zx::Rect(0, 0, 120, 80));
    auto moon = UIMoonLayerView::create(zx::Rect(0, 0, 50, 50));
    EXPECT_EQ(moon->m_gradient()->colors().front(), zx::Color::fromRGB8(147, 149, 152));
    auto now = UINowPointView::create(zx::Rect(0, 0, 10, 10));
    // Both assertions stop the test before an empty list or a failed cast would be dereferenced.
    ASSERT_EQ(now->layer().sublayers().size(), 1u);
    auto* dot = dynamic_cast<zx::ShapeLayer*>(now->layer().sublayers().front().get());
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->fillColor(), zx::Color::red());
    EXPECT_EQ(dot->strokeColor(), zx::Color::white());
    EXPECT_EQ(dot->bounds(), zx::Rect(2, 2, 8, 8));
}

// Keeps the reported offsets in order, so a test can check how many came as well as their values.
class Recorder : public UITideCustomScrollViewDelegate {
public:
    std::vector<zx::Point> reports;
    void syncContentOffset(UITideCustomScrollView&, zx::Point point) override { reports.push_back(point); }
};

// Counts finished animations, which arrive through the plain scroll view delegate and not through
// the custom one.
class EndRecorder : public zx::ScrollViewDelegate {
public:
    int ends { 0 };
    void scrollViewDidEndScrollingAnimation(zx::ScrollView&) override { ++ends; }
};

// Content 2700 wide in a view of 300, movable along x. No delegate is set yet, and clamping
// depends on the custom one.
std::shared_ptr<UITideCustomScrollView> horizontalScroller()
{
    auto scroll = UITideCustomScrollView::create(zx::Rect(0, 0, 300, 100));
    scroll->setContentSize(zx::Size(2700, 100));
    scroll->setM_type(UITideCustomScrollView::kHorizontalOnly);
    return scroll;
}

TEST_F(MarkersTest, ScrollClampingAndReports)
{
    auto scroll = horizontalScroller();
    scroll->setContentOffset(zx::Point(5000, 40));
    EXPECT_EQ(scroll->contentOffset(), zx::Point(5000, 0)) << "no delegate: not clamped, y held at 0";

    Recorder recorder;
    scroll->setDelegatecustom(&recorder);
    struct Case {
        zx::Point asked, applied;
    };
    // The upper limit is the content width itself, so 3000 becomes 2700 and not 2700 - 300 = 2400.
    // Negative offsets pass unchanged, as -40 shows.
    for (const Case& c :
        { Case { { 100, 30 }, { 100, 0 } }, Case { { 3000, 0 }, { 2700, 0 } }, Case { { -40, 0 }, { -40, 0 } } }) {
        // Emptied for each case, so that a size of 1 proves a single report per call, carrying the
        // applied offset and not the one asked for.
        recorder.reports.clear();
        scroll->setContentOffset(c.asked);
        EXPECT_EQ(scroll->contentOffset(), c.applied);
        ASSERT_EQ(recorder.reports.size(), 1u);
        EXPECT_EQ(recorder.reports.front(), c.applied);
    }
    recorder.reports.clear();
    // The raw setter also skips the axis lock: y stays 10 although the view is horizontal.
    scroll->setContentOffsetRaw(zx::Point(200, 10));
    EXPECT_EQ(scroll->contentOffset(), zx::Point(200, 10));
    EXPECT_TRUE(recorder.reports.empty()) << "the raw setter tells nobody";

    auto vertical = UITideCustomScrollView::create(zx::Rect(0, 0, 100, 100));
    vertical->setContentSize(zx::Size(100, 500));
    vertical->setM_type(UITideCustomScrollView::kVerticalOnly);
    vertical->setContentOffset(zx::Point(30, 60));
    EXPECT_EQ(vertical->contentOffset(), zx::Point(0, 60));
}

TEST_F(MarkersTest, TimedScrollWithALinearCurveEndsOnTime)
{
    auto scroll = horizontalScroller();
    EndRecorder ends;
    scroll->setDelegate(&ends);
    Recorder recorder;
    scroll->setDelegatecustom(&recorder);
    scroll->setContentOffset(
        zx::Point(600, 0), zx::MediaTimingFunction::functionWithName(zx::MediaTimingFunction::Name::Linear));
    // The first frame only marks the start.
    run(1.0 / 60);
    EXPECT_EQ(scroll->contentOffset(), zx::Point(0, 0));
    EXPECT_TRUE(scroll->isTimedScrollRunning());
    run(0.125);
    double half = scroll->contentOffset().x;
    // The allowed 30 points are 5 percent of the 600, or 0.0125 s of a 0.25 s scroll, which leaves
    // room for where the frames fall.
    EXPECT_NEAR(half, 300, 30) << "linear: about half way after half the time";
    EXPECT_EQ(ends.ends, 0);
    run(0.125);
    EXPECT_EQ(scroll->contentOffset(), zx::Point(600, 0));
    EXPECT_EQ(ends.ends, 1);
    EXPECT_FALSE(scroll->isTimedScrollRunning());
    EXPECT_EQ(recorder.reports.back(), zx::Point(600, 0)) << "the steps pass the reporting setter";
    // More frames after the end must not report the end a second time.
    run(0.5);
    EXPECT_EQ(ends.ends, 1) << "idle again";
}

// The curve by bisection on x, for comparison.
double referenceCurve(const zx::MediaTimingFunction& f, double t)
{
    // One row per control point, x in column 0 and y in column 1.
    double p[4][2];
    for (int i = 0; i < 4; ++i)
        f.getControlPointAtIndex(i, p[i]);
    auto bez = [&](int axis, double s) {
        double u = 1 - s;
        return u * u * u * p[0][axis] + 3 * u * u * s * p[1][axis] + 3 * u * s * s * p[2][axis]
            + s * s * s * p[3][axis];
    };
    // Bisection needs x to grow with s, which holds while the control points' x lie between 0 and
    // 1. 200 halvings go well past the precision of a double, so the remaining error is only
    // rounding.
    double lo = 0, hi = 1;
    for (int i = 0; i < 200; ++i) {
        double mid = (lo + hi) / 2;
        (bez(0, mid) < t ? lo : hi) = mid;
    }
    return bez(1, (lo + hi) / 2);
}

TEST_F(MarkersTest, BezierSolverMatchesTheCurve)
{
    using Name = zx::MediaTimingFunction::Name;
    for (auto f : { zx::MediaTimingFunction::functionWithName(Name::Linear),
             zx::MediaTimingFunction::functionWithName(Name::EaseIn),
             zx::MediaTimingFunction::functionWithName(Name::EaseOut),
             zx::MediaTimingFunction::functionWithName(Name::EaseInEaseOut),
             zx::MediaTimingFunction::functionWithControlPoints(0.3, 0.1, 0.2, 1.0) }) {
        // Adding 0.05 twenty times does not give exactly 1, so the limit has a little slack to
        // keep the end of the curve among the samples.
        for (double t = 0; t <= 1.0001; t += 0.05)
            EXPECT_NEAR(UITideCustomScrollView::timingCurveValue(f, t), referenceCurve(f, t), 1e-6) << t;
    }
}

}
