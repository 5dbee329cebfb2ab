// The line and fill layers, the band pattern and the marker placement.
#include "tide/TideChartTestSupport.h"
#include "tide/UIGradientTideLayer.h"
#include "tide/UIGraphFillLayer.h"
#include "tide/UILineChartDotView.h"
#include "tide/UILineChartDotsView.h"
#include "tide/UILineChartLinesView.h"
#include "tide/UILineLayer.h"
#include "tide/UINowPointView.h"
#include "tide/UISunLayerView.h"

#include "platform/gfx/GraphicsContext.h"

namespace {

// Gives the tests below their own suite name and takes its setup unchanged from TideChartTest.
class LayersTest : public TideChartTest { };

// Builds visible points at x = i * step whose y runs through 50 to 56 and starts again. With the
// height of 200 and padding of 0 used by the path tests, limiting y leaves these heights
// unchanged.
UILineChartLine lineOf(size_t count, double step = 1.0)
{
    UILineChartLine line;
    for (size_t i = 0; i < count; ++i)
        line.push_back({ zx::Point(i * step, 50 + double(i % 7)), false });
    return line;
}

// Reduces a path to the points it passes through. A cubic stores two control points before its end
// point, so index 2 is taken there and the controls stay out of the list.
std::vector<zx::Point> vertices(const zx::Path& path)
{
    std::vector<zx::Point> points;
    for (const auto& e : path.elements()) {
        if (e.verb == zx::Path::Verb::Move || e.verb == zx::Path::Verb::Line)
            points.push_back(e.points[0]);
        else if (e.verb == zx::Path::Verb::Cubic)
            points.push_back(e.points[2]);
    }
    return points;
}

TEST_F(LayersTest, EveryTenthPointIsAVertex)
{
    struct Case {
        size_t count;
        std::vector<double> xs;
    };
    // The counts sit around multiples of ten. Ten points reach just index 0, the eleventh adds
    // index 10, and 35 points still stop at index 30 because 40 is past the end.
    for (const Case& c : { Case { 1, { 0 } }, Case { 10, { 0 } }, Case { 11, { 0, 10 } },
             Case { 31, { 0, 10, 20, 30 } }, Case { 35, { 0, 10, 20, 30 } } }) {
        // Starting at -1 shows that linePath writes both results itself, even for a path of a
        // single vertex.
        double first = -1, last = -1;
        auto path = UILineChartLinesView::linePath(lineOf(c.count), false, 0, 200, first, last);
        auto v = vertices(path);
        ASSERT_EQ(v.size(), c.xs.size()) << c.count;
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_DOUBLE_EQ(v[i].x, c.xs[i]);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, c.xs.back());
    }
}

TEST_F(LayersTest, HiddenPointsArePassedOver)
{
    // Indices 0 and 20 are among those that linePath visits. Hiding them moves the start to 10 and
    // joins 10 straight to 30, without a gap and without falling back to a neighbour such as 21.
    auto line = lineOf(31);
    line[0].hidden = true;
    line[20].hidden = true;
    double first = -1, last = -1;
    auto v = vertices(UILineChartLinesView::linePath(line, false, 0, 200, first, last));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].x, 10) << "the start goes to the next visited visible point";
    EXPECT_EQ(v[1].x, 30);
    EXPECT_EQ(first, 10);

    // With nothing visible the path must lack a current point, because drawLine uses that to
    // decide whether there is an outline to close for the fill.
    for (auto& p : line)
        p.hidden = true;
    auto empty = UILineChartLinesView::linePath(line, false, 0, 200, first, last);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.hasCurrentPoint());
}

TEST_F(LayersTest, SmoothLinesCurveOnlyAtSteepTurns)
{
    UILineChartLine line;
    // Flat to 10, down to 80 at 20 (a value off the trend right after it), then on at slope -2.
    for (int i = 0; i <= 30; ++i) {
        // The segment from 10 to 20 has slope (80 - 100) / 10 = -2. The slope before it is 0 and
        // the step from index 20 to 21 is 70 - 80 = -10, so it differs from both and curves. The
        // segment from 20 to 30 goes from 80 to 60, again -2, and stays straight.
        double y = i <= 10 ? 100 : i < 20 ? 100 - (i - 10) * 2.0 : i == 21 ? 70 : 80 - (i - 20) * 2.0;
        line.push_back({ zx::Point(i, y), false });
    }
    double first, last;
    auto path = UILineChartLinesView::linePath(line, true, 0, 200, first, last);
    // One move and three segments, from the vertices at 0, 10, 20 and 30.
    ASSERT_EQ(path.elements().size(), 4u);
    EXPECT_EQ(path.elements()[1].verb, zx::Path::Verb::Line) << "flat: not steep";
    EXPECT_EQ(path.elements()[2].verb, zx::Path::Verb::Cubic) << "a steep turn unlike both neighbours' slopes";
    // The first control point lies halfway between x 10 and 20 at the height of the segment's
    // start.
    EXPECT_EQ(path.elements()[2].points[0], zx::Point(15, 100));
    EXPECT_EQ(path.elements()[3].verb, zx::Path::Verb::Line) << "the slope goes on as before";
}

