/*
 * Checks that stepping time without drawing ends in the same picture as drawing each frame, and
 * that a time shorter than a frame moves the clock by just that much. Each test sets a manual
 * clock, then builds an animated screen whose callbacks run as the main run loop advances, and
 * resets the loop while that screen still exists.
 */
#include "platform/hosts/OffscreenHost.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/View.h"

#include "platform/base/Clock.h"
#include "platform/runtime/DisplayLink.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zx;

namespace {

// A screen whose picture depends on how its time went by: a move whose end
// starts a fade, a view pushed one point at each frame of a display link, and
// a colour changed by a timer.
struct SettlingScreen {
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<View> mover = View::create(Rect(0, 0, 40, 40));
    std::shared_ptr<View> stepper = View::create(Rect(0, 100, 20, 20));
    std::shared_ptr<View> blinker = View::create(Rect(100, 100, 30, 30));
    std::shared_ptr<DisplayLink> link;
    int frames { 0 };
    int fades { 0 };

    SettlingScreen()
    {
        window->setBackgroundColor(Color::white());
        for (auto& [view, colour] :
            { std::pair(mover, Color::red()), std::pair(stepper, Color::blue()), std::pair(blinker, Color::green()) }) {
            view->setBackgroundColor(colour);
            window->addSubview(view);
        }
        window->makeKeyAndVisible();
        // The fade begins only once the move's completion runs, at about 0.5 s, so it ends near
        // 1.1 s.
        View::animateWithDuration(
            0.5, [this] { mover->setCenter(Point(150, 60)); },
            [this](bool) {
                ++fades;
                View::animateWithDuration(0.6, [this] { mover->setAlpha(0.25); });
            });
        link = DisplayLink::create(
            [this](double) {
                ++frames;
                // The position counts frames: one callback too few or too many leaves the view a
                // point off in the picture.
                stepper->setCenter(Point(stepper->center().x + 1, stepper->center().y));
            },
            30);
        RunLoop::main().postAfter(0.7, [this] { blinker->setBackgroundColor(Color::black()); });
    }
    // The link's block captures this object, so the link is stopped before the members go.
    ~SettlingScreen()
    {
        link->invalidate();
        window->setHidden(true);
    }
};

bool samePixels(const Image& a, const Image& b)
{
    // Sizes must match first, since the loops read both images within the bounds of the first.
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return false;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            if (!(a.pixel(x, y) == b.pixel(x, y)))
                return false;
        }
    }
    return true;
}

} // namespace

TEST(OffscreenHost, RenderingAfterATimeShowsWhatDrawingEveryFrameShowed)
{
    ImagePtr everyFrame, once;
    int framesEveryFrame = 0, framesOnce = 0;
    {
        // Declared first, the clock is in place before the screen starts its timers and is
        // destroyed after it.
        ScopedManualClock clock;
        SettlingScreen screen;
        OffscreenHost host;
        host.renderFrame();
        // 45 steps of 1/30 s make 1.5 s, the same steps renderAfter takes below.
        for (int i = 0; i < 45; ++i) {
            RunLoop::main().advanceAndRun(1.0 / 30);
            host.renderFrame();
        }
        everyFrame = host.renderFrame();
        framesEveryFrame = screen.frames;
        EXPECT_EQ(screen.fades, 1);
        RunLoop::main().reset();
    }
    {
        ScopedManualClock clock;
        SettlingScreen screen;
        OffscreenHost host;
        // Matches the opening renderFrame of the first run, so both handle the starting moment
        // before time moves.
        host.compositor().prepareFrame();
        once = host.renderAfter(1.5, 30);
        framesOnce = screen.frames;
        EXPECT_EQ(screen.fades, 1);
        EXPECT_EQ(screen.mover->layer().presentationOpacity(), 0.25);
        RunLoop::main().reset();
    }
    EXPECT_EQ(framesOnce, framesEveryFrame);
    // Equal counts alone would also pass if the link had never fired.
    EXPECT_GT(framesOnce, 40);
    ASSERT_TRUE(everyFrame && once);
    EXPECT_TRUE(samePixels(*everyFrame, *once));
}

TEST(OffscreenHost, RenderingAfterAPartOfAFrameStepsThatPart)
{
    ScopedManualClock clock;
    double start = Clock::timeNow();
    SettlingScreen screen;
    OffscreenHost host;
    host.renderAfter(0.25, 60);
    // Times near the epoch-based start are exact to about a microsecond.
    EXPECT_NEAR(Clock::timeNow() - start, 0.25, 1e-6);
    // 0.01 s is 0.3 of a frame, so one step is taken, cut from 1/30 s to 0.01 s.
    host.renderAfter(0.01, 30);
    EXPECT_NEAR(Clock::timeNow() - start, 0.26, 1e-6);
    RunLoop::main().reset();
}
