// A user's tour of the program in a real window under Xvfb, against a
// service whose first domain answers with a captive portal's page: the map
// (asked for by a second start, as the launcher's quick action does), Add
// City with a place added, paging between the places, and the options
// list; then the window is closed. Every start ends with status 0 and says
// nothing of a sanitizer: tools/sanitize runs this same tour on the
// AddressSanitizer build, where a leak at exit is a report and a failure.

#include "app/AppWindowTestSupport.h"
#include "platform/services/testing/PrivateDBus.h"
#include "sample-service/SampleService.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zx;
using namespace app_window_test;
using zx::testing::PrivateDBus;

namespace driven_run_window_test {

bool mapShown(const Screenshot& s)
{
    PixelRect map { 20, 100, s.width() - 40, s.height() - 200 };
    return s.fraction(map, [](const Rgb& c) {
        return c.near(Rgb { 232, 226, 201 }, 24) || c.near(Rgb { 169, 204, 227 }, 24);
    }) > 0.3;
}

// What a start printed that a sanitizer would print: nothing, in a clean run.
std::string sanitizerReport(const std::string& output)
{
    auto at = output.find("Sanitizer");
    return at == std::string::npos ? std::string() : output.substr(at > 200 ? at - 200 : 0, 4000);
}

} // namespace driven_run_window_test

using namespace driven_run_window_test;

TEST(DrivenRunWindow, TheMapAddCityPagesAndOptionsThenQuitsCleanly)
{
    PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    saveLocations(harness, { { "10001", "New York" } });
    harness.service().fail("svc1.localhost", SampleFailure::Portal);
    auto app = harness.launch({});
    ASSERT_TRUE(app->waitForWindow(60)) << app->output();
    auto first = app->waitForScreen(clockDrawn, 60);
    ASSERT_TRUE(first) << app->output();
    ASSERT_EQ(first->width(), 375) << "the places below assume the default phone";

    // A second start hands its request to the window and ends.
    std::vector<std::unique_ptr<AppWindow>> handedOver;
    auto handOver = [&](std::vector<std::string> arguments) {
        handedOver.push_back(harness.launch({ .arguments = std::move(arguments) }));
        return handedOver.back()->waitForExit(60) == std::optional<int>(0);
    };
    // The screen before an act, once its header has come to rest (the clock
    // below it never stands still), and whether the page changed since.
    PixelRect page { 0, 60, 375, 540 };
    std::optional<Screenshot> before;
    auto differs = [&](const Screenshot& s) { return before && s.changed(*before, page) > 0.05; };
    auto remember = [&](AppWindow& w) {
        before = w.waitForStill({ 0, 0, 375, 56 }, 30);
        return before.has_value();
    };
    std::vector<WindowStep> steps {
        { "the map's quick action shows the map",
            [&](AppWindow&) {
                return handOver({ "--action", "com.tessaly.ZephyrixClock.map" });
            },
            mapShown },
        { "the header's button leads back to the clock", [](AppWindow& w) { return w.click(352, 38); },
            [](const Screenshot& s) { return clockDrawn(s) && !mapShown(s); } },
    };
    for (const auto& part : { stepsToThePlaceSearch(), stepsToLondonsProvider() })
        steps.insert(steps.end(), part.begin(), part.end());
    steps.push_back({ "the provider adds London", [](AppWindow& w) { return w.click(188, 372); },
        [](const Screenshot& s) {
            return s.fraction({ 250, 25, 110, 30 }, [](const Rgb& c) { return c.near(Rgb { 67, 67, 67 }, 12); }) < 0.3;
        } });
    steps.insert(steps.end(),
        {
            { "paging back shows New York", [&](AppWindow& w) { return remember(w) && w.key("Left"); }, differs },
            { "paging on shows London", [&](AppWindow& w) { return remember(w) && w.key("Right"); }, differs },
            { "a second start shows the options list",
                [&](AppWindow& w) {
                    return remember(w) && handOver({ "--settings", "OptionsViewController" });
                },
                differs },
        });
    runSteps(harness, *app, steps, "tour-");
    for (const auto& start : handedOver)
        EXPECT_EQ(sanitizerReport(start->output()), "");

    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(60), 0) << app->output();
    EXPECT_EQ(sanitizerReport(app->output()), "");
}
