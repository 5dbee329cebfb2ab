/*
 * Drives the recognisers through a real window with an offscreen host that plays touches, and
 * checks the states, values and view callbacks that come out. Time is manual, so holds, double-tap
 * waits and velocities come out the same on each run. The first tests cover the individual
 * gestures and the rules between competing ones. The last three cover lifetime: who keeps a view
 * or a recogniser while a finger is down, and that it is let go afterwards.
 */
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/PinchGestureRecognizer.h"
#include "platform/views/SwipeGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <set>

using namespace zx;

namespace {

// Each test gets a fresh key window with a 300 by 300 view to put recognisers on.
struct Gestures : ::testing::Test {
    // Declared first, so the manual clock is in place before the window is made and is destroyed
    // after it.
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<View> area = View::create(Rect(0, 0, 300, 300));
    OffscreenHost host;

    Gestures()
    {
        window->makeKeyAndVisible();
        window->addSubview(area);
    }
    // The destructor body runs before the members are destroyed, so the main run loop is reset
    // while the window and the clock still exist.
    ~Gestures() override { RunLoop::main().reset(); }
};

// Logs what the view itself hears, to tell touches that ended normally from touches a recogniser
// took away.
struct Touches : View {
    using View::View;
    std::vector<std::string> log;
    void touchesBegan(const TouchSet&, const Event*) override { log.push_back("began"); }
    void touchesEnded(const TouchSet&, const Event*) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event*) override { log.push_back("cancelled"); }
};

} // namespace

TEST_F(Gestures, PanReportsTranslationAndVelocity)
{
    std::vector<GestureRecognizerState> states;
    Point translation;
    Point velocity;
    // The values are copied out inside the action, so after the drag they hold what the last call
    // reported.
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        states.push_back(p.state());
        translation = p.translationInView(area.get());
        velocity = p.velocityInView(area.get());
    });
    area->addGestureRecognizer(pan);
    host.drag(Point(50, 50), Point(150, 90), 10, 0.5);
    // Fewer than three states would make the index below meaningless, so the test stops here in
    // that case.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), GestureRecognizerState::Began);
    EXPECT_EQ(states[1], GestureRecognizerState::Changed);
    EXPECT_EQ(states.back(), GestureRecognizerState::Ended);
    EXPECT_NEAR(translation.x, 100, 1e-6);
    EXPECT_NEAR(translation.y, 40, 1e-6);
    // 100 points across and 40 down in 0.5 seconds give 200 and 80 points per second.
    EXPECT_NEAR(velocity.x, 200, 1);
    EXPECT_NEAR(velocity.y, 80, 1);

    // Under a scaled view, the translation is in that view's own units.
    area->setTransform(AffineTransform::makeScale(2, 2));
    host.drag(Point(150, 150), Point(170, 150), 4, 0.1);
    // 20 points in the window are 10 units of a view drawn at twice its size.
    EXPECT_NEAR(translation.x, 10, 1e-6);
}

TEST_F(Gestures, PinchReportsScale)
{
    std::vector<double> scales;
    GestureRecognizerState last = GestureRecognizerState::Possible;
    auto pinch = PinchGestureRecognizer::create([&](GestureRecognizer& r) {
        auto& p = static_cast<PinchGestureRecognizer&>(r);
        scales.push_back(p.scale());
        last = p.state();
    });
    area->addGestureRecognizer(pinch);
    host.pinch(Point(150, 150), 100, 250, 10, 0.3);
    EXPECT_EQ(last, GestureRecognizerState::Ended);
    ASSERT_FALSE(scales.empty());
    // The fingers go from 100 to 250 points apart, so the scale ends at 250 / 100 = 2.5.
    EXPECT_NEAR(scales.back(), 2.5, 1e-6);
    EXPECT_LT(scales.front(), scales.back());
    host.pinch(Point(150, 150), 200, 100, 5, 0.1);
    // A second pinch starts again from 1: 100 / 200 = 0.5, not 2.5 * 0.5 = 1.25.
    EXPECT_NEAR(scales.back(), 0.5, 1e-6);
}

