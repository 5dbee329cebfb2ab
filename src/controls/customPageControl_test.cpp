/*
 * Exercises the dot row and the badge through their results: clamped pages, dot sizes, touches
 * sent through the host, badge frames and pixels of a rendered frame. The tests that tap or look
 * at pixels first put the view into the fixture's window and call frame(), while the others work
 * on a view that stands alone.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/PipBadge.h"
#include "controls/customPageControl.h"

using namespace zx;

namespace {

struct Pages : PageControlDelegate {
    int changes { 0 };
    void pageControlPageDidChange(customPageControl&) override { ++changes; }
};

struct PageDotsTest : ControlsScreenFixture { };

TEST_F(PageDotsTest, PagesAreClampedAndNoPagesMeansMinusOne)
{
    customPageControl dots(Rect(0, 0, 200, 20));
    EXPECT_EQ(dots.currentPage(), -1);
    dots.setNumberOfPages(-3);
    EXPECT_EQ(dots.numberOfPages(), 0);
    dots.setNumberOfPages(4);
    EXPECT_EQ(dots.currentPage(), 0);
    dots.setCurrentPage(9);
    EXPECT_EQ(dots.currentPage(), 3);
    // Lowering the count from 4 to 2 pulls the current page from 3 down to 1, the new last page.
    dots.setNumberOfPages(2);
    EXPECT_EQ(dots.currentPage(), 1);
    dots.setNumberOfPages(0);
    EXPECT_EQ(dots.currentPage(), -1);
}

TEST_F(PageDotsTest, DotsShrinkEquallyToFitAndWideInsetsFallBackToTheWholeWidth)
{
    customPageControl dots(Rect(0, 0, 100, 20));
    dots.setNumberOfPages(5);
    EXPECT_DOUBLE_EQ(dots.getDiameterSpacer().diameter, 7);
    dots.setNumberOfPages(30);
    auto ds = dots.getDiameterSpacer();
    EXPECT_DOUBLE_EQ(ds.diameter, ds.spacer);
    EXPECT_LT(ds.diameter, 7);
    EXPECT_LT(dots.getDotsWidth(ds.diameter, ds.spacer), 100);
    // The insets add up to 160 in a control 100 wide, so no room is left between them; the left
    // inset still moves the origin.
    dots.setFInsetLeft(80);
    dots.setFInsetRight(80);
    EXPECT_EQ(dots.getCurrentBounds(), Rect(80, 0, 100, 20));
}

TEST_F(PageDotsTest, ATouchOnADotMakesItCurrentAndTellsTheDelegateEvenWhenUnchanged)
{
    auto dots = std::make_shared<customPageControl>(Rect(0, 100, 200, 30));
    dots->setNumberOfPages(3);
    dots->setDotColorCurrentPage(Color::red());
    window->addSubview(dots);
    frame();
    // Dots of 7 with gaps of 7 stand 14 apart, so with the middle one at x 100 the third is at
    // 114; y 115 is half the height of 30 below the top at 100.
    host.tap(Point(100 + 14, 115));
    EXPECT_EQ(dots->currentPage(), 0); // no delegate: touches are ignored
    Pages pages;
    dots->setDelegate(&pages);
    host.tap(Point(100 + 14, 115));
    EXPECT_EQ(dots->currentPage(), 2);
    // The page stays 2, yet the count of calls rises to 2: the delegate hears of each touch on a
    // dot, not of each change.
    host.tap(Point(100 + 14, 115));
    EXPECT_EQ(pages.changes, 2);
    // The row begins near x 82, so a touch at 10 meets no dot.
    host.tap(Point(10, 115));
    EXPECT_EQ(pages.changes, 2);
    auto image = frame();
    EXPECT_TRUE(colorNear(colorAt(image, Point(100 + 14, 115)), Color::red()));
    EXPECT_FALSE(colorNear(colorAt(image, Point(100, 115)), Color::red()));
}

TEST_F(PageDotsTest, BadgeSizesFollowTheTextAndScale)
{
    PipBadge one("5", Color::white(), Color::red(), true, Color::white(), 1.0, false);
    EXPECT_EQ(one.frame().size, Size(25, 25));
    EXPECT_DOUBLE_EQ(one.textFontSize(), 16.2);
    PipBadge big("5", Color::white(), Color::red(), true, Color::white(), 1.5, false);
    EXPECT_EQ(big.frame().size, Size(37.5, 37.5));
    EXPECT_DOUBLE_EQ(big.ringWidth(), 1.375);
    PipBadge two("12", Color::white(), Color::red(), false, Color::white(), 1.0, true);
    EXPECT_DOUBLE_EQ(two.frame().height(), 19);
    EXPECT_GT(two.frame().width(), 19 + 2);
    // The given rectangle runs from 100 to 150, and the resized badge is centred on its middle,
    // 125.
    two.autoBadgeSizeWithStringEx("12", Rect(100, 0, 50, 10));
    EXPECT_DOUBLE_EQ(two.frame().midX(), 125);
}

TEST_F(PageDotsTest, ABadgeDrawsItsPillAndAnEmptyTextDrawsNoText)
{
    auto badge = std::make_shared<PipBadge>("", Color::white(), Color::red(), false, Color::white(), 2.0, false);
    badge->setFrame(Rect(Point(50, 50), badge->frame().size));
    window->addSubview(badge);
    auto image = frame();
    EXPECT_TRUE(colorNear(colorAt(image, badge->frame().center()), Color::red()));
}

}
