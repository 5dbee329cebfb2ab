// Adding a place in a real window under Xvfb, as a new user does: the menu
// button pulls out the side panel, its + and "Manually" open the search,
// typing "Lon" lists the matching places, and London, with its provider
// chosen, joins the panel's list as the main screen's new page.

#include "app/AppWindowTestSupport.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

using namespace zx;
using namespace app_window_test;

namespace {

TEST(AddLocationWindow, TypingLonAndChoosingLondonAddsItAsANewPage)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    // The first start shows New York; its clock is drawn when the page is ready.
    auto started = app->waitForScreen(
        [](const Screenshot& shot) {
            return shot.varied({ 20, 130, 335, 335 }) > 0.15;
        },
        30);
    ASSERT_TRUE(started) << app->output();
    ASSERT_EQ(started->width(), 375) << "the places below assume the default phone";

    std::vector<WindowStep> steps = stepsToThePlaceSearch();
    for (auto& step : stepsToLondonsProvider())
        steps.push_back(step);
    steps.push_back({ "the provider adds London to the panel's list", [](AppWindow& w) { return w.click(188, 372); },
        [](const Screenshot& s) {
            // Add City's dark bar has gone, and the panel lists a second place.
            bool barGone = s.fraction({ 250, 25, 110, 30 }, [](const Rgb& c) {
                return c.near(Rgb { 67, 67, 67 }, 12);
            }) < 0.3;
            return barGone && s.varied({ 110, 110, 150, 40 }) > 0.05;
        } });
    runSteps(harness, *app, steps, "add-");
    // London is saved after New York and is the page shown.
    EXPECT_TRUE(waitUntil(
        [&] {
            std::string saved = harness.readSettings();
            auto york = saved.find("New York");
            auto london = saved.find("London");
            return york != std::string::npos && london != std::string::npos && york < london;
        },
        15))
        << harness.readSettings();
    EXPECT_NE(harness.readSettings().find("100002643743"), std::string::npos);
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
    std::string saved = harness.readSettings();
    auto position = saved.find("<key>citypos</key>");
    ASSERT_NE(position, std::string::npos);
    EXPECT_EQ(saved.substr(saved.find("<string>", position) + 8, 1), "1") << "London, the second page, shows";
}

// Add City's Done with nothing added leaves the main screen on the location
// it was opened from, not on the last saved one.
TEST(AddLocationWindow, DoneWithNothingAddedKeepsTheShownLocation)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, { { "10001", "New York" }, { "100002643743", "London" } });
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto started = app->waitForScreen(clockDrawn, 30);
    ASSERT_TRUE(started) << app->output();
    ASSERT_EQ(started->width(), 375) << "the places below assume the default phone";

    auto addCityBar = [](const Screenshot& s) {
        return s.fraction({ 250, 25, 110, 30 }, [](const Rgb& c) { return c.near(Rgb { 67, 67, 67 }, 12); });
    };
    auto nearWhite = [](const Rgb& c) { return c.brightness() > 235; };
    std::vector<WindowStep> steps {
        { "the menu button pulls out the side panel", [](AppWindow& w) { return w.click(352, 646); },
            [](const Screenshot& s) {
                return s.fraction({ 100, 420, 35, 90 }, [](const Rgb& c) {
                    return c.near(Rgb { 64, 64, 64 }, 12);
                }) > 0.9;
            } },
        { "the panel's + opens Add City", [](AppWindow& w) { return w.click(314, 34); },
            [=](const Screenshot& s) {
                return s.fraction({ 10, 76, 300, 115 }, nearWhite) > 0.6;
            } },
        { "Done closes Add City and the panel", [](AppWindow& w) { return w.click(340, 42); },
            [=](const Screenshot& s) { return addCityBar(s) < 0.3 && clockDrawn(s); } },
    };
    runSteps(harness, *app, steps, "done-");
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
    std::string saved = harness.readSettings();
    auto position = saved.find("<key>citypos</key>");
    ASSERT_NE(position, std::string::npos);
    EXPECT_EQ(saved.substr(saved.find("<string>", position) + 8, 2), "0<") << "New York, the first page, shows";
}

// Escape on "Choose the provider" closes only that dialog: the search and Add
// City stay under it, and the place can still be chosen and added.
TEST(AddLocationWindow, EscapeOnTheProviderDialogClosesOnlyTheDialog)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    auto started = app->waitForScreen(
        [](const Screenshot& shot) {
            return shot.varied({ 20, 130, 335, 335 }) > 0.15;
        },
        30);
    ASSERT_TRUE(started) << app->output();
    ASSERT_EQ(started->width(), 375) << "the places below assume the default phone";

    auto addCityBar = [](const Screenshot& s) {
        return s.fraction({ 250, 25, 110, 30 }, [](const Rgb& c) { return c.near(Rgb { 67, 67, 67 }, 12); });
    };
    auto providerButton = [](const Screenshot& s) {
        return s.fraction({ 100, 357, 170, 30 }, [](const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 20; });
    };
    std::vector<WindowStep> steps = stepsToThePlaceSearch();
    for (auto& step : stepsToLondonsProvider())
        steps.push_back(step);
    steps.push_back({ "Escape closes the dialog and leaves the search with its places",
        [](AppWindow& w) { return w.key("Escape"); },
        [=](const Screenshot& s) {
            return providerButton(s) < 0.1 && addCityBar(s) >= 0.3 && s.varied({ 0, 140, 375, 400 }) > 0.03;
        } });
    // A point apart from the last click's: a move to where the pointer is never ends.
    steps.push_back({ "London asks for its provider again", [](AppWindow& w) { return w.click(84, 162); },
        [=](const Screenshot& s) { return providerButton(s) > 0.5; } });
    steps.push_back({ "the provider adds London", [](AppWindow& w) { return w.click(188, 372); },
        [=](const Screenshot& s) { return addCityBar(s) < 0.3; } });
    runSteps(harness, *app, steps, "escape-provider-");
    EXPECT_TRUE(waitUntil([&] { return harness.readSettings().find("London") != std::string::npos; }, 15))
        << harness.readSettings();
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
}

} // namespace