TEST_F(Gestures, TapCountsTapsAndSingleWaitsForDoubleToFail)
{
    std::vector<std::string> fired;
    auto single = TapGestureRecognizer::create([&](GestureRecognizer&) { fired.push_back("single"); });
    auto twice = TapGestureRecognizer::create([&](GestureRecognizer&) { fired.push_back("double"); });
    twice->setNumberOfTapsRequired(2);
    // Without this, the first tap of a double tap would already fire the single one.
    single->requireGestureRecognizerToFail(twice);
    area->addGestureRecognizer(single);
    area->addGestureRecognizer(twice);

    host.tap(Point(100, 100), 2);
    EXPECT_EQ(fired, std::vector<std::string> { "double" });
    // Time passes to show that the single tap is dropped for good, not merely late.
    host.advance(1);
    EXPECT_EQ(fired, std::vector<std::string> { "double" });

    host.tap(Point(100, 100), 1);
    // After one tap the double could still happen, so nothing new has fired yet.
    EXPECT_EQ(fired, std::vector<std::string> { "double" });
    host.advance(0.5);
    // Once the wait for a second tap has run out, the double fails and the held-back single fires.
    EXPECT_EQ(fired, (std::vector<std::string> { "double", "single" }));
}

TEST_F(Gestures, DelegateAndCancelsTouchesInView)
{
    struct Veto : GestureRecognizerDelegate {
        // Starts as a refusal; the second half of the test turns it round on the same recogniser.
        bool allow { false };
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allow; }
    } veto;
    auto target = std::make_shared<Touches>(Rect(0, 0, 100, 100));
    area->addSubview(target);
    int pans = 0;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer&) { ++pans; });
    pan->setDelegate(&veto);
    target->addGestureRecognizer(pan);

    host.drag(Point(10, 10), Point(60, 10), 5);
    EXPECT_EQ(pans, 0);
    // A pan that was refused its start leaves the view's touch sequence whole.
    EXPECT_EQ(target->log, (std::vector<std::string> { "began", "ended" }));

    target->log.clear();
    veto.allow = true;
    host.drag(Point(10, 10), Point(60, 10), 5);
    EXPECT_GT(pans, 0);
    // The pan takes the touch over once it begins, so the view hears a cancel in place of the end.
    EXPECT_EQ(target->log, (std::vector<std::string> { "began", "cancelled" }));

    target->log.clear();
    pan->setCancelsTouchesInView(false);
    host.drag(Point(10, 10), Point(60, 10), 5);
    // The pan is still allowed here, yet with cancelling off the view hears its touch through to
    // the end.
    EXPECT_EQ(target->log, (std::vector<std::string> { "began", "ended" }));
}

TEST_F(Gestures, SimultaneousRecognitionNeedsConsent)
{
    struct Together : GestureRecognizerDelegate {
        bool yes { false };
        bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
            GestureRecognizer&, GestureRecognizer&) override
        {
            return yes;
        }
    } together;
    int pans = 0, longPresses = 0;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer&) { ++pans; });
    auto press = LongPressGestureRecognizer::create([&](GestureRecognizer&) { ++longPresses; });
    // The finger later moves 50 points, far beyond the default allowance of 10; the wide limit
    // makes sure movement is not what decides this test.
    press->setAllowableMovement(1000);
    // Just the long press has a delegate, so the second half also shows that consent from one side
    // is enough.
    press->setDelegate(&together);
    area->addGestureRecognizer(pan);
    area->addGestureRecognizer(press);

    host.touchDown(0, Point(50, 50));
    // 0.6 seconds is past the default press duration of 0.5, so the press begins before the finger
    // moves.
    host.advance(0.6);
    EXPECT_EQ(longPresses, 1);
    host.touchMove(0, Point(100, 50));
    host.touchUp(0, Point(100, 50));
    // The long press began first: the pan gave way.
    EXPECT_EQ(pans, 0);

    together.yes = true;
    host.touchDown(0, Point(50, 50));
    host.advance(0.6);
    host.touchMove(0, Point(100, 50));
    host.touchUp(0, Point(100, 50));
    EXPECT_GT(pans, 0);
}

TEST_F(Gestures, SwipeNeedsItsDirection)
{
    int swipes = 0;
    auto swipe = SwipeGestureRecognizer::create([&](GestureRecognizer&) { ++swipes; });
    swipe->setDirection(SwipeDirectionLeft);
    area->addGestureRecognizer(swipe);
    // 120 points to the left with 5 points of drift still count as a left swipe.
    host.drag(Point(200, 100), Point(80, 105), 6, 0.15);
    EXPECT_EQ(swipes, 1);
    host.drag(Point(80, 100), Point(200, 100), 6, 0.15);
    // The same distance and speed to the right must leave the count as it was.
    EXPECT_EQ(swipes, 1);
}

