// The map page's options button in a real window while the map plays: the
// animation stops and the quick options of what played open over the map
// (here the radar layer's panel); a click outside closes them.

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

using namespace zx;

namespace map_options_window_test {

struct PlayButton {
    int x { 0 }, y { 0 };
};

std::optional<PlayButton> playButton(const std::string& output)
{
    auto at = output.find("controls play ");
    if (at == std::string::npos || output.find('\n', at) == std::string::npos)
        return std::nullopt;
    PlayButton b;
    if (std::sscanf(output.c_str() + at, "controls play %d %d", &b.x, &b.y) != 2)
        return std::nullopt;
    return b;
}

int framesShown(const std::string& output)
{
    int count = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        count += line.rfind("frame ", 0) == 0;
    return count;
}

} // namespace map_options_window_test

using namespace map_options_window_test;

TEST(MapOptionsWindow, TheOptionsButtonOfAPlayingMapStopsItAndOpensItsOptions)
{
    struct Case {
        const char* layers;
        const char* name;
    };
    const Case cases[] = { { "1", "radar" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness harness;
        ZX_REQUIRE_WINDOW_HARNESS(harness);
        auto app = harness.launch({ .program = WindowHarness::builtProgram("zx-radarmap"),
            .arguments = { "10001", "--layers", c.layers, "--report" } });
        ASSERT_TRUE(app->waitForWindow()) << app->output();
        std::optional<PlayButton> play;
        ASSERT_TRUE(waitUntil([&] { return (play = playButton(app->output())).has_value(); }, 60)) << app->output();
        ASSERT_TRUE(app->click(play->x, play->y));
        int started = framesShown(app->output());
        ASSERT_TRUE(waitUntil([&] { return framesShown(app->output()) > started + 1; }, zx::kWindowWaitSeconds))
            << "the map plays";

        auto first = app->screenshot();
        ASSERT_TRUE(first);
        int h = first->height();
        ASSERT_TRUE(app->click(27, h - 50));
        // The frames stop where they were.
        int stopped = framesShown(app->output());
        EXPECT_FALSE(waitUntil([&] { return framesShown(app->output()) > stopped + 1; }, 3)) << "still playing";
        auto open = app->waitForStill();
        ASSERT_TRUE(open);
        open->save(std::string(ZX_BINARY_DIR) + "/map-popovers/window-options-" + c.name + ".png");

        // A click outside closes the panel: the area above the button changes back to the map.
        PixelRect panel { 10, h - 60 - 200, 280, 190 };
        ASSERT_TRUE(app->click(first->width() - 20, 80));
        bool closed = false;
        auto after = app->waitForScreen(
            [&](const Screenshot& s) { return s.changed(*open, panel) > 0.3; }, zx::kWindowWaitSeconds, &closed);
        if (after)
            after->save(std::string(ZX_BINARY_DIR) + "/map-popovers/window-options-" + c.name + "-closed.png");
        EXPECT_TRUE(closed) << "a panel stood over the map above the button and went";
        ASSERT_TRUE(app->close());
        app->waitForExit();
    }
}