TEST_F(LayersTest, PointsAreOrderedByXKeepingTies)
{
    // Two points share x = 3 and carry y 1 and 3 in that order, so the sorted heights show whether
    // ties were swapped.
    UILineChartLine line { { zx::Point(3, 1), false }, { zx::Point(1, 2), false }, { zx::Point(3, 3), false },
        { zx::Point(0, 4), false } };
    sortLineChartPoints(line);
    std::vector<double> ys;
    for (auto& p : line)
        ys.push_back(p.position.y);
    EXPECT_EQ(ys, (std::vector<double> { 4, 2, 1, 3 }));
}

TEST_F(LayersTest, LineStyles)
{
    auto layer = UILineLayer::create();
    // The dashed style is set first, so that the following change to 0 has a pattern and a phase
    // to clear.
    layer->setLineStyle(1);
    EXPECT_EQ(layer->lineDashPattern(), (std::vector<double> { 3, 2 }));
    EXPECT_EQ(layer->lineDashPhase(), 1.0);
    layer->setLineStyle(0);
    EXPECT_TRUE(layer->lineDashPattern().empty());
    EXPECT_EQ(layer->lineDashPhase(), 0.0);
    layer->setLineStyle(7);
    EXPECT_EQ(layer->lineStyle(), 7);
    EXPECT_TRUE(layer->lineDashPattern().empty()) << "other styles are only kept";
}

TEST_F(LayersTest, RedrawingAFillReplacesItsBand)
{
    auto fill = UIGraphFillLayer::create();
    fill->setFrame(zx::Rect(0, 0, 100, 50));
    fill->setPath(zx::Path::rect(zx::Rect(0, 10, 100, 40)));
    fill->initGradient({ zx::Rect(0, 40, 0, 1), zx::Rect(40, 90, 0, -1) });
    // The second call passes one segment where the first had two. One band holding one segment
    // therefore proves replacement; a stacked or merged band would fail one of the two checks.
    fill->initGradient({ zx::Rect(0, 40, 0, 1) });
    int bands = 0;
    // Sublayers are counted by class, so layers of other kinds in the fill do not affect the
    // result.
    for (auto& sub : fill->sublayers())
        bands += dynamic_cast<UIGradientTideLayer*>(sub.get()) != nullptr;
    EXPECT_EQ(bands, 1);
    EXPECT_EQ(fill->bandLayer()->m_points().size(), 1u);
}

// The colour drawn at the middle height of a column of a band layer.
zx::Color bandColourAt(const std::vector<zx::Rect>& list, double x)
{
    UIGradientTideLayer band(zx::Rect(0, 0, 100, 100), list);
    // A scale of 1 on a 100 by 100 image makes pixel columns equal to the band's x values.
    auto image = zx::Image::render(zx::Size(100, 100), 1, [&](zx::GraphicsContext& c) { band.drawInContext(c); });
    return image->pixel(int(x), 50);
}

// The rectangles are segment records and not areas: x and y hold the start and end of a segment,
// and the height holds -1 for an end at low water or 1 for an end at high water.
TEST_F(LayersTest, BandsAreLightAtHighWaterAndDarkAtLowWater)
{
    constexpr zx::Color light = zx::Color::fromRGB8(39, 170, 225);
    constexpr zx::Color dark = zx::Color::fromRGB8(51, 62, 95);
    // Adds up the differences of the three channels. The two colours are (12 + 108 + 130) / 255,
    // about 0.98, apart in this sum, so a tolerance of 0.08 allows for sampling slightly inside an
    // edge without mixing them up.
    auto near = [](zx::Color a, zx::Color b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.08;
    };
    // A first segment ending at a low water: light to dark, then dark to light up to the high water.
    std::vector<zx::Rect> list { zx::Rect(0, 50, 0, -1), zx::Rect(50, 100, 0, 1) };
    EXPECT_TRUE(near(bandColourAt(list, 1), light));
    EXPECT_TRUE(near(bandColourAt(list, 49), dark));
    EXPECT_TRUE(near(bandColourAt(list, 99), light));
    // One entry ending at a low water still starts the counter at -1: dark to light.
    std::vector<zx::Rect> single { zx::Rect(0, 100, 0, -1) };
    EXPECT_TRUE(near(bandColourAt(single, 1), dark));
    EXPECT_TRUE(near(bandColourAt(single, 99), light));
}

