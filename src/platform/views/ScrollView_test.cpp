#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/ScrollView.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zx;

namespace {

struct ScrollLog : ScrollViewDelegate {
    std::vector<std::string> calls;
    int scrolls { 0 };
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        calls.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

struct ScrollFixture : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    std::shared_ptr<ScrollView> pager = ScrollView::create(Rect(0, 100, 320, 200));
    ScrollLog log;
    const std::vector<Color> pageColors { Color::red(), Color::green(), Color::blue() };

    ScrollFixture()
    {
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        for (size_t i = 0; i < pageColors.size(); ++i) {
            auto page = View::create(Rect(320.0 * double(i), 0, 320, 200));
            page->setBackgroundColor(pageColors[i]);
            pager->addSubview(page);
        }
        pager->setContentSize(Size(960, 200));
        pager->setPagingEnabled(true);
        pager->setDelegate(&log);
        window->addSubview(pager);
    }
    ~ScrollFixture() override { RunLoop::main().reset(); }

    Color colorAt(Point p)
    {
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
};

} // namespace

TEST_F(ScrollFixture, PagingSettlesOnAPageAndTellsTheDelegate)
{
    // A quick flick to the left goes one page on, even though it moved less than half a page.
    host.drag(Point(250, 200), Point(150, 200), 10, 0.1);
    EXPECT_FALSE(pager->isDragging());
    EXPECT_TRUE(pager->isDecelerating());
    host.advance(1);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(colorAt(Point(160, 200)), Color::green());
    EXPECT_EQ(log.calls,
        (std::vector<std::string> {
            "willBeginDragging", "didEndDragging(decelerate)", "willBeginDecelerating", "didEndDecelerating" }));
    EXPECT_GT(log.scrolls, 10);

    // A slow drag of less than half a page falls back; more than half a page goes on.
    host.drag(Point(250, 200), Point(150, 200), 40, 2);
    host.advance(1);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 320);
    host.drag(Point(250, 200), Point(50, 200), 40, 2);
    host.advance(1);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 640);
    EXPECT_EQ(colorAt(Point(160, 200)), Color::blue());

    // Past the last page the content rubber-bands and springs back.
    host.touchDown(0, Point(100, 200));
    for (int x = 90; x >= 0; x -= 10) {
        host.advance(0.05);
        host.touchMove(0, Point(x, 200));
    }
    EXPECT_GT(pager->contentOffset().x, 640);
    EXPECT_LT(pager->contentOffset().x, 640 + 100);
    host.advance(0.05);
    host.touchUp(0, Point(0, 200));
    host.advance(1);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 640);
}

TEST_F(ScrollFixture, AnimatedOffsetGlidesAndEndsItsAnimation)
{
    pager->setContentOffset(Point(640, 0), true);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);
    host.advance(0.1);
    double midway = pager->contentOffset().x;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 640);
    host.advance(0.5);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 640);
    EXPECT_EQ(log.calls, (std::vector<std::string> { "didEndScrollingAnimation" }));

    // Without animation the offset is there at once and no animation is reported.
    pager->setContentOffset(Point(0, 0));
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);
    EXPECT_EQ(log.calls.size(), 1u);
}

TEST_F(ScrollFixture, FreeScrollingGlidesToAStopWithinTheContent)
{
    pager->setPagingEnabled(false);
    host.drag(Point(300, 200), Point(100, 200), 10, 0.1);
    double released = pager->contentOffset().x;
    host.advance(0.2);
    EXPECT_GT(pager->contentOffset().x, released);
    EXPECT_TRUE(pager->indicatorsVisible());
    host.advance(5);
    EXPECT_FALSE(pager->isDecelerating());
    EXPECT_LE(pager->contentOffset().x, 640);
    EXPECT_EQ(log.calls.back(), "didEndDecelerating");
    // The indicators fade once the content rests.
    host.advance(1);
    EXPECT_FALSE(pager->indicatorsVisible());

    // A disabled scroll view ignores the finger.
    pager->setScrollEnabled(false);
    double before = pager->contentOffset().x;
    host.drag(Point(300, 200), Point(100, 200));
    host.advance(1);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, before);
}

TEST_F(ScrollFixture, TheWheelMovesFreeContentAtOnceAndLeavesPagesToTheirOwner)
{
    // A pager does not take the wheel: it is left to the views behind it.
    EXPECT_FALSE(Window::dispatchWheel(Point(160, 200), -1, 0));
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);

    pager->setPagingEnabled(false);
    // Sideways notches move the content a step each, without a glide, and end as a drag does.
    EXPECT_TRUE(Window::dispatchWheel(Point(160, 200), 2, 0));
    double step = pager->contentOffset().x;
    EXPECT_GT(step, 0);
    EXPECT_FALSE(pager->isScrollAnimating());
    EXPECT_EQ(log.calls, (std::vector<std::string> { "willBeginDragging", "didEndDragging" }));
    EXPECT_TRUE(Window::dispatchWheel(Point(160, 200), -1, 0));
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, step / 2);

    // Many notches stop at the content's edges, never past them.
    Window::dispatchWheel(Point(160, 200), 500, 0);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 640);
    Window::dispatchWheel(Point(160, 200), -500, 0);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);

    // The vertical wheel over content that only scrolls sideways turns it
    // sideways: down (negative notches) to what follows, up back again.
    EXPECT_TRUE(Window::dispatchWheel(Point(160, 200), 0, -2));
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, step);
    EXPECT_DOUBLE_EQ(pager->contentOffset().y, 0);
    EXPECT_TRUE(Window::dispatchWheel(Point(160, 200), 0, 2));
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);
}
