#include "platform/hosts/SdlHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include "platform/runtime/RunLoop.h"
#include "platform/sdl/SdlLibrary.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace zx;

namespace {

struct Tapped : View {
    using View::View;
    int began { 0 };
    int ended { 0 };
    void touchesBegan(const TouchSet&, const Event*) override { ++began; }
    void touchesEnded(const TouchSet&, const Event*) override { ++ended; }
};

void push(SDL_Event event)
{
    // The host has opened SDL by the time anything is pushed.
    SdlLibrary::get()->SDL_PushEvent(&event);
}

SDL_Event mouseButton(Uint32 type, int x, int y)
{
    SDL_Event e {};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

} // namespace

// Runs the real host against SDL's display-less driver: the mouse acts as a
// finger, and a still screen is drawn once rather than every frame.
TEST(SdlHost, MouseBecomesTouchAndStillScreensAreNotRedrawn)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = Window::create(Screen::mainScreen().bounds());
    auto target = std::make_shared<Tapped>(Rect(0, 0, 100, 100));
    target->setBackgroundColor(Color::red());
    window->addSubview(target);
    window->makeKeyAndVisible();

    SdlHost host;
    ASSERT_TRUE(host.open("test", 1));
    RunLoop::main().postAfter(0.1, [] {
        push(mouseButton(SDL_MOUSEBUTTONDOWN, 20, 20));
        push(mouseButton(SDL_MOUSEBUTTONUP, 20, 20));
    });
    RunLoop::main().postAfter(0.5, [] {
        SDL_Event quit {};
        quit.type = SDL_QUIT;
        push(quit);
    });
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(target->began, 1);
    EXPECT_EQ(target->ended, 1);
    // About 30 display-link frames passed; only the first needed drawing.
    EXPECT_GE(host.framesDrawn(), 1u);
    EXPECT_LE(host.framesDrawn(), 3u);
    RunLoop::main().reset();
}

// A panel shows the screen's top-left part in a window of its own size; the
// mouse still lands on the view under it, in points.
TEST(SdlHost, APanelShowsTheTopLeftOfTheScreen)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = Window::create(Screen::mainScreen().bounds());
    auto target = std::make_shared<Tapped>(Rect(150, 80, 40, 30));
    window->addSubview(target);
    window->makeKeyAndVisible();

    SdlHost host;
    ASSERT_TRUE(host.openPanel("panel", { .size = { 200, 120 }, .alwaysOnTop = true, .position = {} }, 2));
    EXPECT_TRUE(host.isPanel());
    host.setPanelSize({ 220, 140 });
    RunLoop::main().postAfter(0.1, [] {
        // Window pixels at scale 2: the point (160, 90).
        push(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180));
        push(mouseButton(SDL_MOUSEBUTTONUP, 320, 180));
    });
    RunLoop::main().postAfter(0.4, [] {
        SDL_Event quit {};
        quit.type = SDL_QUIT;
        push(quit);
    });
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(target->began, 1);
    EXPECT_GE(host.framesDrawn(), 1u);
    RunLoop::main().reset();
}
