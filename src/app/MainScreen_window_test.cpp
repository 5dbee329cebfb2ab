// The main screen in a real window under Xvfb: paging between saved
// locations by a swipe and by the arrow keys, and a window that keeps
// answering while every domain of the weather service leaves its reload waiting.

#include "app/AppWindowTestSupport.h"

#include <gtest/gtest.h>

using namespace zx;
using app_window_test::clockDrawn;

namespace {

// The position the program saved last (it saves on every page move).
int savedPosition(const WindowHarness& harness)
{
    std::string content = harness.readSettings();
    auto key = content.find("<key>citypos</key>");
    if (key == std::string::npos)
        return -1;
    auto open = content.find("<string>", key);
    auto close = content.find("</string>", open);
    if (open == std::string::npos || close == std::string::npos)
        return -1;
    open += 8;
    return std::atoi(content.substr(open, close - open).c_str());
}

// The status text under the page dots: light text in the middle three fifths
// of the strip at the bottom.
bool statusShown(const Screenshot& shot)
{
    PixelRect strip { shot.width() / 5, shot.height() - 30, shot.width() * 3 / 5, 28 };
    return shot.fraction(strip, [](const Rgb& c) { return c.brightness() > 45; }) > 0.01;
}

const std::vector<std::pair<std::string, std::string>> kPlaces { { "10001", "New York" }, { "02108", "Boston" },
    { "100002643743", "London" } };

TEST(MainScreenWindow, ASwipeAndTheArrowKeysPageBetweenThreeLocations)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kPlaces);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto shown = [](const Screenshot& shot) { return clockDrawn(shot) && statusShown(shot); };
    bool drawn = false;
    auto shot = app->waitForScreen(shown, 30, &drawn);
    ASSERT_TRUE(shot) << app->output();
    shot->save(harness.path("page-0.png"));
    ASSERT_TRUE(drawn) << "see " << harness.path("page-0.png");

    // A swipe from right to left under the dial (on the dial a drag turns it)
    // shows the next location.
    int y = shot->height() - 90;
    ASSERT_TRUE(app->drag(shot->width() * 4 / 5, y, shot->width() / 5, y));
    EXPECT_TRUE(waitUntil([&] { return savedPosition(harness) == 1; }, 15)) << app->output();
    shot = app->waitForScreen(shown, 30, &drawn);
    ASSERT_TRUE(shot);
    shot->save(harness.path("page-1.png"));
    EXPECT_TRUE(drawn) << "see " << harness.path("page-1.png");

    // The arrow keys page on, and round from the last location to the first.
    struct Step {
        const char* key;
        int position;
    };
    for (auto step : { Step { "Right", 2 }, Step { "Right", 0 }, Step { "Left", 2 } }) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(app->key(step.key));
        EXPECT_TRUE(waitUntil([&] { return savedPosition(harness) == step.position; }, 15)) << app->output();
        shot = app->waitForScreen(shown, 30, &drawn);
        ASSERT_TRUE(shot);
        shot->save(harness.path("page-" + std::to_string(step.position) + "-" + step.key + ".png"));
        EXPECT_TRUE(drawn) << "see " << harness.path("page-" + std::to_string(step.position) + "-" + step.key + ".png");
    }
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

TEST(MainScreenWindow, TheWindowAnswersWhileEveryDomainLeavesTheReloadWaiting)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, kPlaces);
    for (int domain = 1; domain <= 5; ++domain)
        harness.service().fail("svc" + std::to_string(domain) + ".localhost", SampleFailure::NoAnswer);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    // The first location's download waits for the first domain, which never answers.
    ASSERT_TRUE(waitUntil([&] { return !harness.service().requestsTo("svc1.localhost").empty(); }, 30))
        << app->output();

    ASSERT_TRUE(app->key("Right"));
    EXPECT_TRUE(waitUntil([&] { return savedPosition(harness) == 1; }, 10)) << app->output();
    // Paging happened while that reload still waits: no later domain was tried yet.
    EXPECT_TRUE(harness.service().requestsTo("svc2.localhost").empty());
    auto shot = app->screenshot();
    ASSERT_TRUE(shot);
    shot->save(harness.path("waiting.png"));
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

} // namespace
