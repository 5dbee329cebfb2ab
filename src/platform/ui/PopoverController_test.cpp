/*
 * Drives one popover through an offscreen host on a manual clock: shown from a bar button item
 * with a fade, tapped inside and outside, then shown again from a rectangle and closed in code. A
 * controller that logs its appearance callbacks and a delegate with a switchable answer record
 * what the popover reports. The checks set those records against its visibility, arrow direction
 * and frame.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/ViewTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zx;

namespace {

// The green background lets the test recognise the content by pixel; the log keeps the callbacks
// in the order they came.
class Content : public ViewController {
public:
    void viewDidLoad() override { view()->setBackgroundColor(Color::green()); }
    void viewWillAppear(bool) override { log.push_back("willAppear"); }
    void viewDidAppear(bool) override { log.push_back("didAppear"); }
    void viewDidDisappear(bool) override { log.push_back("didDisappear"); }
    std::vector<std::string> log;
};

// With allow false the delegate vetoes a dismissal; dismissed counts the reports of a finished
// one.
class Listener : public PopoverControllerDelegate {
public:
    bool popoverControllerShouldDismissPopover(PopoverController&) override { return allow; }
    void popoverControllerDidDismissPopover(PopoverController&) override { ++dismissed; }
    bool allow { true };
    int dismissed { 0 };
};

using viewtest::near;

} // namespace

TEST(Popover, PointsAtABarItemShowsItsContentAndClosesOnATapOutside)
{
    ScopedManualClock clock;
    auto window = Window::create(Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    OffscreenHost host;
    auto root = std::make_shared<ViewController>();
    auto info = BarButtonItem::withTitle("Info", BarButtonItemStyle::Plain);
    root->navigationItem().setRightBarButtonItem(info);
    auto nav = std::make_shared<NavigationController>(root);
    window->setRootViewController(nav);
    host.renderFrame();

    auto content = std::make_shared<Content>();
    content->setPreferredContentSize(Size(200, 150));
    auto popover = PopoverController::create(content);
    Listener listener;
    popover->setDelegate(&listener);
    popover->presentPopoverFromBarButtonItem(*info, PopoverArrowDirectionAny, true);
    // Outlasts the 0.2 second fade, so didAppear is in the log when it is compared.
    host.advance(0.3);
    host.renderFrame();
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionUp);
    EXPECT_EQ(content->popoverHost(), popover.get());
    EXPECT_EQ(content->log, (std::vector<std::string> { "willAppear", "didAppear" }));

    // The bubble hangs below the item, inside the screen, with the content in it.
    Rect bubble = popover->bubbleFrame();
    // Converting to a null view gives window coordinates, the space bubbleFrame uses.
    Rect item = info->view()->convertRectToView(info->view()->bounds(), nullptr);
    EXPECT_NEAR(bubble.minY(), item.maxY(), 1);
    EXPECT_LE(bubble.maxX(), window->bounds().width() - PopoverController::kMargin + 0.5);
    EXPECT_EQ(bubble.width(), 200);
    auto image = host.renderFrame();
    double s = Screen::mainScreen().scale();
    // The arrow takes the top 13 points of the bubble, so the middle of the content lies 6.5
    // points below the middle of the bubble.
    Point inside = bubble.center() + Point(0, PopoverController::kArrowSize / 2);
    // The image is addressed in pixels, so the point is multiplied by the screen scale.
    EXPECT_TRUE(near(image->pixel(int(inside.x * s), int(inside.y * s)), Color::green(), 0.15));

    // Taps inside belong to the content; a tap outside closes it, unless the delegate says no.
    host.tap(inside);
    EXPECT_TRUE(popover->isPopoverVisible());
    listener.allow = false;
    host.tap(Point(20, window->bounds().height() - 20));
    EXPECT_TRUE(popover->isPopoverVisible());
    listener.allow = true;
    host.tap(Point(20, window->bounds().height() - 20));
    // Five steps of 0.1 seconds leave ample time for the 0.2 second fade out to end and the
    // dismissal to be reported.
    for (int i = 0; i < 5; ++i) {
        host.advance(0.1);
        host.renderFrame();
    }
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(listener.dismissed, 1);
    EXPECT_EQ(content->log.back(), "didDisappear");
    EXPECT_EQ(content->popoverHost(), nullptr);

    // Shown from a rect near the bottom it opens upwards; closing it in code does not tell the delegate.
    popover->presentPopoverFromRect(Rect(100, 600, 40, 40), window.get(), PopoverArrowDirectionAny, false);
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowDirectionDown);
    // The bubble's bottom edge, arrow included, meets the top of the rectangle at y = 600.
    EXPECT_NEAR(popover->bubbleFrame().maxY(), 600, 1);
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    // Still 1, from the earlier tap outside.
    EXPECT_EQ(listener.dismissed, 1);
    RunLoop::main().reset();
}
