// The harness itself, and an example of a window test: a program of this build
// in a real window on a private display, driven by real input.

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zx;

namespace {

// The demonstration's list is light; the window is black until its first frame.
bool listDrawn(const Screenshot& shot)
{
    return shot.width() > 100 && shot.fraction(shot.bounds(), [](const Rgb& c) { return c.brightness() > 180; }) > 0.5;
}

TEST(WindowHarness, RunsAProgramInAWindowAndClosesIt)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    EXPECT_EQ(harness.display().front(), ':');

    auto app = harness.launch({ .program = WindowHarness::builtProgram("zx-uidemo") });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    PixelRect frame = app->frame();
    EXPECT_GT(frame.width, 200);
    EXPECT_GT(frame.height, 300);

    bool drawn = false;
    auto shot = app->waitForScreen(listDrawn, 15, &drawn);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(shot->width(), frame.width);

    // The whole screen holds the window where the frame says.
    auto screen = harness.screenshot();
    ASSERT_TRUE(screen);
    Rgb inWindow = shot->pixel(frame.width / 2, frame.height / 2);
    EXPECT_TRUE(screen->pixel(frame.x + frame.width / 2, frame.y + frame.height / 2).near(inWindow, 8));

    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

TEST(WindowHarness, KillsWhatItStartedWhenItGoes)
{
    pid_t pid = 0;
    {
        WindowHarness harness({ .startService = false });
        ZX_REQUIRE_WINDOW_HARNESS(harness);
        auto app = harness.launch({ .program = "/bin/sleep", .arguments = { "60" } });
        ASSERT_TRUE(app->running());
        pid = app->pid();
        // A program that never shows a window is reported, not waited for forever.
        EXPECT_FALSE(app->waitForWindow(0.3));
    }
    EXPECT_NE(pid, 0);
    EXPECT_NE(kill(pid, 0), 0);
}

TEST(WindowHarness, ReportsAProgramThatEndsBeforeItsWindow)
{
    WindowHarness harness({ .startService = false });
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .program = "/bin/sh", .arguments = { "-c", "echo no window; exit 3" } });
    EXPECT_FALSE(app->waitForWindow(10));
    EXPECT_EQ(app->waitForExit(5), 3);
    EXPECT_NE(app->output().find("no window"), std::string::npos);
}

}
