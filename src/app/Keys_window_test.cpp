// Keys in a real window under Xvfb: typing into the place search keeps every
// letter and arrow in the field (no shortcut fires: the application stays in
// the foreground and the temperature unit stays as saved); Escape closes the
// location popover and, with nothing open, leaves the application running;
// Ctrl+Q quits.

#include "app/AppWindowTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace zx;

namespace keys_window_test {

// The saved temperature unit ("C", "F"), or "" while none was saved.
std::string savedTemperatureUnit(const WindowHarness& harness)
{
    std::smatch match;
    std::string saved = harness.readSettings();
    static const std::regex key("<key>temperature</key>\\s*<string>([^<]*)</string>");
    return std::regex_search(saved, match, key) ? match[1].str() : "";
}

bool askedFor(const SampleService& service, const std::string& text)
{
    for (const auto& request : service.requests()) {
        if (request.target.find(text) != std::string::npos)
            return true;
    }
    return false;
}

bool nearWhite(const Rgb& c)
{
    return c.brightness() > 235;
}

} // namespace keys_window_test

using namespace keys_window_test;
using namespace app_window_test;

TEST(KeysWindow, TypingInThePlaceSearchFiresNoShortcut)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto started = app->waitForScreen(app_window_test::clockDrawn, 30);
    ASSERT_TRUE(started) << app->output();
    ASSERT_EQ(started->width(), 375) << "the places below assume the default phone";
    std::string unitBefore = savedTemperatureUnit(harness);

    runSteps(harness, *app, stepsToThePlaceSearch(), "keys-search-");

    // Capitals that were shortcuts, then arrows that page locations elsewhere:
    // here they move the caret, so the dash lands inside the word.
    ASSERT_TRUE(app->type("Big Ulm"));
    ASSERT_TRUE(app->key("Left"));
    ASSERT_TRUE(app->key("Left"));
    ASSERT_TRUE(app->type("-"));
    EXPECT_TRUE(waitUntil([&] { return askedFor(harness.service(), "U-lm"); }, 20))
        << "the search asked for what the field holds\n"
        << app->output();
    EXPECT_TRUE(askedFor(harness.service(), "Big"));
    if (auto shot = app->waitForStill(10))
        shot->save(harness.path("keys-search-typed.png"));
    EXPECT_EQ(app->output().find("debug key"), std::string::npos) << app->output();
    EXPECT_EQ(savedTemperatureUnit(harness), unitBefore);

    // The debugging chord still reaches the program with the field focused.
    ASSERT_TRUE(app->key("ctrl+shift+u"));
    EXPECT_TRUE(waitUntil([&] { return savedTemperatureUnit(harness) != unitBefore; }, 15)) << app->output();
    // The program says so once it has saved, so the saying may come a moment later.
    EXPECT_TRUE(waitUntil([&] { return app->output().find("debug key: temperature unit") != std::string::npos; }, 15))
        << app->output();

    // Escape unwinds one thing at a time: the field's editing, the pushed
    // search, Add City as its Done would; then the side panel; then nothing.
    auto addCityRows = [](const Screenshot& s) { return s.fraction({ 10, 138, 355, 52 }, nearWhite) > 0.8; };
    auto sidePanel = [](const Screenshot& s) {
        return s.fraction({ 120, 600, 200, 40 }, [](const Rgb& c) { return c.near(Rgb { 64, 64, 64 }, 12); }) > 0.9;
    };
    // Screens that slide take no Escape till they rest, as a user sees them do.
    auto escapeWhenStill = [](AppWindow& w) { return w.waitForStill(10).has_value() && w.key("Escape"); };
    runSteps(harness, *app,
        {
            { "Escape ends the editing and a second one goes back to Add City",
                [](AppWindow& w) { return w.key("Escape") && w.key("Escape"); },
                [&](const Screenshot& s) {
                    return addCityRows(s) && s.fraction({ 0, 300, 375, 250 }, nearWhite) < 0.1;
                } },
            { "Escape closes Add City like its Done, which takes the side panel along", escapeWhenStill,
                [&](const Screenshot& s) { return !addCityRows(s) && app_window_test::clockDrawn(s); } },
            { "the menu button pulls the side panel out again, once the main screen has settled",
                [](AppWindow& w) { return w.waitForStill(10).has_value() && w.click(352, 646); }, sidePanel },
            { "Escape slides the side panel away", escapeWhenStill,
                [&](const Screenshot& s) { return !sidePanel(s) && app_window_test::clockDrawn(s); } },
        },
        "keys-escape-");
    auto rest = app->waitForStill(10);
    ASSERT_TRUE(rest);
    // Beside the dial and below it: the clock's dark hands reach the dial's
    // right at three o'clock.
    EXPECT_LT(rest->fraction({ 300, 500, 70, 90 },
                  [](const Rgb& c) {
                      return c.near(Rgb { 64, 64, 64 }, 12);
                  }),
        0.1)
        << "the side panel has slid away entirely";
    ASSERT_TRUE(app->key("Escape"));

    ASSERT_TRUE(app->key("ctrl+q"));
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

TEST(KeysWindow, EscapeClosesThePopoverThenDoesNothingAndCtrlQQuits)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, { { "10001", "New York" }, { "02108", "Boston" }, { "60601", "Chicago" } });
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    ASSERT_TRUE(app->waitForScreen(app_window_test::clockDrawn, 30)) << app->output();
    std::string unitBefore = savedTemperatureUnit(harness);
    auto before = app->waitForStill(10);
    ASSERT_TRUE(before);
    before->save(harness.path("keys-before.png"));
    // The popover lists the places under the header, the one shown on a light row.
    PixelRect chosenRow { 45, 72, 280, 32 };
    auto light = [](const Rgb& c) { return c.brightness() > 170; };
    auto popoverShown = [&](const Screenshot& s) { return s.fraction(chosenRow, light) > 0.6; };
    ASSERT_FALSE(popoverShown(*before)) << "see " << harness.path("keys-before.png");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first opening" : "opened again after an Escape with nothing open");
        // Somewhere else on the name each time: the harness's pointer has to move to click.
        ASSERT_TRUE(app->click(70 + 10 * round, 38));
        bool opened = false;
        auto open = app->waitForScreen(popoverShown, 15, &opened);
        ASSERT_TRUE(open) << app->output();
        open->save(harness.path("keys-popover-" + std::to_string(round) + ".png"));
        ASSERT_TRUE(opened) << "see " << harness.path("keys-popover-" + std::to_string(round) + ".png");

        ASSERT_TRUE(app->key("Escape"));
        bool closed = false;
        auto shut = app->waitForScreen([&](const Screenshot& s) { return !popoverShown(s); }, 15, &closed);
        ASSERT_TRUE(shut) << app->output();
        shut->save(harness.path("keys-closed-" + std::to_string(round) + ".png"));
        ASSERT_TRUE(closed) << "see " << harness.path("keys-closed-" + std::to_string(round) + ".png");

        // Nothing is open now: Escape must leave the application be.
        ASSERT_TRUE(app->key("Escape"));
    }
    EXPECT_EQ(savedTemperatureUnit(harness), unitBefore);

    ASSERT_TRUE(app->key("ctrl+q"));
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}
