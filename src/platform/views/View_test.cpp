/*
 * Exercises the view tree and its animations against a real window drawn offscreen. Each test
 * builds views in the fixture's window, moves a manual clock and renders frames, then checks
 * geometry, notices, presentation values or pixels. Time stands still between steps, so animation
 * values can be worked out by hand. Block notices and layout passes are checked after a rendered
 * frame, since that is what drives them here.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/views/View.h"
#include "platform/views/ViewTestSupport.h"

#include "platform/base/Clock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zx;

namespace {

// Members are built in the order declared, so the manual clock is in place before the window and
// the host exist.
struct ScreenFixture : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    OffscreenHost host;

    ScreenFixture()
    {
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
    }
    // The run loop is reset while clock, window and host are still alive, as members go after this
    // body. Work left by one test doesn't reach the next.
    ~ScreenFixture() override { RunLoop::main().reset(); }

    // Renders a frame and answers the colour at a point of the screen.
    Color colorAt(Point p)
    {
        // Reading a colour renders a frame of its own, which matters to tests that count draws. It
        // doesn't move the clock.
        auto image = host.renderFrame();
        double s = Screen::mainScreen().scale();
        // Points become pixels by the screen's scale: at scale 2, point (25, 25) is pixel (50,
        // 50).
        return image->pixel(int(p.x * s), int(p.y * s));
    }
    void step(double seconds)
    {
        // The clock moves first, so the frame shows the state at the end of the step.
        clock.advance(seconds);
        host.renderFrame();
    }
};

using viewtest::near;

// Counts its drawings and paints just its left half, so that the right half shows the background
// colour.
class Swatch : public View {
public:
    using View::View;
    int draws { 0 };

protected:
    void drawRect(const Rect& rect) override
    {
        ++draws;
        currentContext()->setFillColor(Color::blue());
        currentContext()->fillRect(Rect(0, 0, rect.width() / 2, rect.height()));
    }
};

// Keeps the touch calls in the order they arrive, so a test can compare the whole sequence.
class TouchLog : public View {
public:
    using View::View;
    std::vector<std::string> log;

protected:
    void touchesBegan(const TouchSet&, const Event*) override { log.push_back("began"); }
    void touchesMoved(const TouchSet&, const Event*) override { log.push_back("moved"); }
    void touchesEnded(const TouchSet&, const Event*) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event*) override { log.push_back("cancelled"); }
};

} // namespace

using ViewTree = ScreenFixture;

TEST_F(ViewTree, FramesBoundsCentreAndConversion)
{
    auto outer = View::create(Rect(20, 30, 200, 100));
    auto inner = View::create(Rect(10, 10, 50, 40));
    outer->addSubview(inner);
    window->addSubview(outer);
    // Half of 50 by 40 added to the origin (10, 10) gives (35, 30).
    EXPECT_EQ(inner->center(), Point(35, 30));
    // With no view given, the point lands in window coordinates: 20 + 10 across and 30 + 10 down.
    EXPECT_EQ(inner->convertPointToView(Point(0, 0), nullptr), Point(30, 40));
    EXPECT_EQ(outer->convertRectFromView(Rect(0, 0, 5, 5), inner.get()), Rect(10, 10, 5, 5));
    // A bounds origin of -10 shifts the subviews 10 to the right, so the inner view's corner goes
    // from x 30 to x 40 in the window.
    outer->setBounds(Rect(-10, 0, 200, 100));
    EXPECT_EQ(inner->convertPointToView(Point(0, 0), window.get()), Point(40, 40));
    inner->setTag(7);
    EXPECT_EQ(window->viewWithTag(7), inner.get());
    EXPECT_EQ(inner->window(), window.get());
}

TEST_F(ViewTree, SubviewOrderingAndMoveNotices)
{
    struct Noted : View {
        using View::View;
        int superviewMoves { 0 };
        int windowMoves { 0 };
        void didMoveToSuperview() override { ++superviewMoves; }
        void didMoveToWindow() override { ++windowMoves; }
    };
    auto a = std::make_shared<Noted>(Rect(0, 0, 10, 10));
    auto b = View::create(Rect(0, 0, 10, 10));
    auto c = View::create(Rect(0, 0, 10, 10));
    window->addSubview(a);
    window->addSubview(b);
    window->insertSubviewBelowSubview(c, a.get());
    // Inserting c below a gives c, a, b. Bringing c to the front makes a, b, c, and sending b to
    // the back makes b, a, c.
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>> { c, a, b }));
    window->bringSubviewToFront(c.get());
    window->sendSubviewToBack(b.get());
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>> { b, a, c }));
    // The layer tree has to follow the order of the views, or drawing and hit testing would
    // disagree.
    EXPECT_EQ(window->layer().sublayers()[2], c->layerPtr());
    a->removeFromSuperview();
    // Adding and removing count one each. The reordering in between moved other views and gives a
    // no notice.
    EXPECT_EQ(a->superviewMoves, 2);
    EXPECT_EQ(a->windowMoves, 2);
    EXPECT_EQ(a->window(), nullptr);
}

TEST_F(ViewTree, ExchangingSubviewsSwapsExactlyThoseTwo)
{
    struct Case {
        size_t a, b;
        std::vector<int> order;
    };
    // Covers both argument orders, neighbours, an index swapped with itself, and an index past the
    // end, which must leave the order as it was.
    for (const auto& test : std::vector<Case> { { 0, 2, { 3, 2, 1 } }, { 2, 0, { 3, 2, 1 } }, { 0, 1, { 2, 1, 3 } },
             { 1, 2, { 1, 3, 2 } }, { 1, 1, { 1, 2, 3 } }, { 0, 5, { 1, 2, 3 } } }) {
        auto parent = View::create(Rect(0, 0, 30, 10));
        for (int tag = 1; tag <= 3; ++tag) {
            auto view = View::create(Rect(0, 0, 10, 10));
            view->setTag(tag);
            parent->addSubview(view);
        }
        parent->exchangeSubviewAtIndex(test.a, test.b);
        std::vector<int> order;
        for (size_t i = 0; i < parent->subviews().size(); ++i) {
            order.push_back(parent->subviews()[i]->tag());
            EXPECT_EQ(parent->layer().sublayers()[i], parent->subviews()[i]->layerPtr());
        }
        EXPECT_EQ(order, test.order) << test.a << " with " << test.b;
    }
}

TEST_F(ViewTree, AutoresizingKeepsMarginsAndStretches)
{
    auto parent = View::create(Rect(0, 0, 100, 100));
    auto stretch = View::create(Rect(10, 10, 80, 20));
    stretch->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleBottomMargin);
    auto pinned = View::create(Rect(70, 70, 20, 20));
    pinned->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleTopMargin);
    parent->addSubview(stretch);
    parent->addSubview(pinned);
    // The parent grows by 100 across and 50 down. The stretching view takes the width, 80 + 100 =
    // 180, and leaves the height to its bottom margin. The pinned one keeps its size and moves to
    // 70 + 100 and 70 + 50.
    parent->setFrame(Rect(0, 0, 200, 150));
    EXPECT_EQ(stretch->frame(), Rect(10, 10, 180, 20));
    EXPECT_EQ(pinned->frame(), Rect(170, 120, 20, 20));
}

TEST_F(ViewTree, CustomDrawingIsCachedUntilAskedAgain)
{
    auto swatch = std::make_shared<Swatch>(Rect(0, 0, 100, 50));
    swatch->setBackgroundColor(Color::red());
    window->addSubview(swatch);
    EXPECT_TRUE(near(colorAt(Point(25, 25)), Color::blue()));
    EXPECT_TRUE(near(colorAt(Point(75, 25)), Color::red()));
    // The count is read after the first frames instead of being assumed, so what's tested is that
    // a further frame adds nothing.
    int after = swatch->draws;
    host.renderFrame();
    EXPECT_EQ(swatch->draws, after);
    swatch->setNeedsDisplay();
    host.renderFrame();
    EXPECT_EQ(swatch->draws, after + 1);
}

TEST_F(ViewTree, ATreeTakenOffScreenLetsItsDrawingGoAndDrawsTheSameWhenBack)
{
    auto page = View::create(Rect(0, 0, 200, 100));
    page->setBackgroundColor(Color::red());
    auto swatch = std::make_shared<Swatch>(Rect(20, 20, 100, 50));
    page->addSubview(swatch);
    window->addSubview(page);
    // The whole frame is kept as PNG bytes, so the later comparison covers each pixel and not just
    // a few points.
    std::string shown = host.renderFrame()->pngData();
    int draws = swatch->draws;

    page->removeFromSuperview();
    // Moved between views of no window, nothing more is drawn.
    auto holder = View::create(Rect(0, 0, 200, 100));
    holder->addSubview(page);
    RunLoop::main().advanceAndRun(View::kKeepDrawingsOffScreen + 0.1);
    // A result of 0 means there was nothing left to release, so the contents had already gone by
    // themselves.
    EXPECT_EQ(page->layer().releaseDrawnContents(), 0u) << "let go a while after it left the window";
    EXPECT_EQ(swatch->draws, draws);

    window->addSubview(page);
    EXPECT_EQ(host.renderFrame()->pngData(), shown);
    // One more draw shows that the contents were really dropped and then made again once.
    EXPECT_EQ(swatch->draws, draws + 1);
    EXPECT_GT(page->layer().releaseDrawnContents(), 0u);

    // Taken off and shown again soon (a panel closed and opened), a tree
    // keeps what it drew.
    auto panel = std::make_shared<Swatch>(Rect(0, 0, 50, 50));
    window->addSubview(panel);
    host.renderFrame();
    panel->removeFromSuperview();
    RunLoop::main().advanceAndRun(View::kKeepDrawingsOffScreen / 2);
    window->addSubview(panel);
    // By now one and a half times the keep time has passed since the panel was taken off, so a
    // release still due from that moment would have come.
    RunLoop::main().advanceAndRun(View::kKeepDrawingsOffScreen);
    EXPECT_GT(panel->layer().releaseDrawnContents(), 0u);
    panel->removeFromSuperview();
}

TEST_F(ViewTree, HitTestRespectsTransformsHiddenAndInteraction)
{
    auto panel = View::create(Rect(100, 100, 100, 20));
    panel->setTransform(AffineTransform::makeRotation(M_PI / 2));
    auto child = View::create(Rect(0, 0, 10, 20));
    panel->addSubview(child);
    window->addSubview(panel);
    // Turned about its centre (150, 110): the panel now covers x 140..160, y 60..160.
    EXPECT_EQ(window->hitTest(Point(150, 70), nullptr), panel.get());
    // This point lies inside the panel's unturned frame, x 100 to 200 and y 100 to 120, so a test
    // that ignored the transform would wrongly hit the panel.
    EXPECT_EQ(window->hitTest(Point(190, 110), nullptr), window.get());
    // The child sits at the panel's start, which after the quarter turn is at the top.
    EXPECT_EQ(window->hitTest(Point(155, 65), nullptr), child.get());

    struct Case {
        bool hidden;
        bool interaction;
        double alpha;
        bool hits;
    };
    // The first case is the plain hit. Each of the others changes one condition, and that alone
    // must let the touch through to what lies behind.
    for (const auto& c : { Case { false, true, 1, true }, Case { true, true, 1, false },
             Case { false, false, 1, false }, Case { false, true, 0, false } }) {
        panel->setHidden(c.hidden);
        panel->setUserInteractionEnabled(c.interaction);
        panel->setAlpha(c.alpha);
        EXPECT_EQ(window->hitTest(Point(150, 70), nullptr) == panel.get(), c.hits);
    }

    // An overridden pointInside widens the target.
    struct Wide : View {
        using View::View;
        // A negative inset grows the rectangle. Bounds of 40 by 40 then accept -20 to 60 on both
        // axes.
        bool pointInside(Point p, const Event*) const override { return bounds().insetBy(-20, -20).contains(p); }
    };
    auto wide = std::make_shared<Wide>(Rect(10, 300, 40, 40));
    window->addSubview(wide);
    // x 55 is beyond the frame, which ends at 50, but it is 45 in the view's own coordinates and
    // so inside the widened area.
    EXPECT_EQ(window->hitTest(Point(55, 320), nullptr), wide.get());
}

TEST_F(ViewTree, TouchesReachTheViewUnderTheFinger)
{
    auto target = std::make_shared<TouchLog>(Rect(0, 0, 100, 100));
    window->addSubview(target);
    host.drag(Point(10, 10), Point(50, 10), 2);
    // Two drag steps give two moves between the beginning and the end.
    EXPECT_EQ(target->log, (std::vector<std::string> { "began", "moved", "moved", "ended" }));
}

using ViewAnimations = ScreenFixture;

TEST_F(ViewAnimations, BlockAnimatesAndCompletesFinishedOrInterrupted)
{
    auto box = View::create(Rect(0, 0, 50, 50));
    window->addSubview(box);
    std::vector<bool> done;
    View::animateWithDuration(
        1, [&] { box->setCenter(Point(125, 25)); }, [&](bool finished) { done.push_back(finished); });
    // The view itself holds the final value at once, and just the presentation layer travels
    // there.
    EXPECT_EQ(box->center(), Point(125, 25));
    step(0.5);
    double x = box->layer().presentationPosition().x;
    EXPECT_GT(x, 25);
    EXPECT_LT(x, 125);
    // 1.1 seconds in all, past the duration of 1.
    step(0.6);
    EXPECT_EQ(done, std::vector<bool> { true });

    // A new animation of the same property interrupts the running one.
    View::animateWithDuration(
        1, [&] { box->setAlpha(0); }, [&](bool finished) { done.push_back(finished); });
    step(0.2);
    View::animateWithDuration(
        0.3, 0, ViewAnimationOptionBeginFromCurrentState, [&] { box->setAlpha(1); },
        [&](bool finished) { done.push_back(finished); });
    host.renderFrame();
    // The earlier fade is told false as soon as the new one takes its place, while the new one is
    // still running.
    EXPECT_EQ(done, (std::vector<bool> { true, false }));
    // Begun from the current state: no jump back to the old start.
    EXPECT_LT(box->layer().presentationOpacity(), 1);
    // Just 0.2 seconds of a one-second fade had passed, so the opacity is still above half.
    // Starting from the earlier fade's end value of 0 would fail here.
    EXPECT_GT(box->layer().presentationOpacity(), 0.5);
    step(0.4);
    EXPECT_EQ(done, (std::vector<bool> { true, false, true }));

    // Changes with animations disabled are immediate and a block without changes still completes.
    View::setAnimationsEnabled(false);
    View::animateWithDuration(
        1, [&] { box->setAlpha(0.5); }, [&](bool finished) { done.push_back(finished); });
    View::setAnimationsEnabled(true);
    EXPECT_FALSE(box->layer().hasAnimations());
    // With nothing to animate, the completion is queued for the scheduler and needs a frame to
    // arrive.
    host.renderFrame();
    EXPECT_EQ(done.size(), 4u);
}

TEST_F(ViewAnimations, NamedBlocksNestAndTellTheirDelegate)
{
    auto box = View::create(Rect(0, 0, 50, 50));
    window->addSubview(box);
    std::vector<std::string> events;
    // Its address is handed through the block, and the start closure compares pointers to see that
    // the same one comes back.
    int context = 42;
    View::beginAnimations("outer", &context);
    View::setAnimationDuration(0.5);
    View::setAnimationCurve(ViewAnimationCurve::Linear);
    View::setAnimationWillStartSelector(
        [&](const std::string& id, void* ctx) { events.push_back("start " + id + (ctx == &context ? " ctx" : "")); });
    View::setAnimationDidStopSelector([&](const std::string& id, bool finished, void*) {
        events.push_back("stop " + id + (finished ? " finished" : ""));
    });
    box->setAlpha(0);
    View::beginAnimations("inner");
    View::setAnimationDidStopSelector([&](const std::string& id, bool, void*) { events.push_back("stop " + id); });
    box->setCenter(Point(100, 100));
    // The innermost block is committed first, so this call starts "inner" and the next one
    // "outer".
    View::commitAnimations();
    View::commitAnimations();
    step(0.25);
    // The inner block took the outer's duration and curve.
    EXPECT_NEAR(box->layer().presentationPosition().x, 62.5, 0.01);
    EXPECT_NEAR(box->layer().presentationOpacity(), 0.5, 0.01);
    step(0.3);
    // There is no "start inner", as an inner block doesn't take over the outer one's closures. The
    // outer stop is expected first although the inner block was committed first.
    EXPECT_EQ(events, (std::vector<std::string> { "start outer ctx", "stop outer finished", "stop inner" }));
}

TEST_F(ViewAnimations, RepeatAndAutoreverseComeBack)
{
    auto box = View::create(Rect(0, 0, 50, 50));
    window->addSubview(box);
    View::animateWithDuration(
        0.5, 0, ViewAnimationOptionAutoreverse | ViewAnimationOptionCurveLinear, [&] { box->setAlpha(0); });
    // Half a second out and a quarter back leaves the opacity halfway again. Without the reverse,
    // the animation would be over and show 0.
    step(0.75);
    EXPECT_NEAR(box->layer().presentationOpacity(), 0.5, 0.01);
}

TEST_F(ViewAnimations, ImageSequencePlaysAndStops)
{
    auto red = Image::filled(Size(10, 10), 1, Color::red());
    auto green = Image::filled(Size(10, 10), 1, Color::green());
    auto view = ImageView::create(Rect(0, 0, 10, 10));
    view->setAnimationImages({ red, green });
    view->setAnimationDuration(1);
    view->setAnimationRepeatCount(1);
    window->addSubview(view);
    view->startAnimating();
    // Two images share one second, so each shows for half of it: 0.25 falls in the red half and
    // 0.75 in the green.
    step(0.25);
    EXPECT_TRUE(near(colorAt(Point(5, 5)), Color::red()));
    step(0.5);
    EXPECT_TRUE(near(colorAt(Point(5, 5)), Color::green()));
    step(0.5);
    EXPECT_FALSE(view->isAnimating());
    // At 1.25 seconds the single run is over, and with no still image set the white window shows
    // through.
    EXPECT_TRUE(near(colorAt(Point(5, 5)), Color::white()));
}

TEST_F(ViewAnimations, PartialCurlStopsPartWayAndCurlsBack)
{
    auto page = View::create(Rect(0, 0, 200, 200));
    page->setBackgroundColor(Color::red());
    window->addSubview(page);
    host.renderFrame();
    // Set before the block opens, so the alpha change isn't animated and the curl is all the block
    // plays.
    page->setAlpha(0);
    View::beginAnimations("partialPageCurlUp");
    View::setAnimationDuration(0.4);
    View::setAnimationTransition(ViewAnimationTransition::CurlUp, page.get(), true);
    View::commitAnimations();
    step(0.18);
    // The layer's own time, a touch ahead of now, becomes its offset. With speed 0 its clock then
    // rests there, so the curl stays part way.
    double t = page->layer().convertTime(currentMediaTime(), nullptr) + 0.01;
    page->layer().setTimeOffset(t);
    page->layer().setSpeed(0);
    // Far longer than the 0.4 seconds of the curl, to show that it is held and not merely slow.
    step(3);
    EXPECT_TRUE(near(colorAt(Point(10, 10)), Color::red()));
    EXPECT_TRUE(near(colorAt(Point(195, 195)), Color::white()));

    bool stopped = false;
    // The held curl is taken off before the layer's clock runs again, so it can't play on to its
    // end.
    page->layer().removeAllAnimations();
    page->layer().setSpeed(1);
    page->setAlpha(1);
    View::beginAnimations("partialPageCurlDown");
    View::setAnimationDuration(0.4);
    View::setAnimationDidStopSelector([&](const std::string&, bool, void*) { stopped = true; });
    View::setAnimationTransition(ViewAnimationTransition::CurlDown, page.get(), true);
    View::commitAnimations();
    // The block holds a transition and no property animation, so the stop notice has to come from
    // the end of the transition.
    step(0.5);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(near(colorAt(Point(195, 195)), Color::red()));
}

TEST_F(ViewTree, RootViewControllerFillsTheKeyWindowAndAlertsLieAbove)
{
    struct Controller : ViewController {
        bool loaded { false };
        void viewDidLoad() override
        {
            loaded = true;
            view()->setBackgroundColor(Color::green());
        }
    };
    auto controller = std::make_shared<Controller>();
    // Setting the root controller is enough to load its view and size it to the window.
    window->setRootViewController(controller);
    EXPECT_TRUE(controller->loaded);
    EXPECT_EQ(controller->view()->frame(), window->bounds());
    EXPECT_EQ(Window::keyWindow(), window.get());
    EXPECT_TRUE(near(colorAt(Point(5, 5)), Color::green()));

    auto alert = Window::create(Screen::mainScreen().bounds());
    alert->setWindowLevel(Window::levelAlert);
    alert->setHidden(false);
    auto box = View::create(Rect(0, 0, 20, 20));
    box->setBackgroundColor(Color::blue());
    alert->addSubview(box);
    // Making the lower window key again must not lift it above the alert, whose level decides the
    // stacking.
    window->makeKeyAndVisible();
    EXPECT_TRUE(near(colorAt(Point(5, 5)), Color::blue()));
    // The alert has no background of its own, so outside its box the window below stays visible.
    EXPECT_TRUE(near(colorAt(Point(50, 50)), Color::green()));
}

TEST_F(ViewTree, LayoutPassRunsOnceAfterChangesAndRotationResizesWindows)
{
    struct Laid : View {
        using View::View;
        int layouts { 0 };
        void layoutSubviews() override
        {
            ++layouts;
            // `front` and `back` on an empty list would be undefined.
            if (subviews().empty())
                return;
            subviews().front()->setFrame(Rect(0, 0, bounds().width(), 10));
            // Already in front: asks for no further pass.
            bringSubviewToFront(subviews().back().get());
        }
    };
    auto controller = std::make_shared<ViewController>();
    window->setRootViewController(controller);
    auto laid = std::make_shared<Laid>(Rect(0, 0, 100, 100));
    laid->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto bar = View::create();
    laid->addSubview(bar);
    laid->addSubview(View::create());
    controller->view()->addSubview(laid);
    host.renderFrame();
    EXPECT_EQ(laid->layouts, 1);
    host.renderFrame();
    EXPECT_EQ(laid->layouts, 1);
    laid->setFrame(Rect(0, 0, 200, 100));
    // Two changes before the next frame lead to one pass, which sees the last width, 250.
    laid->setFrame(Rect(0, 0, 250, 100));
    host.renderFrame();
    EXPECT_EQ(laid->layouts, 2);
    EXPECT_EQ(bar->frame().size.width, 250);

    Rect portrait = Screen::mainScreen().bounds();
    Screen::mainScreen().setOrientation(DeviceProfile::Orientation::LandscapeHomeRight);
    host.renderFrame();
    EXPECT_EQ(window->bounds().size.width, portrait.height());
    EXPECT_EQ(controller->view()->bounds().size, window->bounds().size);
    // The flexible width takes the whole difference of the turn. On a screen of 320 by 480 it
    // would be 250 + 480 - 320 = 410.
    EXPECT_EQ(laid->bounds().size.width, 250 + portrait.height() - portrait.width());
    Screen::mainScreen().setOrientation(DeviceProfile::Orientation::Portrait);
    // Checked without a frame in between: the window takes its new bounds as part of the
    // orientation change.
    EXPECT_EQ(window->bounds(), portrait);
}
