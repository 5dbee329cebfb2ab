/*
 * Tests the sliding container by running it in a real window drawn off screen, under a clock moved
 * by hand. Each test starts a slide or plays touches, steps time past the end of the animation,
 * then checks frames, pixel colours, appearance counts and the notices recorded. The fixture
 * builds a red top screen over a blue panel with a reveal of 200, which the numbers in the tests
 * rest on.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SlidingViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/ViewTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zx;

namespace {

using viewtest::near;

// Fills its view with one colour, so a single pixel tells which screen is in front, and counts how
// often it appeared and disappeared.
class Coloured : public ViewController {
public:
    explicit Coloured(Color color)
        : m_color(color)
    { }
    void viewDidLoad() override { view()->setBackgroundColor(m_color); }
    void viewDidAppear(bool) override { ++appeared; }
    void viewDidDisappear(bool) override { ++disappeared; }
    int appeared { 0 };
    int disappeared { 0 };

private:
    Color m_color;
};

struct SlidingFixture : ::testing::Test {
    // Declared first so that it is in force before the window is made and is destroyed after the
    // other members.
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;
    std::vector<std::string> notices;
    std::vector<ObserverToken> tokens;
    std::shared_ptr<SlidingViewController> sliding = std::make_shared<SlidingViewController>();
    std::shared_ptr<Coloured> top = std::make_shared<Coloured>(Color::red());
    std::shared_ptr<Coloured> panel = std::make_shared<Coloured>(Color::blue());

    SlidingFixture()
    {
        window->makeKeyAndVisible();
        // TopWillReset is not observed, so the expected lists leave it out although each return to
        // rest posts it.
        for (const char* name :
            { SlidingViewController::UnderRightWillAppear, SlidingViewController::UnderRightWillDisappear,
                SlidingViewController::TopDidAnchorLeft, SlidingViewController::TopDidReset }) {
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                name, sliding.get(), [this, name](const Notification&) { notices.push_back(name); }));
        }
        // Both children are set before the container joins the window, so the tests also cover
        // viewDidLoad placing a top screen it was given earlier.
        sliding->setTopViewController(top);
        sliding->setUnderRightViewController(panel);
        sliding->setAnchorLeftRevealAmount(200);
        window->setRootViewController(sliding);
    }
    ~SlidingFixture() override
    {
        // The observers capture this fixture and must be gone before its members are.
        for (auto token : tokens)
            NotificationCenter::defaultCenter().removeObserver(token);
        RunLoop::main().reset();
    }

    Color colorAt(Point p)
    {
        auto image = host.renderFrame();
        // Points are given in layout units, while the image is indexed in pixels.
        double s = Screen::mainScreen().scale();
        return image->pixel(int(p.x * s), int(p.y * s));
    }
    void step(double seconds)
    {
        // Time moves in ten parts with a frame drawn after each, so animations pass through places
        // between start and end.
        for (int i = 0; i < 10; ++i) {
            clock.advance(seconds / 10);
            host.renderFrame();
        }
    }
};

} // namespace

using SlidingPanel = SlidingFixture;

TEST_F(SlidingPanel, OpensToRevealThePanelAndClosesOnATap)
{
    double width = Screen::mainScreen().bounds().width();
    Point nearRight(width - 20, 300);
    // The fixture showed the container in a visible window, so the top screen has appeared once
    // already.
    EXPECT_EQ(top->appeared, 1);
    EXPECT_TRUE(near(colorAt(nearRight), Color::red()));
    EXPECT_FALSE(sliding->underRightShowing());

    sliding->anchorTopViewTo(SlidingSide::Left);
    EXPECT_TRUE(sliding->underRightShowing());
    // The extra 0.1 seconds carries the clock past the end, so the completion has run before the
    // checks.
    step(SlidingViewController::kSlideDuration + 0.1);
    EXPECT_TRUE(near(colorAt(nearRight), Color::blue()));
    EXPECT_TRUE(near(colorAt(Point(20, 300)), Color::red()));
    EXPECT_EQ(top->view()->frame().minX(), -200);
    // The panel takes just the right-hand 200 points that the top screen has left free.
    EXPECT_EQ(panel->view()->frame(), Rect(width - 200, 0, 200, Screen::mainScreen().bounds().height()));
    EXPECT_EQ(panel->appeared, 1);
    EXPECT_EQ(notices, (std::vector<std::string> { "SlidingViewUnderRightWillAppear", "SlidingViewTopDidAnchorLeft" }));

    // A tap on the part of the top screen still in view slides it back.
    host.tap(Point(20, 300));
    step(SlidingViewController::kSlideDuration + 0.1);
    EXPECT_FALSE(sliding->underRightShowing());
    EXPECT_EQ(top->view()->frame().minX(), 0);
    EXPECT_TRUE(near(colorAt(nearRight), Color::red()));
    EXPECT_EQ(panel->disappeared, 1);
    EXPECT_EQ(panel->view()->superview(), nullptr);
    EXPECT_EQ(notices.back(), "SlidingViewTopDidReset");
    // Indices 0 and 1 came from opening, so index 2 is the first notice of closing, ahead of
    // TopDidReset.
    EXPECT_EQ(notices[2], "SlidingViewUnderRightWillDisappear");
}

TEST_F(SlidingPanel, ReplacedTopComesBackFromOffScreenWithCompletion)
{
    // Full width makes the panel as large as the container, which the frame check below depends
    // on.
    sliding->setUnderRightWidthLayout(SlidingWidthLayout::FullWidth);
    bool off = false;
    sliding->anchorTopViewOffScreenTo(SlidingSide::Left, {}, [&] { off = true; });
    step(SlidingViewController::kSlideDuration + 0.1);
    EXPECT_TRUE(off);
    EXPECT_TRUE(sliding->topViewIsOffScreen());
    EXPECT_EQ(panel->view()->frame(), sliding->view()->bounds());

    auto other = std::make_shared<Coloured>(Color::green());
    // Swapped while off screen, so the new screen must inherit the shifted frame and then slide in
    // from there.
    sliding->setTopViewController(other);
    EXPECT_EQ(top->disappeared, 1);
    EXPECT_EQ(top->parentViewController(), nullptr);
    // The new top screen takes the place of the one it replaced, off screen.
    EXPECT_EQ(other->view()->frame().minX(), -sliding->view()->bounds().width());
    bool back = false;
    sliding->resetTopViewWithAnimations({}, [&] { back = true; });
    step(SlidingViewController::kSlideDuration + 0.1);
    EXPECT_TRUE(back);
    EXPECT_TRUE(near(colorAt(Point(100, 300)), Color::green()));
    EXPECT_EQ(notices.back(), "SlidingViewTopDidReset");
}

TEST_F(SlidingPanel, DragsOpenAndClosedAndSettlesByPlaceAndSpeed)
{
    top->view()->addGestureRecognizer(sliding->panGesture());
    host.renderFrame();
    double width = window->bounds().width();
    Point middle(width - 40, 300);

    // A quick flick leftwards pulls the panel out all the way.
    host.drag(middle, middle - Point(120, 0), 6, 0.12);
    // The pull of 120 points passes half of the reveal as well, so place and speed both call for
    // opening.
    step(0.3);
    EXPECT_TRUE(sliding->underRightShowing());
    EXPECT_DOUBLE_EQ(top->view()->frame().x(), -200);
    EXPECT_TRUE(near(colorAt(Point(width - 20, 300)), Color::blue()));
    EXPECT_EQ(notices,
        (std::vector<std::string> {
            SlidingViewController::UnderRightWillAppear, SlidingViewController::TopDidAnchorLeft }));
    notices.clear();

    // A slow drag on the part still in view moves it by hand; let go short of half way it springs back open.
    Point visible(width - 230, 300);
    host.touchDown(0, visible);
    // Three points each 0.1 seconds is 30 points a second, under kSettleVelocity, so the place
    // alone decides on release.
    for (int i = 1; i <= 20; ++i) {
        host.advance(0.1);
        host.touchMove(0, visible + Point(3 * i, 0));
    }
    // From -200, a pull of 60 to the right gives -140, still beyond the half-way mark at -100.
    EXPECT_NEAR(top->view()->frame().x(), -140, 1);
    EXPECT_TRUE(near(colorAt(Point(width - 20, 300)), Color::blue()));
    host.advance(0.1);
    host.touchUp(0, visible + Point(60, 0));
    step(0.3);
    EXPECT_DOUBLE_EQ(top->view()->frame().x(), -200);
    // The position never left AnchoredLeft, so the panel is not announced again; only the arrival
    // is.
    EXPECT_EQ(notices, (std::vector<std::string> { SlidingViewController::TopDidAnchorLeft }));
    notices.clear();

    // Past half way it closes.
    host.drag(visible, visible + Point(150, 0), 20, 2);
    // The drag ended at -200 + 150 = -50, nearer to rest than -100, so the top screen goes home.
    step(0.3);
    EXPECT_FALSE(sliding->underRightShowing());
    EXPECT_DOUBLE_EQ(top->view()->frame().x(), 0);
    EXPECT_TRUE(near(colorAt(Point(width - 20, 300)), Color::red()));
    EXPECT_EQ(notices,
        (std::vector<std::string> {
            SlidingViewController::UnderRightWillDisappear, SlidingViewController::TopDidReset }));
    // One disappearance in all: springing back open earlier did not count as one.
    EXPECT_EQ(panel->disappeared, 1);

    // A slow, short drag from rest does not open it, and never goes past the panel's width.
    notices.clear();
    host.drag(middle, middle - Point(40, 0), 20, 2);
    // Pulled only to -40, short of -100, so it returns to rest.
    step(0.3);
    EXPECT_FALSE(sliding->underRightShowing());
    EXPECT_DOUBLE_EQ(top->view()->frame().x(), 0);
    host.drag(Point(width - 5, 300), Point(5, 300), 20, 2);
    // The finger travels nearly the whole width, yet the clamp in handlePan holds the view at the
    // reveal amount.
    EXPECT_GE(top->view()->frame().x(), -200);
    step(0.3);
    EXPECT_TRUE(sliding->underRightShowing());
}
