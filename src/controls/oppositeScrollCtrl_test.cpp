#include "controls/ControlsTestSupport.h"
#include "controls/oppositeScrollCtrl.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

using namespace zx;

namespace {

struct RowView : View, IoppositeScrollItem {
    using View::View;
};

struct Rows : oppositeScrollCtrlDelegate {
    std::uint32_t count { 12 };
    bool refuse { false };
    std::set<std::uint32_t> withheld; // rows without a view yet
    std::vector<std::uint32_t> asked;
    std::vector<std::uint32_t> reports;
    int willStart { 0 };
    int didEnd { 0 };

    std::uint32_t countOfImagesInSidebar(oppositeScrollCtrl&) override { return count; }
    std::shared_ptr<View> imageForIndex(oppositeScrollCtrl&, std::uint32_t index) override
    {
        asked.push_back(index);
        if (refuse || withheld.count(index))
            return nullptr;
        auto row = std::make_shared<RowView>(Rect(0, 0, 50, 40));
        row->setBackgroundColor(index % 2 ? Color::fromHex(0x3060a0) : Color::fromHex(0x60a030));
        return row;
    }
    void scrollWillStartAnimation() override { ++willStart; }
    void scrollDidEndAnimation() override { ++didEnd; }
    void didSelectAtIndex(oppositeScrollCtrl&, std::uint32_t index) override { reports.push_back(index); }
};

// A strip 300 points wide at y 100, rows 50 points wide.
struct StripTest : ControlsScreenFixture {
    Rows rows;
    std::shared_ptr<View> control = View::create();
    std::shared_ptr<oppositeScrollCtrl> strip;