class DotsSource : public UILineChartDotsViewDelegate {
public:
    UILineChartData data;
    std::shared_ptr<zx::View> marker;
    uint32_t markerIndex { 0 };
    float radius { 2 };
    const UILineChartData& chartDataForLineChartDotsView(UILineChartDotsView&) override { return data; }
    zx::Color lineChartDotsViewColorForDotAtHorizontalIndex(UILineChartDotsView&, uint32_t, uint32_t) override
    {
        return zx::Color::red();
    }
    zx::Color lineChartDotsViewSelectedColorForDotAtHorizontalIndex(UILineChartDotsView&, uint32_t, uint32_t) override
    {
        return zx::Color::white();
    }
    float lineChartDotsViewWidthForLineAtLineIndex(UILineChartDotsView&, uint32_t) override { return 1; }
    float lineChartDotsViewDotRadiusForLineAtHorizontalIndex(UILineChartDotsView&, uint32_t, uint32_t) override
    {
        return radius;
    }
    std::shared_ptr<zx::View> lineChartDotsViewDotViewAtHorizontalIndex(
        UILineChartDotsView&, uint32_t index, uint32_t, int32_t) override
    {
        // The line number is ignored, so the marker is offered at this index of any line long
        // enough to have it. A null answer leaves the view to make its own dot.
        return index == markerIndex ? marker : nullptr;
    }
    bool lineChartDotsViewShouldHideDotViewOnSelectionAtHorizontalIndex(
        UILineChartDotsView&, uint32_t, uint32_t) override
    {
        return true;
    }
    float paddingForLineChartDotsView(UILineChartDotsView&) override { return 0; }
    bool lineChartDotsViewShowsDotsForLineAtLineIndex(UILineChartDotsView&, uint32_t) override { return true; }
};

TEST_F(LayersTest, MarkersArePlacedByTag)
{
    // Declared before the view, the source is destroyed after it, so the view's delegate pointer
    // stays valid for the whole test.
    DotsSource source;
    source.data = { lineOf(4, 40) }; // x 0, 40, 80, 120; the view is 140 wide
    source.markerIndex = 3;
    auto dots = UILineChartDotsView::create(zx::Rect(0, 0, 140, 100));
    dots->setDelegate(&source);
    struct Case {
        int tag;
        zx::Rect expected;
    };
    // The marker belongs to index 3, at x 120 and y 53. Tag 0 starts at 120, keeps its y of 5 and
    // is cut to 140 - 120 = 20 wide. Tag 2 ends at 120, so it starts at 70, and moves to the top.
    // Tag 1 is centred on the point: 120 - 25 = 95 and 53 - 15 = 38.
    for (const Case& c :
        { Case { 0, { 120, 5, 20, 30 } }, Case { 2, { 70, 0, 50, 30 } }, Case { 1, { 95, 38, 50, 30 } } }) {
        // A fresh marker for each case, since placing it changes the frame that the next case
        // would start from.
        source.marker = zx::View::create(zx::Rect(0, 5, 50, 30));
        source.marker->setTag(c.tag);
        dots->reloadData();
        EXPECT_EQ(source.marker->frame(), c.expected) << "tag " << c.tag;
    }
}

TEST_F(LayersTest, HiddenValuesAndPlaceholdersInTheMarkerTable)
{
    DotsSource source;
    source.data = { lineOf(4) };
    source.data[0][1].hidden = true;
    // Index 99 lies beyond the four points, so the table holds just the view's own dots.
    source.markerIndex = 99;
    auto dots = UILineChartDotsView::create(zx::Rect(0, 0, 100, 100));
    dots->setDelegate(&source);
    dots->reloadData();
    ASSERT_EQ(dots->dotViewsDict().at(0).size(), 3u) << "no entry for a hidden value";
    source.radius = 0;
    dots->reloadData();
    auto& entries = dots->dotViewsDict().at(0);
    // The three visible values keep their entries even when nothing is drawn, so a null entry has
    // to be expected by readers of the table.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], nullptr) << "a radius of 0 leaves a placeholder";
    EXPECT_TRUE(dots->subviews().empty());
}

TEST_F(LayersTest, SelectingALineRecoloursDotsAndHidesOwnMarkers)
{
    DotsSource source;
    // The own marker stands at index 2 of the first line only.
    source.data = { lineOf(3), lineOf(2) };
    source.markerIndex = 2;
    source.marker = UINowPointView::create(zx::Rect(0, 0, 10, 10));
    source.marker->setTag(1);
    auto dots = UILineChartDotsView::create(zx::Rect(0, 0, 100, 100));
    dots->setDelegate(&source);
    dots->reloadData();
    dots->setSelectedLineIndex(0);
    auto& line0 = dots->dotViewsDict().at(0);
    auto& line1 = dots->dotViewsDict().at(1);
    EXPECT_EQ(line0[0]->backgroundColor(), zx::Color::white());
    EXPECT_EQ(line0[2]->alpha(), 0.0) << "the source hides its own markers on the selected line";
    EXPECT_EQ(line1[0]->alpha(), 0.0) << "other lines' dots go";
    dots->setSelectedLineIndex(1);
    EXPECT_EQ(line0[0]->alpha(), 0.0);
    EXPECT_EQ(line1[0]->alpha(), 0.0) << "a dot hidden before stays hidden when its line is selected";
    // An index of -1 clears the selection and brings back both the hidden dots and the source's
    // own marker.
    dots->setSelectedLineIndex(-1);
    EXPECT_EQ(line1[0]->alpha(), 1.0);
    EXPECT_EQ(line0[2]->alpha(), 1.0);
}

}
