// Adding a place in a real window under Xvfb, as a new user does: the menu
// button pulls out the side panel, its + and "Manually" open the search,
// typing "Lon" lists the matching places, and London, with its provider
// chosen, joins the panel's list as the main screen's new page.

#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

using namespace zx;

namespace {

bool white(const Rgb& c)
{
    return c.brightness() > 235;
}

// One step: a click (or typed text), then a screen the check accepts.
struct Step {
    const char* name;
    std::function<bool(AppWindow&)> act;
    std::function<bool(const Screenshot&)> shows;
};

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

    const std::vector<Step> steps {
        { "the menu button pulls out the side panel", [](AppWindow& w) { return w.click(352, 646); },
            [](const Screenshot& s) {
                return s.fraction({ 120, 600, 200, 40 }, [](const Rgb& c) {
                    return c.near(Rgb { 64, 64, 64 }, 12);
                }) > 0.9;
            } },
        { "the panel's + opens Add City with its two ways", [](AppWindow& w) { return w.click(314, 34); },
            [](const Screenshot& s) {
                return s.fraction({ 10, 76, 300, 115 }, white) > 0.6;
            } },
        { "Manually opens the search", [](AppWindow& w) { return w.click(150, 104); },
            [](const Screenshot& s) {
                return s.fraction({ 0, 200, 375, 400 }, white) > 0.95;
            } },
        { "typing lists the matching places", [](AppWindow& w) { return w.type("Lon"); },
            [](const Screenshot& s) {
                return s.varied({ 0, 140, 375, 400 }) > 0.03;
            } },
        { "London asks for its provider", [](AppWindow& w) { return w.click(80, 160); },
            [](const Screenshot& s) {
                return s.fraction({ 100, 357, 170, 30 }, [](const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 20; })
                    > 0.5;
            } },
        { "the provider adds London to the panel's list", [](AppWindow& w) { return w.click(188, 372); },
            [](const Screenshot& s) {
                // Add City's dark bar has gone, and the panel lists a second place.
                bool barGone = s.fraction({ 250, 25, 110, 30 }, [](const Rgb& c) {
                    return c.near(Rgb { 67, 67, 67 }, 12);
                }) < 0.3;
                return barGone && s.varied({ 110, 110, 150, 40 }) > 0.05;
            } },
    };
    int shotNumber = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act(*app));
        bool shown = false;
        auto shot = app->waitForScreen(step.shows, 20, &shown);
        ASSERT_TRUE(shot) << app->output();
        std::string path = harness.path("add-" + std::to_string(shotNumber++) + ".png");
        shot->save(path);
        ASSERT_TRUE(shown) << "see " << path << "\n" << app->output();
    }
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

} // namespace
