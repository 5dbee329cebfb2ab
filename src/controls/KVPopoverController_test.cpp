/*
 * Checks popovers at two levels. The geometry tests build a container view directly from a content
 * size, an anchor, a display area and the permitted arrow directions, then read back its frame and
 * arrow. The other tests present through a controller over a view in the fixture's window, send
 * taps or Escape, and read what the content and the delegate recorded. After an animated change
 * the clock has to be stepped past the fade before its result can be checked.
 */
#include "controls/ControlsTestSupport.h"
#include "controls/KVPopoverController.h"

#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace zx;

namespace {

// Overflow flags and appearance callbacks go into one list, so a test can check their order
// against each other. The solid blue view can be recognised in a drawn frame.
struct Content : ViewController, KVPopoverContentDelegate {
    std::vector<std::string> calls;
    Size size { 200, 150 };
    void loadView() override
    {
        auto v = View::create(Rect({ 0, 0 }, size));
        v->setBackgroundColor(Color::blue());
        setView(v);
    }
    void contentOverflow(int flags) override { calls.push_back("overflow " + std::to_string(flags)); }
    void viewWillAppear(bool) override { calls.push_back("willAppear"); }
    void viewDidAppear(bool) override { calls.push_back("didAppear"); }
    void viewWillDisappear(bool) override { calls.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { calls.push_back("didDisappear"); }
};

// The count rises only on a reported dismissal, so a test can tell a close by the user from one
// made by code.
struct Delegate : KVPopoverControllerDelegate {
    bool allow { true };
    int dismissed { 0 };
    bool popoverControllerShouldDismissPopover(KVPopoverController&) override { return allow; }
    void popoverControllerDidDismissPopover(KVPopoverController&) override { ++dismissed; }
};

KVPopoverContainerViewProperties plainProperties()
{
    auto p = KVPopoverController::improvedContainerViewProperties();
    return p;
}

struct KVPopoverTest : ControlsScreenFixture {
    std::shared_ptr<View> root = View::create(Screen::mainScreen().bounds());
    KVPopoverTest() { window->addSubview(root); }
};

TEST_F(KVPopoverTest, ATieBetweenAboveAndBelowPointsDown)
{
    // The anchor spans y 323.5 to 343.5, which leaves 323.5 points free both above and below it in
    // a display 667 high.
    Rect display(0, 0, 375, 667);
    // The anchor's middle is the display's middle: both placements fit alike.
    KVPopoverContainerView container(Size(100, 100), Rect(150, 323.5, 75, 20), display,
        KVPopoverArrowDirectionUp | KVPopoverArrowDirectionDown, plainProperties());
    EXPECT_EQ(container.arrowDirection(), KVPopoverArrowDirectionDown);
    EXPECT_EQ(container.m_eowfOptions(), 0);
}

TEST_F(KVPopoverTest, AnAnchorAtTheLeftEdgeSlidesTheArrowNoFurtherThanItsMargin)
{
    auto p = plainProperties();
    // The anchor's middle is x = 2. Content 200 wide centred there would start at -98, so the
    // frame has to be held at the display's left edge, and an arrow 30 wide would start at -13.
    KVPopoverContainerView container(
        Size(200, 100), Rect(0, 100, 4, 20), Rect(0, 0, 375, 667), KVPopoverArrowDirectionUp, p);
    EXPECT_EQ(container.arrowDirection(), KVPopoverArrowDirectionUp);
    EXPECT_DOUBLE_EQ(container.frame().minX(), 0);
    // Without the cap the arrow would sit left of the background's margin.
    EXPECT_DOUBLE_EQ(container.arrowRect().minX(), p.leftBgMargin + p.arrowMargin);
    EXPECT_EQ(container.arrowImage() != nullptr, true);
    EXPECT_DOUBLE_EQ(container.arrowRect().width(), 30);
}

TEST_F(KVPopoverTest, ADisplayAreaOffsetFromTheViewKeepsASidePopoverWithinIt)
{
    // A page 70 points below the screen's top: its screen runs from -70 to
    // 597 in its own coordinates. An anchor near that bottom, arrow left.
    Rect display(0, -70, 375, 667);
    // The anchor's middle is y = 545. Content 210 high centred there would reach 650, which is 53
    // past the display's end at 597, so the popover has to move up while its arrow moves down
    // within it by as much.
    KVPopoverContainerView container(
        Size(300, 210), Rect(5, 525, 40, 40), display, KVPopoverArrowDirectionLeft, plainProperties());
    EXPECT_EQ(container.arrowDirection(), KVPopoverArrowDirectionLeft);
    EXPECT_LE(container.frame().maxY(), display.maxY()) << "the popover ends on the screen";
    EXPECT_EQ(container.m_eowfOptions(), 0) << "nothing had to be cut";
    // The arrow rectangle is in the container's own coordinates; adding the frame's origin brings
    // it into the anchor's space.
    Rect arrow = container.arrowRect().offsetBy(container.frame().origin);
    EXPECT_NEAR(arrow.midY(), 545, 1) << "the arrow still points at the anchor";
}

TEST_F(KVPopoverTest, TallContentIsShortenedAndTheContentHearsTheFlagsFirst)
{
    auto content = std::make_shared<Content>();
    // Set before the content is handed over, because loadView reads the size when it creates the
    // view.
    content->size = Size(200, 900);
    KVPopoverController popover(content);
    popover.setContainerViewProperties(plainProperties());
    popover.presentPopoverFromRect(Rect(100, 300, 40, 40), root.get(), KVPopoverArrowDirectionAny, false);
    ASSERT_TRUE(popover.view());
    // Stops the test here if fewer than two calls came, since the checks below index the list.
    ASSERT_GE(content->calls.size(), 2u);
    EXPECT_EQ(content->calls[0].rfind("overflow ", 0), 0u);
    EXPECT_NE(content->calls[0], "overflow 0");
    EXPECT_EQ(content->calls[1], "willAppear");
    Rect f = popover.view()->frame();
    EXPECT_GE(f.minY(), 0);
    EXPECT_LE(f.maxY(), 667 + 1e-9);
}

TEST_F(KVPopoverTest, OnlyATouchOutsideTheContentClosesItAndTellsTheDelegateAfterTheFade)
{
    auto content = std::make_shared<Content>();
    // Declared before the controller, which keeps a plain pointer to it, so that it is destroyed
    // after the controller.
    Delegate delegate;
    KVPopoverController popover(content);
    popover.setDelegate(&delegate);
    popover.setContainerViewProperties(plainProperties());
    popover.presentPopoverFromRect(Rect(150, 100, 40, 40), root.get(), KVPopoverArrowDirectionAny, true);
    // A touch during the fade-in does nothing.
    host.tap(Point(10, 600));
    EXPECT_TRUE(popover.view());
    step(0.4);
    ASSERT_TRUE(popover.isPopoverVisible());

    auto* container = popover.view();
    // Converting to nullptr gives window coordinates, which is what the taps need. The rectangle
    // is taken after the fade-in, once the popover has settled.
    Rect content_ = container->convertRectToView(container->contentRect(), nullptr);
    host.tap(content_.center());
    EXPECT_TRUE(popover.isPopoverVisible());

    // The arrow lies outside the content rectangle: touching it closes.
    Rect arrow = container->convertRectToView(container->arrowRect(), nullptr);
    host.tap(arrow.center());
    // Visibility ends at the touch itself, while the report to the delegate and the release of the
    // container wait for the fade to end.
    EXPECT_FALSE(popover.isPopoverVisible());
    EXPECT_EQ(delegate.dismissed, 0);
    step(0.4);
    EXPECT_EQ(delegate.dismissed, 1);
    EXPECT_FALSE(popover.view());
    EXPECT_EQ(content->calls.back(), "didDisappear");
}

TEST_F(KVPopoverTest, ADelegateCanKeepThePopoverAndCodeDismissalTellsNoOne)
{
    auto content = std::make_shared<Content>();
    Delegate delegate;
    delegate.allow = false;
    KVPopoverController popover(content);
    popover.setDelegate(&delegate);
    // The count must stay at 0 through a refused touch, a second presentation and a dismissal by
    // code. Only the allowed touch at the end raises it to 1, and as this popover opened without
    // animation, that is expected with no step of the clock.
    popover.presentPopoverFromRect(Rect(150, 100, 40, 40), root.get(), KVPopoverArrowDirectionAny, false);
    host.tap(Point(10, 600));
    EXPECT_TRUE(popover.isPopoverVisible());
    // Presenting again replaces the popover without a report.
    popover.presentPopoverFromRect(Rect(150, 400, 40, 40), root.get(), KVPopoverArrowDirectionAny, false);
    EXPECT_EQ(delegate.dismissed, 0);
    popover.dismissPopoverAnimated(false);
    EXPECT_FALSE(popover.view());
    EXPECT_EQ(delegate.dismissed, 0);

    delegate.allow = true;
    popover.presentPopoverFromRect(Rect(150, 100, 40, 40), root.get(), KVPopoverArrowDirectionAny, false);
    host.tap(Point(10, 600));
    EXPECT_EQ(delegate.dismissed, 1);
}

TEST_F(KVPopoverTest, EscapeClosesTheTopPopoverLikeATouchOutside)
{
    auto lower = std::make_shared<Content>();
    auto upper = std::make_shared<Content>();
    Delegate delegate;
    KVPopoverController below(lower);
    KVPopoverController above(upper);
    above.setDelegate(&delegate);
    below.presentPopoverFromRect(Rect(150, 400, 40, 40), root.get(), KVPopoverArrowDirectionAny, false);
    // Presented last, so its background lies over the lower popover's and is the first to be
    // offered Escape.
    above.presentPopoverFromRect(Rect(150, 100, 40, 40), root.get(), KVPopoverArrowDirectionAny, false);

    delegate.allow = false;
    // The refusal still counts as using the key. If it did not, the same Escape could go on to
    // close the popover below.
    EXPECT_TRUE(Window::dispatchEscape()) << "a popover that stays still takes the key";
    EXPECT_TRUE(above.isPopoverVisible());
    delegate.allow = true;
    EXPECT_TRUE(Window::dispatchEscape());
    EXPECT_FALSE(above.isPopoverVisible());
    EXPECT_TRUE(below.isPopoverVisible()) << "one Escape, one popover";
    // Gives a fade time to finish before the count is read.
    host.advance(0.5);
    EXPECT_EQ(delegate.dismissed, 1);

    EXPECT_TRUE(Window::dispatchEscape());
    host.advance(0.5);
    EXPECT_FALSE(below.view());
    EXPECT_FALSE(Window::dispatchEscape()) << "nothing left to close";
}

TEST_F(KVPopoverTest, NoPermittedDirectionLeavesTheContainerEmpty)
{
    KVPopoverContainerView container(Size(100, 100), Rect(10, 10, 10, 10), Rect(0, 0, 375, 667), 0,
        KVPopoverController::defaultContainerViewProperties());
    // Unknown has all bits set, so it must be compared for equality: masking it with any single
    // direction would give a match.
    EXPECT_EQ(container.arrowDirection(), KVPopoverArrowDirectionUnknown);
    EXPECT_EQ(container.offset(), Point());
    EXPECT_FALSE(container.arrowImage());
}

}

namespace {

TEST_F(KVPopoverTest, APopoverFromAPresentedScreenShowsOverThatScreen)
{
    auto base = std::make_shared<ViewController>();
    window->setRootViewController(base);
    auto presented = std::make_shared<ViewController>();
    base->presentViewController(presented, false, {});
    // The test rests on this: the presented view hangs directly in the window, so a background
    // placed in another screen's view could end up beneath it.
    ASSERT_EQ(presented->view()->superview(), window.get());

    auto content = std::make_shared<Content>();
    KVPopoverController popover(content);
    popover.presentPopoverFromRect(Rect(150, 100, 40, 40), presented->view(), KVPopoverArrowDirectionAny, false);
    ASSERT_TRUE(popover.view());
    EXPECT_EQ(popover.backgroundView()->superview(), presented->view()) << "not under the presented screen";
    // What shows at the content's middle is the content.
    Rect shown = popover.view()->convertRectToView(popover.view()->contentRect(), nullptr);
    // Being in the right parent does not prove the popover can be seen, so the drawn pixel is
    // checked against the content's blue.
    EXPECT_TRUE(colorNear(colorAt(frame(), shown.center()), Color::blue()));
    popover.dismissPopoverAnimated(false);
}

} // namespace