// A tap whose action takes its own view away (a popover closed by a tap on
// its overlay): the view still hears the end of its touch, and nothing uses
// it after it is gone.
TEST_F(Gestures, ATapThatRemovesItsViewEndsItsTouchSafely)
{
    // Static because member functions of a local class cannot use the test's automatic variables.
    // The set stores bare addresses, so membership can be asked without touching the object.
    static std::set<const View*> alive;
    static int endedWhileGone = 0;
    struct Overlay : View {
        explicit Overlay(const Rect& frame)
            : View(frame)
        {
            alive.insert(this);
        }
        ~Overlay() override { alive.erase(this); }
        void touchesEnded(const TouchSet&, const Event*) override { endedWhileGone += alive.count(this) ? 0 : 1; }
    };
    auto overlay = std::make_shared<Overlay>(Rect(0, 0, 300, 300));
    // A weak pointer observes the lifetime without extending it.
    std::weak_ptr<Overlay> watched = overlay;
    int taps = 0;
    auto tap = TapGestureRecognizer::create([&](GestureRecognizer&) {
        ++taps;
        overlay->removeFromSuperview();
        // Drops the test's own reference while the tap is still being delivered, so whatever keeps
        // the view alive from here on is the touch handling.
        overlay.reset();
    });
    // The view hears its touches as well as the recogniser does.
    tap->setCancelsTouchesInView(false);
    overlay->addGestureRecognizer(tap);
    area->addSubview(overlay);
    host.tap(Point(100, 100), 1);
    host.advance(0.5);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(endedWhileGone, 0);
    EXPECT_TRUE(watched.expired()) << "the view is let go once its touch has ended";
}

// A finger keeps the view it landed on: a view taken away and let go by its
// owner while the finger is still down (a timer closing a popover) still hears
// the finger move and lift, and is freed once the finger is up.
TEST_F(Gestures, AViewLetGoWhileItsFingerIsDownLivesUntilTheFingerLifts)
{
    // Static for the same reason as in the test above: the local class below records into them.
    static std::set<const View*> alive;
    static std::vector<std::string> heard;
    struct Held : View {
        explicit Held(const Rect& frame)
            : View(frame)
        {
            alive.insert(this);
        }
        ~Held() override { alive.erase(this); }
        void touchesMoved(const TouchSet&, const Event*) override
        {
            heard.push_back(alive.count(this) ? "moved" : "moved while gone");
        }
        void touchesEnded(const TouchSet&, const Event*) override
        {
            heard.push_back(alive.count(this) ? "ended" : "ended while gone");
        }
    };
    auto held = std::make_shared<Held>(Rect(0, 0, 300, 300));
    std::weak_ptr<Held> watched = held;
    area->addSubview(held);
    host.touchDown(1, Point(100, 100));
    // The finger is down and has not moved when the view loses both its superview and its owner.
    held->removeFromSuperview();
    held.reset();
    // Checked before the finger moves: with the owner's reference gone, the touch must be what
    // holds the view.
    EXPECT_FALSE(watched.expired()) << "the finger keeps its view";
    host.touchMove(1, Point(120, 100));
    host.touchUp(1, Point(120, 100));
    EXPECT_EQ(heard, (std::vector<std::string> { "moved", "ended" }));
    EXPECT_TRUE(watched.expired()) << "the view is let go once its finger is up";
}

TEST_F(Gestures, ARecognizerDisabledWhileItsFingerIsDownLetsGoOfItWhenItLifts)
{
    // Declared outside the block so that it can be asked after the last local reference is gone.
    std::weak_ptr<GestureRecognizer> watched;
    {
        auto pan = PanGestureRecognizer::create([](GestureRecognizer&) {});
        watched = pan;
        area->addGestureRecognizer(pan);
        host.touchDown(1, Point(100, 100));
        // 40 points is past the pan's hysteresis of 10, so the pan is already running when it is
        // disabled.
        host.touchMove(1, Point(140, 100));
        pan->setEnabled(false);
        host.touchUp(1, Point(140, 100));
        // The lift has to be noted even by a disabled recogniser, or the touch would stay in its
        // set.
        EXPECT_EQ(pan->numberOfTouches(), 0u);
        // Takes away the view's reference; the local one goes at the end of the block.
        area->removeGestureRecognizer(pan.get());
    }
    EXPECT_TRUE(watched.expired()) << "no lifted touch keeps the recogniser";
}
