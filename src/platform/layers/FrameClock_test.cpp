/*
 * Runs a FrameClock on a manually advanced clock against an offscreen host and counts its frames.
 * The frame callback draws no picture: it collects the compositor's damage, and damage that is not
 * empty counts as a drawn frame. Each test first advances one second to get the first frame out of
 * the way, then changes a layer, adds an animation or hides the clock, and compares frame and
 * timer counts after a known stretch of time.
 */
#include "platform/layers/FrameClock.h"
#include "platform/layers/LayerCache.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zx;

namespace {

// The order of the members matters: the frame clock keeps a reference to the host's compositor,
// and its callback reads the scale and the area, so it is built after them and destroyed before
// them.
struct FrameClockFixture : ::testing::Test {
    ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<View> box = View::create(Rect(40, 40, 60, 60));
    OffscreenHost host;
    double scale = Screen::mainScreen().scale();
    DeviceBox area { 0, 0, int(std::lround(Screen::mainScreen().bounds().width() * scale)),
        int(std::lround(Screen::mainScreen().bounds().height() * scale)) };
    FrameClock frames { host.compositor(), [this] { return !host.compositor().collectDamage(scale, area).empty(); } };

    FrameClockFixture()
    {
        // The main run loop is shared by the tests; timers left from another test would spoil the
        // timer counts.
        RunLoop::main().reset();
        window->makeKeyAndVisible();
        box->setBackgroundColor(Color::red());
        window->addSubview(box);
        frames.start();
    }
    ~FrameClockFixture() override
    {
        // Stopped first, so that hiding the window asks for no further frame.
        frames.stop();
        window->setHidden(true);
        RunLoop::main().reset();
    }
    std::shared_ptr<BasicAnimation> turn(double seconds)
    {
        auto animation = BasicAnimation::animating(TransformPart::Rotation);
        animation->setFromValue(0.0);
        animation->setToValue(M_PI);
        animation->setDuration(seconds);
        return animation;
    }
};

} // namespace

TEST_F(FrameClockFixture, FramesComeOnlyAfterAChangeAndWhileSomethingShownMoves)
{
    RunLoop::main().advanceAndRun(1);
    EXPECT_EQ(frames.framesDrawn(), 1u);
    EXPECT_FALSE(frames.isTicking());
    EXPECT_LE(RunLoop::main().timerCount(), 1u) << "the release of kept pictures alone";

    box->setBackgroundColor(Color::blue());
    RunLoop::main().advanceAndRun(1);
    EXPECT_EQ(frames.framesDrawn(), 2u);
    EXPECT_LE(RunLoop::main().timerCount(), 1u) << "the release of kept pictures alone";

    box->layer().addAnimation(turn(0.5), "turn");
    RunLoop::main().advanceAndRun(2);
    // Half a second at 60 frames a second is 30 frames, on top of the two drawn before; the leeway
    // of 3 covers the frames at either end.
    EXPECT_NEAR(double(frames.framesDrawn()), 2 + 30, 3);
    EXPECT_FALSE(frames.isTicking());
    EXPECT_LE(RunLoop::main().timerCount(), 1u) << "the release of kept pictures alone";
}

TEST_F(FrameClockFixture, AHiddenWindowDrawsNothingButHearsItsAnimationsEnd)
{
    RunLoop::main().advanceAndRun(1);
    unsigned drawn = frames.framesDrawn();
    frames.setVisible(false);
    bool ended = false;
    auto animation = turn(0.5);
    animation->setDidStopHandler([&](Animation&, bool) { ended = true; });
    box->layer().addAnimation(animation, "turn");
    box->setBackgroundColor(Color::green());
    // At 0.4 s the half-second turn still runs; 0.2 s later, at 0.6 s, its end is past and must
    // have been reported without a frame.
    RunLoop::main().advanceAndRun(0.4);
    EXPECT_FALSE(ended);
    RunLoop::main().advanceAndRun(0.2);
    EXPECT_TRUE(ended);
    RunLoop::main().advanceAndRun(2);
    EXPECT_EQ(frames.framesDrawn(), drawn);

    frames.setVisible(true);
    RunLoop::main().advanceAndRun(0.1);
    // One frame shows everything that changed while hidden; the ended animation asks for no more.
    EXPECT_EQ(frames.framesDrawn(), drawn + 1);
}

TEST_F(FrameClockFixture, AnAnimationHoldingStillBetweenTwoStepsAsksForNoFramesMeanwhile)
{
    RunLoop::main().advanceAndRun(1);
    // Brightens in 0.1 s, holds, fades from 5 s for 0.3 s (a status line's flash).
    auto up = BasicAnimation::animating(LayerProperty::Opacity);
    up->setFromValue(0.4);
    up->setToValue(1.0);
    up->setDuration(0.1);
    up->setFillMode(FillMode::Both);
    auto down = BasicAnimation::animating(LayerProperty::Opacity);
    down->setFromValue(1.0);
    down->setToValue(0.4);
    down->setBeginTime(5.0);
    down->setDuration(0.3);
    down->setFillMode(FillMode::Forwards);
    auto flash = AnimationGroup::animation();
    flash->setAnimations({ up, down });
    flash->setDuration(5.4);
    unsigned drawn = frames.framesDrawn(), ticks = drawn + frames.emptyFrames();
    box->layer().addAnimation(flash, "flash");
    RunLoop::main().advanceAndRun(3);
    // 0.1 s at 60 frames a second is 6 frames.
    EXPECT_NEAR(double(frames.framesDrawn() - drawn), 6, 3) << "the brightening only";
    RunLoop::main().advanceAndRun(3);
    // The fade's 0.3 s adds 18 frames, all within the six seconds advanced by now.
    EXPECT_NEAR(double(frames.framesDrawn() - drawn), 6 + 18, 5) << "and the fade";
    // About 24 ticks are needed; ticking through the hold of nearly five seconds would add almost
    // 300.
    EXPECT_LT(frames.framesDrawn() + frames.emptyFrames() - ticks, 40u) << "no ticks through the hold";
}

// A drag moves something at every motion event, a little over a display
// period apart; each move is drawn by a frame at once, and the clock sleeps
// between moves and after the last.
TEST_F(FrameClockFixture, EachMoveOfADragIsDrawnAtOnce)
{
    RunLoop::main().advanceAndRun(1);
    unsigned drawn = frames.framesDrawn();
    for (int move = 1; move <= 30; ++move) {
        box->setFrame(Rect(40 + move, 40, 60, 60));
        // No time passes here, so the frame must come from the change itself and not wait for the
        // next refresh.
        RunLoop::main().advanceAndRun(0);
        ASSERT_EQ(frames.framesDrawn(), drawn + move) << "move " << move;
        RunLoop::main().advanceAndRun(0.017);
    }
    EXPECT_EQ(frames.emptyFrames(), 0u);
    EXPECT_FALSE(frames.isTicking());
    EXPECT_LE(RunLoop::main().timerCount(), 1u) << "the release of kept pictures alone";
    // The release timer is set for half a second after kKeepSeconds, so one second more is past
    // it.
    RunLoop::main().advanceAndRun(LayerCache::kKeepSeconds + 1);
    EXPECT_EQ(RunLoop::main().timerCount(), 0u) << "nothing at all while nothing changes";
    EXPECT_EQ(frames.framesDrawn(), drawn + 30);
}
