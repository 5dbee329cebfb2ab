// The widget settings in the real application, in a window under Xvfb.

#include "settings-ui/SettingsWindowTestSupport.h"
#include "window-harness/WindowHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace zx;
using settings_window_test::pngPath;

namespace {

// The value the settings file holds for a key ("" when none).
std::string savedValue(const std::string& settings, const std::string& key)
{
    std::smatch match;
    std::regex entry("<key>" + key + "</key>\\s*<string>([^<]*)</string>");
    return std::regex_search(settings, match, entry) ? match[1].str() : "";
}

TEST(WidgetSettingsWindow, TappingTheMiniSwitchSavesTheSmallWidgetClock)
{
    WindowHarness harness;
    ZX_REQUIRE_WINDOW_HARNESS(harness);
    auto app = harness.launch({ .arguments = { "--settings", "widgetVC" } });
    ASSERT_TRUE(app->waitForWindow()) << app->output();
    // The 4.7-inch phone's window: the screen's rows start below the bar (64
    // points); the switches keep their distance from the right edge (the
    // layout is 320 points wide, the window 375), the Mini switch 218 points
    // down its rows.
    const PixelRect miniSwitch { 314, 64 + 218, 51, 31 };
    auto shown = app->waitForScreen([&](const Screenshot& shot) { return shot.varied(miniSwitch) > 0.1; }, 30);
    ASSERT_TRUE(shown) << app->output();
    // Nothing moves on this screen once it is up: the next shot is the same.
    auto before
        = app->waitForScreen([&](const Screenshot& shot) { return shot.changed(*shown, shot.bounds()) < 0.001; }, 10);
    ASSERT_TRUE(before);
    before->save(pngPath("window-widget-before.png"));
    EXPECT_NE(savedValue(harness.readSettings(), "wclockscale"), "1");

    ASSERT_TRUE(app->click(miniSwitch.x + miniSwitch.width / 2, miniSwitch.y + miniSwitch.height / 2));
    EXPECT_TRUE(waitUntil([&] { return savedValue(harness.readSettings(), "wclockscale") == "1"; }, 20))
        << harness.readSettings() << app->output();
    auto after
        = app->waitForScreen([&](const Screenshot& shot) { return shot.changed(*before, miniSwitch) > 0.1; }, 10);
    ASSERT_TRUE(after) << "the switch shows it is on";
    after->save(pngPath("window-widget-after.png"));
    ASSERT_TRUE(app->close());
    EXPECT_EQ(app->waitForExit(15), 0) << app->output();
    EXPECT_EQ(savedValue(harness.readSettings(), "wclockscale"), "1");
}

} // namespace