    void build(std::uint32_t count, bool controlTakesTouches = true)
    {
        rows.count = count;
        control->setBackgroundColor(Color::red());
        control->setUserInteractionEnabled(controlTakesTouches);
        strip = std::make_shared<oppositeScrollCtrl>(Rect(0, 100, 300, 60), control);
        strip->setDelegate(&rows);
        window->addSubview(strip);
        frame();
    }
    double offset() const { return strip->scrollView()->contentOffset().x; }
    double controlX() const { return control->center().x; }
    // Where the selection settles for row i of n over content 50 n wide.
    static double settledOffset(int i, int n) { return (50.0 * n - 300) * i / (n - 1); }
};

TEST_F(StripTest, SelectingARowScrollsTheContentSoTheControlStandsOnItAtTheSameFraction)
{
    rows.withheld = { 11 };
    build(12);
    EXPECT_TRUE(strip->isHorizontal());
    EXPECT_EQ(rows.asked, (std::vector<std::uint32_t> { 0, 1, 2, 3, 4, 5, 6 }));
    EXPECT_TRUE(control->isHidden());

    strip->setSelectedIndex(5, false);
    EXPECT_NEAR(offset(), settledOffset(5, 12), 1e-9);
    EXPECT_DOUBLE_EQ(controlX(), 275);
    EXPECT_EQ(control->bounds().size, Size(50, 60));
    EXPECT_EQ(rows.reports, (std::vector<std::uint32_t> { 5 }));
    // On screen the control stands 5/11 of the way along the strip.
    auto image = frame();
    double onScreen = 25 + 250 * 5.0 / 11;
    EXPECT_TRUE(colorNear(colorAt(image, Point(onScreen, 101)), Color::red()));
    EXPECT_FALSE(colorNear(colorAt(image, Point(onScreen + 30, 101)), Color::red()));

    // Selecting by code animates the scroll and reports nothing; later rows load as they come into sight.
    strip->setSelectedIndex(8);
    EXPECT_EQ(rows.reports, (std::vector<std::uint32_t> { 5 }));
    step(0.5);
    EXPECT_NEAR(offset(), settledOffset(8, 12), 1e-9);
    EXPECT_DOUBLE_EQ(controlX(), 425);
    EXPECT_EQ(strip->selectedIndex(), 8);
    // On its way the control leaves row 5 and passes the rows between: each becomes the selection in turn.
    EXPECT_EQ(rows.reports, (std::vector<std::uint32_t> { 5, 5, 6, 7, 8 }));
    EXPECT_GE(rows.didEnd, 1);
    ASSERT_TRUE(strip->imageViewAtIndex(10));
    EXPECT_EQ(strip->imageViewAtIndex(10)->center(), Point(525, 30));
    // A row whose view has not loaded yet does not move the content.
    EXPECT_FALSE(strip->imageViewAtIndex(11));
    strip->setSelectedIndex(11);
    step(0.5);
    EXPECT_NEAR(offset(), settledOffset(8, 12), 1e-9);
}

TEST_F(StripTest, AControlTaggedForNoGesturesLeavesTheStripWithoutRecognisers)
{
    control->setTag(oppositeScrollCtrl::kNoGesturesTag);
    build(4);
    EXPECT_TRUE(strip->disableGestures());
    EXPECT_TRUE(strip->gestureRecognizers().empty());
    EXPECT_EQ(control->superview(), nullptr);
    ASSERT_TRUE(strip->imageViewAtIndex(3));
    EXPECT_EQ(strip->imageViewAtIndex(3)->superview(), strip->scrollView());
    // Four rows fit: the content stays centred.
    EXPECT_DOUBLE_EQ(offset(), -50);
}

TEST_F(StripTest, TapsSelectTheRowUnderThemAndBeyondTheLastRowTheLastRow)
{
    build(3, false);
    // The three rows fill content 150 wide, centred: they lie at 75 ... 225 on screen.
    EXPECT_DOUBLE_EQ(offset(), -75);
    host.tap(Point(75 + 60, 130));
    host.advance(0.5);
    EXPECT_EQ(strip->selectedIndex(), 1);
    EXPECT_EQ(rows.reports.back(), 1u);

    // Again on the selected row: only a report.
    int ended = rows.didEnd;
    size_t reports = rows.reports.size();
    host.tap(Point(75 + 60, 130));
    host.advance(0.5);
    EXPECT_EQ(rows.reports.size(), reports + 1);
    EXPECT_EQ(rows.didEnd, ended);
    // A double tap selects it again.
    host.tap(Point(75 + 60, 130), 2);
    host.advance(0.5);
    EXPECT_GT(rows.didEnd, ended);

    // Beyond the last row: the last row is selected and the tapped index reported.
    host.tap(Point(290, 130));
    host.advance(0.5);
    EXPECT_EQ(strip->selectedIndex(), 2);
    EXPECT_EQ(rows.reports.back(), 4u);
}

TEST_F(StripTest, ATapOnAnEmptyStripClearsTheSelection)
{
    build(0, false);
    strip->setSelectedIndex(0, true);
    host.tap(Point(150, 130));
    host.advance(0.5);
    EXPECT_EQ(strip->selectedIndex(), -1);
    ASSERT_FALSE(rows.reports.empty());
    EXPECT_EQ(rows.reports.back(), 3u);
}

TEST_F(StripTest, AFreeScrollCarriesTheSelectionAndSnapsOneSecondAfterARelease)
{
    build(12, false);
    strip->setSelectedIndex(0, false);
    rows.reports.clear();
    // Slow enough not to glide on.
    host.drag(Point(250, 130), Point(150, 130), 25, 2.5);
    EXPECT_EQ(rows.willStart, 1);
    double dragged = offset();
    EXPECT_GT(dragged, 80);
    int under = strip->selectedIndex();
    EXPECT_GT(under, 0);
    EXPECT_EQ(rows.reports.back(), static_cast<std::uint32_t>(under));
    EXPECT_TRUE(strip->isSnapPending());
    step(0.9);
    EXPECT_DOUBLE_EQ(offset(), dragged);
    step(0.8);
    EXPECT_FALSE(strip->isSnapPending());
    EXPECT_EQ(strip->selectedIndex(), under);
    EXPECT_NEAR(offset(), settledOffset(under, 12), 1e-6);
    EXPECT_NEAR(controlX(), 50.0 * under + 25, 1e-6);
}

TEST_F(StripTest, AFlickThatGlidesSettlesOnARowWhenTheGlideEnds)
{
    build(12, false);
    strip->setSelectedIndex(0, false);
    host.drag(Point(250, 130), Point(150, 130), 4, 0.08);
    step(3.5);
    int selected = strip->selectedIndex();
    EXPECT_GT(selected, 0);
    EXPECT_NEAR(offset(), settledOffset(selected, 12), 1e-6);
    EXPECT_NEAR(controlX(), 50.0 * selected + 25, 1e-6);
}

TEST_F(StripTest, WithReportsOffScrollingMovesTheControlButNotTheSelection)
{
    build(12);
    strip->setSelectedIndex(0, false);
    rows.reports.clear();
    strip->setEnableDidScroll(false);
    strip->scrollView()->setContentOffset(Point(150, 0));
    EXPECT_DOUBLE_EQ(controlX(), 0.5 * 550 + 25);
    EXPECT_EQ(strip->selectedIndex(), 0);
    EXPECT_TRUE(rows.reports.empty());
    strip->setEnableDidScroll(true);
    strip->scrollView()->setContentOffset(Point(160, 0));
    EXPECT_EQ(strip->selectedIndex(), 6);
    EXPECT_EQ(rows.reports, (std::vector<std::uint32_t> { 6 }));
}

TEST_F(StripTest, RowZeroSelectedBeforeItsViewLoadsScrollsToTheStart)
{
    rows.refuse = true;
    build(12);
    strip->scrollView()->setContentOffset(Point(120, 0));
    strip->setSelectedIndex(0, false);
    EXPECT_DOUBLE_EQ(offset(), 0);
    // A later row without a view does not move the content.
    strip->setSelectedIndex(7, false);
    EXPECT_DOUBLE_EQ(offset(), 0);
}

TEST_F(StripTest, DraggingTheControlScrollsTheContentAlongAndSnapsOnRelease)
{
    build(12);
    strip->setSelectedIndex(0, false);
    rows.reports.clear();
    host.drag(Point(25, 130), Point(150, 130), 25, 2.5);
    EXPECT_FALSE(strip->selectorSwipe());
    EXPECT_TRUE(strip->scrollView()->isScrollEnabled());
    step(0.5);
    int selected = strip->selectedIndex();
    EXPECT_GE(selected, 5);
    EXPECT_LE(selected, 7);
    EXPECT_FALSE(rows.reports.empty());
    EXPECT_NEAR(offset(), settledOffset(selected, 12), 1e-6);
    EXPECT_NEAR(controlX(), 50.0 * selected + 25, 1e-6);
}

// One frame of the host: time moves on a sixtieth of a second, then the frame is drawn.
void oneFrame(StripTest& test)
{
    test.host.advance(1.0 / 60);
    test.host.renderFrame();
}

TEST_F(StripTest, TheRowsBesideTheVisibleOnesAreFilledAheadOneAFrameTowardsTheScrollFirst)
{
    build(30);
    EXPECT_EQ(rows.asked, (std::vector<std::uint32_t> { 0, 1, 2, 3, 4, 5, 6 }));
    EXPECT_TRUE(strip->isFillAheadPending());
    EXPECT_EQ(strip->imageViewAtIndex(7), nullptr);
    oneFrame(*this);
    // The next row is loaded where it belongs, just out of sight.
    ASSERT_TRUE(strip->imageViewAtIndex(7));
    EXPECT_EQ(strip->imageViewAtIndex(7)->superview(), strip->scrollView());
    EXPECT_EQ(strip->imageViewAtIndex(7)->center(), Point(375, 30));
    EXPECT_FALSE(strip->isFillAheadPending());

    struct Case {
        double offset;
        std::vector<std::uint32_t> shown; // asked on the frame the content moves
        std::vector<std::uint32_t> ahead; // asked on the frames after, one each
    };
    const Case cases[] = {
        // Forwards: the row after the visible ones comes first.
        { 1000, { 20, 21, 22, 23, 24, 25, 26 }, { 27, 19 } },
        // Backwards: the row before them.
        { 500, { 10, 11, 12, 13, 14, 15, 16 }, { 9, 17 } },
        // The end of the strip: nothing lies beyond its last row.
        { 1200, { 28, 29 }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        rows.asked.clear();
        strip->scrollView()->setContentOffset(Point(c.offset, 0));
        frame();
        EXPECT_EQ(rows.asked, c.shown);
        for (std::uint32_t row : c.ahead) {
            size_t before = rows.asked.size();
            oneFrame(*this);
            ASSERT_EQ(rows.asked.size(), before + 1);
            EXPECT_EQ(rows.asked.back(), row);
            EXPECT_EQ(strip->imageViewAtIndex(row)->center(), Point(50.0 * row + 25, 30));
        }
        size_t settled = rows.asked.size();
        step(0.2);
        EXPECT_EQ(rows.asked.size(), settled);
        EXPECT_FALSE(strip->isFillAheadPending());
    }
    // A loaded row stays until the strip reloads; only the rows never near sight are missing.
    std::vector<std::uint32_t> missing;
    for (std::uint32_t i = 0; i < 30; ++i)
        if (!strip->imageViewAtIndex(i))
            missing.push_back(i);
    EXPECT_EQ(missing, (std::vector<std::uint32_t> { 8, 18 }));
}

TEST_F(StripTest, AReloadWithFewerRowsDropsTheLoadedOnesAndFillsAheadOnlyWithinTheNewCount)
{
    build(12);
    oneFrame(*this);
    // Watched, not held: a row let go by the reload may be gone.
    std::vector<std::weak_ptr<View>> old;
    for (std::uint32_t i = 0; i < 8; ++i) {
        View* row = strip->imageViewAtIndex(i);
        ASSERT_TRUE(row) << i;
        old.push_back(row->weak_from_this());
    }

    // Reloaded to six rows while row 10 waits to be filled ahead: the waiting fill takes row 2 (the
    // one beside the rows in sight), the next layout pass rows 3 to 5 in sight, and nothing past the
    // new count is asked for.
    strip->scrollView()->setContentOffset(Point(150, 0));
    frame();
    EXPECT_TRUE(strip->isFillAheadPending());
    rows.count = 6;
    rows.asked.clear();
    strip->reloadData();
    for (const auto& row : old) {
        auto view = row.lock();
        EXPECT_TRUE(!view || !view->superview());
    }
    step(0.3);
    EXPECT_EQ(rows.asked, (std::vector<std::uint32_t> { 2, 3, 4, 5 }));
    EXPECT_EQ(strip->imageCount(), 6u);
    EXPECT_FALSE(strip->isFillAheadPending());

    // A row refused ahead is asked again only after the next layout pass, not on every frame.
    strip->scrollView()->setContentOffset(Point(0, 0));
    rows.count = 20;
    rows.withheld = { 7 };
    strip->reloadData();
    step(0.3);
    auto askedFor7 = [&] { return std::count(rows.asked.begin(), rows.asked.end(), 7u); };
    EXPECT_EQ(askedFor7(), 1);
    step(0.3);
    EXPECT_EQ(askedFor7(), 1);

    // A strip let go with a fill pending is not called back.
    strip->scrollView()->setContentOffset(Point(200, 0));
    frame();
    EXPECT_TRUE(strip->isFillAheadPending());
    strip->removeFromSuperview();
    EXPECT_FALSE(strip->isFillAheadPending());
    strip.reset();
    rows.asked.clear();
    step(0.2);
    EXPECT_TRUE(rows.asked.empty());
}

struct CustomScrollViewTest : ControlsScreenFixture {
    struct Ends : ScrollViewDelegate {
        int ended { 0 };
        void scrollViewDidEndScrollingAnimation(ScrollView&) override { ++ended; }
    };
};

TEST_F(CustomScrollViewTest, TimedOffsetsFollowTheCurveAndNarrowContentStaysCentred)
{
    auto linear = MediaTimingFunction::functionWithName(MediaTimingFunction::Name::Linear);
    auto easeOut = MediaTimingFunction::functionWithName(MediaTimingFunction::Name::EaseOut);
    EXPECT_NEAR(CustomScrollView::timingFunctionValue(linear, 0.3), 0.3, 1e-9);
    EXPECT_NEAR(CustomScrollView::timingFunctionValue(easeOut, 0.5), easeOut.solve(0.5), 1e-6);
    EXPECT_DOUBLE_EQ(CustomScrollView::timingFunctionValue(easeOut, 1.0), 1.0);

    Ends ends;
    auto scroll = std::make_shared<CustomScrollView>(Rect(0, 0, 300, 60));
    scroll->setDelegate(&ends);
    scroll->setContentSize(Size(900, 60));
    window->addSubview(scroll);
    scroll->setContentOffset(Point(400, 0), easeOut, 0.5);
    step(0.25);
    EXPECT_GT(scroll->contentOffset().x, 200);
    EXPECT_LT(scroll->contentOffset().x, 400);
    step(0.4);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 400);
    EXPECT_EQ(ends.ended, 1);
    step(0.3);
    EXPECT_EQ(ends.ended, 1);

    scroll->setContentSize(Size(100, 60));
    scroll->setContentOffset(Point(50, 0));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, -100);
}

}
